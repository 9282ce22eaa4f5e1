#include "records/boxnames.h"

#include <algorithm>
#include <map>

#include "platform/text.h"
#include "records/filelines.h"
#include "records/identityfile.h"

namespace vt {

namespace {

const char* const kTypes[] = {"", "WIN", "PLACE", "SHOW"};

// The round and flight of a Bets file (or its backup) by its name; false for any other file.
bool betsfileof(const std::string& logical, std::string& round, long& flight) {
    std::string name = logical.substr(idfile::namestart(logical));
    if (idfile::endsnocase(name, "backup")) name.resize(name.size() - 6);
    if (!idfile::endsnocase(name, "Bets")) return false;
    name.resize(name.size() - 4);
    for (int r = 1; r <= nrounds; ++r)
        for (long f = 1; f <= nflights; ++f)
            if (equalsnocase(name, roundkeys[r] + Str(f))) {
                round = roundkeys[r];
                flight = f;
                return true;
            }
    return false;
}

// A Bettors record's line: "BROWN-AL (bettor 3)"; the line itself when it does not read so.
std::string bettorline(const std::string& text) {
    std::vector<Field> fields;
    if (!splitfields(text, fields) || fields.size() != 2) return text;
    return fields[1].text + " (bettor " + fields[0].text + ")";
}

}  // namespace

std::string BetNames::what(const Bet& b) const {
    std::string entry = "entry " + std::to_string(b.entry);
    for (size_t i = 1; i <= entries_.size() && !entries_(i).name.empty(); ++i)
        if (entries_(i).number == b.entry) entry = trim(entries_(i).name);
    return entry + ", " + kTypes[std::clamp(b.type, 0L, 3L)] + " " + Format(b.amount, "$#,##0.00");
}

std::string BetNames::named(const std::string& round, long flight, const Bet& b) const {
    return (b.bettor ? bettor_(b.bettor) : std::string("no bettor")) + ", " + round + " flight " +
           std::to_string(flight) + ", " + what(b);
}

bool betofline(const std::string& text, Bet& out) {
    std::vector<Field> fields;
    if (!splitfields(text, fields) || fields.size() != 4) return false;
    LineBet b = linebet(fields);
    out = b.bet;
    return b.whole;
}

std::string outsidechangestext(const Shared& sh, const std::vector<OutsideChange>& changes) {
    BettorLookup lookup(sh);
    BetNames names(
        [&](long number) {
            const Bettor* b = lookup.find(number);
            return b ? b->name : "bettor " + std::to_string(number);
        },
        sh.entries);
    // The lines told of one file; a Bets file and its backup changed alike are told of once.
    std::map<std::string, std::string> told;
    for (const OutsideChange& c : changes) {
        std::string round;
        long flight = 0;
        bool bets = betsfileof(c.file, round, flight);
        auto name = [&](const std::string& text) {
            Bet b;
            return !bets                ? bettorline(text)
                   : betofline(text, b) ? names.named(round, flight, b)
                                        : text;
        };
        std::string lines;
        for (const std::string& r : c.removed) lines += "\r\nremoved: " + name(r);
        for (const auto& [was, now] : c.changed)
            lines += "\r\nchanged: " + name(was) + ", now " + name(now);
        for (const std::string& a : c.added) lines += "\r\nadded: " + name(a);
        told[filename(c.file)] = lines;
    }
    std::string text;
    for (auto& [file, lines] : told) {
        auto backup = told.find(file + "backup");
        bool alike = backup != told.end() && backup->second == lines;
        auto data = told.find(file.substr(0, file.size() - 6));
        if (idfile::endsnocase(file, "backup") && data != told.end() && data->second == lines)
            continue;
        text += "\r\n\r\n" + file + (alike ? " and " + file + "backup" : "") + ":" + lines;
    }
    if (text.empty()) return "";
    return "Files were changed outside the program (edited, or put back from an older copy). A "
           "bet removed counts as refunded, here and on the other computers at their next "
           "import; a bet added counts as taken. Check each one against the tickets:" +
           text;
}

}  // namespace vt
