/*
 * Builds the text the boxes use to name bets and bettors so that the cashier can find the ticket,
 * above all for the box of changes made outside the program. outsidechangestext reads names from
 * the Bettors and Players files, data file first and then backup, and falls back to the shared
 * tables. It hands both lookups to a BetNames, which words each bet. Each change's removed,
 * changed and added lines are written under their file's name, and a file whose backup changed the
 * same way is told once under both names.
 */
#include "records/boxnames.h"

#include <algorithm>
#include <map>

#include "platform/files.h"
#include "platform/text.h"
#include "records/filelines.h"
#include "records/identityfile.h"

namespace vt {

namespace {

// Indexed by a bet's type after it is clamped to 0..3, so a type of 0 or below prints no word and
// one above 3 prints SHOW.
const char* const kTypes[] = {"", "WIN", "PLACE", "SHOW"};

// A Bettors record's line: "BROWN-AL (bettor 3)"; the line itself when it does not read so.
std::string bettorline(const std::string& text) {
    std::vector<Field> fields;
    // Only a line that splits into exactly two fields, number then name, is reworded; any other
    // text is shown as it stands.
    if (!splitfields(text, fields) || fields.size() != 2) return text;
    return fields[1].text + " (bettor " + fields[0].text + ")";
}

// The names a Players or Bettors file, else its backup, gives each number; none where they
// cannot be read.
std::map<long, std::string> namesin(const Files& files, const std::string& path, FileKind kind) {
    std::map<long, std::string> out;
    // Field 0 is the number in both kinds; the name is field 3 of a Players line and field 1 of a
    // Bettors line.
    const size_t field = kind == FileKind::Players ? 3 : 1;
    auto read = [&](const std::string& file) {
        // A missing file reads as no lines rather than as an error.
        std::string bytes = files.exists(file) ? files.readall(file) : std::string();
        LineCursor lines(bytes, kind);
        FileLine line;
        while (lines.next(line)) {
            long long n;
            if (line.readable && line.fields.size() > field && wholenumber(line.fields[0], n))
                out.emplace(static_cast<long>(n), trim(line.fields[field].text));
        }
    };
    // The data file is read first and emplace keeps the first name given to a number, so the
    // backup only fills numbers the data file lacks; a read error stops the reading but keeps the
    // names already found.
    try {
        read(path);
        read(path + "backup");
    } catch (const FileError&) {
        // The tables name the rest.
    }
    return out;
}

}  // namespace

std::string BetNames::what(const Bet& b) const {
    std::string entry = entry_(b.entry);
    // An entry that no lookup names is shown by its number, e.g. "entry 12, WIN $5.00".
    if (entry.empty()) entry = "entry " + std::to_string(b.entry);
    return entry + ", " + kTypes[std::clamp(b.type, 0L, 3L)] + " " + Format(b.amount, "$#,##0.00");
}

std::string BetNames::named(const std::string& round, long flight, const Bet& b) const {
    // Bettor 0 is shown as "no bettor"; a number that no lookup names becomes e.g. "bettor 7".
    std::string bettor = b.bettor ? bettor_(b.bettor) : "no bettor";
    if (bettor.empty()) bettor = "bettor " + std::to_string(b.bettor);
    return bettor + ", " + round + " flight " + std::to_string(flight) + ", " + what(b);
}

std::string entryname(const Table<Entry>& entries, long number) {
    // The first row with an empty name ends the table, and no row after it is looked at.
    for (size_t i = 1; i <= entries.size() && !entries(i).name.empty(); ++i)
        if (entries(i).number == number) return trim(entries(i).name);
    return "";
}

bool betofline(const std::string& text, Bet& out) {
    std::vector<Field> fields;
    if (!splitfields(text, fields) || fields.size() != 4) return false;
    // The bet is handed back even when the line is not whole, so a caller can still name what it
    // holds; the return value says whether it was whole.
    LineBet b = linebet(fields);
    out = b.bet;
    return b.whole;
}

std::string outsidechangestext(const Files& files, const Shared& sh,
                               const std::vector<OutsideChange>& changes) {
    if (changes.empty()) return "";
    // The screens may not have read the files the bets name since they changed; what the files
    // do not name, the tables as the screens last read them may.
    std::map<long, std::string> bettors =
        namesin(files, sh.datapath + "Bettors", FileKind::Bettors);
    std::map<long, std::string> entries =
        namesin(files, sh.datapath + "Players", FileKind::Players);
    BettorLookup lookup(sh);
    BetNames names(
        [&](long n) {
            auto it = bettors.find(n);
            // The tables are asked only for numbers that neither file names.
            const Bettor* b = it == bettors.end() ? lookup.find(n) : nullptr;
            return it != bettors.end() ? it->second : b ? b->name : std::string();
        },
        [&](long n) {
            auto it = entries.find(n);
            return it != entries.end() ? it->second : entryname(sh.entries, n);
        });
    // The lines told of one file; a Bets file and its backup changed alike are told of once.
    std::map<std::string, std::string> told;
    for (const OutsideChange& c : changes) {
        std::string round;
        long flight = 0;
        // A Bets file's lines are named as bets of the round and flight its name gives; the lines
        // of any other file are worded as Bettors lines.
        bool bets = idfile::betsfileof(c.file, round, flight);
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
        // Keyed by the file's name alone, so a later change to the same name replaces the earlier
        // one's lines.
        told[filename(c.file)] = lines;
    }
    std::string text;
    auto alike = [&](const std::string& file, const std::string& lines) {
        auto it = told.find(file);
        return it != told.end() && it->second == lines;
    };
    for (auto& [file, lines] : told) {
        bool backup = idfile::endsnocase(file, "backup");
        // The data file is told in this one's place, so neither is told twice.
        if (backup && alike(idfile::pairof(file), lines)) continue;  // told with its data file
        bool both = !backup && alike(file + "backup", lines);
        text += "\r\n\r\n" + file + (both ? " and " + file + "backup" : "") + ":" + lines;
    }
    if (text.empty()) return "";
    return "Files were changed outside the program (edited, or put back from an older copy). A "
           "bet removed counts as refunded, here and on the other computers at their next "
           "import; a bet added counts as taken. Check each one against the tickets:" +
           text;
}

}  // namespace vt
