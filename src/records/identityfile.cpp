/*
 * Reads, checks and writes the identity files, kept beside each Bets and Bettors file as
 * ".<name>.ids", that give every record of the data file an identity. parseside checks the header
 * line before it parses anything: the form word, a hash of the upper-cased file name and a hash of
 * the body, or for the earlier ids2 form the data file's size and a hash of its bytes. Only then
 * does it parse the lines into a Side. A file that fails is distrusted, and only the identities
 * and bettor numbers it names are kept. betsbody, bettorsbody and sidetext build the current form
 * back, and writeside stores it or removes the file.
 */
#include "records/identityfile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/files.h"
#include "platform/text.h"
#include "records/filelines.h"

namespace vt::idfile {

namespace {

const std::string kHeader = "ids3 ";
const std::string kEarlierHeader = "ids2 ";

// Newline is left out because lines are already split at it.
bool space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The next word of a line from pos (words stand between white space of any kind); "" at its end.
std::string_view nextword(std::string_view line, size_t& pos) {
    while (pos < line.size() && space(line[pos])) ++pos;
    size_t end = pos;
    while (end < line.size() && !space(line[end])) ++end;
    std::string_view word = line.substr(pos, end - pos);
    pos = end;
    return word;
}

std::string namecheck(const std::string& logical) {
    return hashhex({ucase(logical.substr(namestart(logical)))});
}

// The earlier form's check of its data file: its size, and a check of its name and bytes.
std::string earliercheck(const std::string& logical, const std::string& bytes) {
    return std::to_string(bytes.size()) + " " +
           hashhex({ucase(logical.substr(namestart(logical))), bytes});
}

bool parsenumber(std::string_view t, long long& value) {
    // At most 11 characters, sign included, reach parseint.
    return !t.empty() && t.size() < 12 && parseint(std::string(t), value);
}

// The lines after the first, each without its line end.
std::vector<std::string_view> bodylines(std::string_view body) {
    std::vector<std::string_view> out;
    out.reserve(body.size() / 24 + 1);
    for (size_t p = 0; p < body.size();) {
        // Lines are split at each \n and a trailing \r is dropped; text after the last \n is a
        // line, but a final \n adds no empty line: "a\r\nb\n" gives "a" and "b".
        size_t lf = body.find('\n', p), stop = lf == std::string_view::npos ? body.size() : lf;
        size_t end = stop > p && body[stop - 1] == '\r' ? stop - 1 : stop;
        out.push_back(body.substr(p, end - p));
        p = stop + 1;
    }
    return out;
}

// Every identity and bettor number the lines name, in whatever form: what an identity file that
// cannot be trusted may have given out.
void collectnamed(const std::vector<std::string_view>& lines, Kind kind, Side& s) {
    std::vector<Identity> named;
    for (std::string_view line : lines) {
        size_t pos = 0;
        std::string_view first = nextword(line, pos);
        if (kind == Kind::bettors) {
            long long number;
            // A bettor line's first word is its number; a leading '-' is dropped only when it is
            // the word's only '-'.
            if (parsenumber(first.substr(first.rfind('-') == 0 ? 1 : 0), number))
                s.numbers.push_back(number);
        }
        // Every word, the first included, is tried as an identity once its leading '-' and '?'
        // marks are stripped; a word that is not 16 lower-case hex digits is passed over.
        for (std::string_view w = first; !w.empty(); w = nextword(line, pos)) {
            while (!w.empty() && (w[0] == '-' || w[0] == '?')) w.remove_prefix(1);
            Identity id;
            if (parsehex(w, id)) named.push_back(id);
        }
    }
    s.named = IdentitySet(std::move(named));
    std::sort(s.numbers.begin(), s.numbers.end());
    s.numbers.erase(std::unique(s.numbers.begin(), s.numbers.end()), s.numbers.end());
}

// "<id> <record>", "?<id> <record>", "-<id>", "-<id> <record>", "-?<id>" and "-?<id> <record>"
// (the earlier form: a record's line is its identity alone, and "-?" marks a deletion like "-").
bool parsebetlines(const std::vector<std::string_view>& lines, bool earlier, Side& s) {
    s.bets.reserve(lines.size());
    // Each identity once, live or deleted: the records' identities in file order are what the
    // merge and every writer take to name each bet once (BetIdentities::live).
    IdSet all(lines.size());
    std::vector<Identity> outside;
    for (std::string_view line : lines) {
        // The marks must come as '-' then '?'; in "?-<id>" the identity does not parse, so the
        // file is refused.
        bool deleted = !line.empty() && line[0] == '-';
        if (deleted) line.remove_prefix(1);
        bool unvouched = !line.empty() && line[0] == '?';
        if (unvouched) line.remove_prefix(1);
        Identity id;
        // An identity that appears twice, live or deleted, refuses the whole file.
        if (!parsehex(line.substr(0, 16), id) || !all.insert(id)) return false;
        // "<id> <text>"; "<id>" alone is a blank line of the data file (or, in the earlier
        // form, a record whose text it does not give).
        std::string_view record;
        if (line.size() > 16) {
            // Past the 16 digits there must be one space and a record that is not empty; a live
            // line of the earlier form may carry none, but a deleted one may.
            if (line[16] != ' ' || line.size() == 17 || (earlier && !deleted)) return false;
            record = line.substr(17);
        }
        // Only the current form counts "-?" as a bet that a change outside the program took out.
        if (deleted && unvouched && !earlier) outside.push_back(id);
        if (deleted)
            s.deletedbets.emplace_hint(s.deletedbets.end(), id, record);
        else
            s.bets.push_back(BetLine{id, unvouched, record});
    }
    s.outsidebets = IdentitySet(std::move(outside));
    return true;
}

// "<number> <id>... <record>" and "-<number> <id>..." (the earlier form: no record).
bool parsebettorlines(const std::vector<std::string_view>& lines, bool earlier, Side& s) {
    IdSet all(lines.size() * 2);
    std::vector<long long> live;
    for (std::string_view line : lines) {
        size_t end = std::min(line.find(' '), line.size());
        std::string_view first = line.substr(0, end);
        bool deleted = !first.empty() && first[0] == '-';
        if (deleted) first.remove_prefix(1);
        BettorLine b;
        if (!parsenumber(first, b.number)) return false;
        size_t pos = end;
        // Each pass takes one space-led word; the first word that is not an identity ends the list
        // and begins the record.
        while (pos < line.size()) {
            size_t stop = std::min(line.find(' ', pos + 1), line.size());
            Identity id;
            if (line[pos] != ' ') return false;
            if (!parsehex(line.substr(pos + 1, stop - pos - 1), id)) break;
            if (!all.insert(id)) return false;
            b.ids.push_back(id);
            pos = stop;
        }
        if (pos < line.size()) {
            // A deleted bettor, or any line of the earlier form, may carry no record; a line
            // ending in a lone space is refused.
            if (deleted || earlier || pos + 1 == line.size()) return false;
            b.record = line.substr(pos + 1);
        }
        if (deleted) {
            // A number deleted twice refuses the file.
            if (!s.deletedbettors.emplace(b.number, IdentitySet(std::move(b.ids))).second)
                return false;
            continue;
        }
        // A live bettor needs at least one identity, and it needs a record exactly when the file
        // is in the current form.
        if (b.ids.empty() || b.record.empty() != earlier) return false;  // a bettor is a record
        live.push_back(b.number);
        s.bettors.push_back(std::move(b));
    }
    // A number that is live twice refuses the file; being live and deleted at once is accepted.
    std::sort(live.begin(), live.end());
    return std::adjacent_find(live.begin(), live.end()) == live.end();
}

}  // namespace

size_t namestart(const std::string& logical) {
    // The name starts after the last \, / or :, e.g. at 5 in C:\d\Bettors.
    size_t slash = logical.find_last_of("\\/:");
    return slash == std::string::npos ? 0 : slash + 1;
}

bool endsnocase(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && equalsnocase(s.substr(s.size() - end.size()), end);
}

bool betsfileof(const std::string& logical, std::string& round, long& flight) {
    std::string name = logical.substr(namestart(logical));
    // A backup's name is matched as its data file's: "backup" is stripped, then "Bets", and what
    // is left must be a round key followed by a flight number within nrounds and nflights,
    // compared without case.
    if (endsnocase(name, "backup")) name.resize(name.size() - 6);
    if (!endsnocase(name, "Bets")) return false;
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

Kind kindof(const std::string& logical) {
    std::string name = logical.substr(namestart(logical));
    // Any other name, Players included, is of no kind and has no identity file.
    if (equalsnocase(name, "Bettors") || equalsnocase(name, "Bettorsbackup")) return Kind::bettors;
    std::string round;
    long flight;
    return betsfileof(logical, round, flight) ? Kind::bets : Kind::none;
}

std::string pairof(const std::string& logical) {
    // Toggles the backup suffix: "Bettors" gives "Bettorsbackup", and back.
    return endsnocase(logical, "backup") ? logical.substr(0, logical.size() - 6)
                                         : logical + "backup";
}

std::string sidecarof(const std::string& logical) {
    if (kindof(logical) == Kind::none) return "";
    size_t start = namestart(logical);
    // The identity file sits in the same folder as its data file, behind a leading dot:
    // C:\d\Bettors gives C:\d\.Bettors.ids.
    return logical.substr(0, start) + "." + logical.substr(start) + ".ids";
}

std::string describedby(const std::string& logical) {
    size_t start = namestart(logical);
    std::string name = logical.substr(start);
    // The reverse of sidecarof: ".Bettors.ids" gives "Bettors"; six characters at least leave one
    // character of name between '.' and ".ids".
    if (name.size() < 6 || name[0] != '.' || !endsnocase(name, ".ids")) return "";
    std::string data = logical.substr(0, start) + name.substr(1, name.size() - 5);
    return kindof(data) == Kind::none ? "" : data;
}

std::vector<std::string_view> records(const std::string& bytes) {
    std::vector<std::string_view> out;
    out.reserve(bytes.size() / 16 + 1);  // a record is rarely shorter: few reallocations
    // The views point into `bytes`, which must outlive the result; lines are cut as they are in a
    // Bets file.
    LineCursor lines(bytes, FileKind::Bets);
    size_t begin = 0, length = 0;
    while (lines.nextspan(begin, length)) out.emplace_back(bytes.data() + begin, length);
    return out;
}

void appendhex(std::string& out, uint64_t v) {
    // Two digits a byte: an identity file writes thousands of these.
    static constexpr auto pairs = [] {
        std::array<char, 512> p{};
        for (int b = 0; b < 256; ++b) {
            p[size_t(2 * b)] = "0123456789abcdef"[b >> 4];
            p[size_t(2 * b + 1)] = "0123456789abcdef"[b & 15];
        }
        return p;
    }();
    char digits[16];
    // Bytes are placed from the last pair back, low byte first, so the digits read high to low:
    // 0x1f gives "000000000000001f".
    for (int i = 7; i >= 0; --i, v >>= 8) std::memcpy(digits + 2 * i, &pairs[2 * (v & 255)], 2);
    out.append(digits, 16);
}

std::string hex(uint64_t v) {
    std::string out;
    appendhex(out, v);
    return out;
}

bool parsehex(std::string_view t, uint64_t& value) {
    static constexpr auto digits = [] {
        std::array<int8_t, 256> d{};
        d.fill(-1);
        for (int c = '0'; c <= '9'; ++c) d[size_t(c)] = int8_t(c - '0');
        for (int c = 'a'; c <= 'f'; ++c) d[size_t(c)] = int8_t(c - 'a' + 10);
        return d;
    }();
    // Only exactly 16 digits from 0-9 and a-f pass, and upper case is refused. Any bad character
    // maps to -1, which the OR keeps negative, so one test after the loop catches it; `value` is
    // written even when false is returned.
    if (t.size() != 16) return false;
    uint64_t v = 0;
    int bad = 0;
    for (char c : t) {
        int d = digits[static_cast<unsigned char>(c)];
        bad |= d;
        v = v << 4 | uint64_t(d & 15);
    }
    value = v;
    return bad >= 0;
}

std::string hashhex(std::initializer_list<std::string_view> parts) {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (std::string_view bytes : parts) {
        // Each part's length is folded in first, so where the parts split counts in the check.
        h ^= bytes.size();
        size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            uint64_t w;
            std::memcpy(&w, bytes.data() + i, 8);
            h = (h ^ w) * 0xff51afd7ed558ccdull;
            h ^= h >> 29;
        }
        uint64_t w = 0;
        // The 0 to 7 bytes left fill one word with their count in the top byte, so tails of
        // different lengths differ even when their bytes are zero.
        std::memcpy(&w, bytes.data() + i, bytes.size() - i);
        h = (h ^ w ^ (uint64_t(bytes.size() - i) << 56)) * 0xc4ceb9fe1a85ec53ull;
        h ^= h >> 32;
    }
    return hex(h);
}

Contents contentsof(const Files& files, const std::string& logical) {
    Contents c;
    c.exists = files.exists(logical);
    if (!c.exists) return c;
    try {
        c.bytes = files.readall(logical);
    } catch (const FileError& e) {
        // Error 7 leaves `exists` true with empty bytes; any other error goes on to the caller.
        if (e.number != 7) throw;
    }
    return c;
}

bool pairholds(const Files& files, const std::string& pair, const std::string& bytes) {
    if (!files.exists(pair)) return false;
    try {
        // True only when the pair exists and holds exactly the same bytes.
        return files.readall(pair) == bytes;
    } catch (const FileError& e) {
        if (e.number != 7) throw;
        return false;  // too large to be read: no file this program wrote
    }
}

std::string_view Side::bodycheck() const {
    // The header's last 16 characters before its \r\n, its body hash; empty when the body starts
    // before offset 18. In a 40-character current header these are characters 22 to 37.
    return body >= 18 ? std::string_view(*bytes).substr(body - 18, 16) : std::string_view();
}

Side readside(const Files& files, const std::string& logical, const Contents& data) {
    // With no identity file the result is a Side that does not exist, not a distrusted one.
    std::optional<std::string> raw = files.readown(sidecarof(logical));
    return raw ? parseside(logical, std::move(*raw), data) : Side{};
}

Side parseside(const std::string& logical, std::string bytes, const Contents& data) {
    Side s;
    s.exists = true;
    // The bytes sit on the heap, so the views that parsed lines take into them stay valid when the
    // Side is moved.
    s.bytes = std::make_unique<const std::string>(std::move(bytes));
    std::string_view all(*s.bytes);
    size_t firstend = all.find("\r\n");
    Kind kind = s.kind = kindof(logical);
    std::string_view first = all.substr(0, firstend);
    // Without a \r\n the whole file is header and the body is empty.
    s.body = firstend == std::string_view::npos ? all.size() : firstend + 2;
    std::vector<std::string_view> lines = bodylines(all.substr(s.body));
    // "ids3 <name> <lines>", or "ids2 <size> <check> <lines>" describing the data file's bytes.
    bool earlier = first.substr(0, kEarlierHeader.size()) == kEarlierHeader;
    // Both forms must end their header with a space and the hash of the body.
    bool formed = firstend != std::string_view::npos && first.size() >= 21 &&
                  first.substr(first.size() - 17) == " " + hashhex({all.substr(s.body)});
    // The current form must then match exactly, the hash of the upper-cased name included, so an
    // identity file under another data file's name is not trusted.
    if (formed && !earlier)
        formed = first == kHeader + namecheck(logical) + " " + std::string(s.bodycheck());
    else if (formed)
        formed = first.substr(kEarlierHeader.size(), first.size() - kEarlierHeader.size() - 17) ==
                 earliercheck(logical, data.bytes);
    s.earlier = earlier;
    if (formed)
        s.trusted = kind == Kind::bets ? parsebetlines(lines, earlier, s)
                                       : parsebettorlines(lines, earlier, s);
    // A file that is not well formed, or one whose line fails, is distrusted as a whole.
    if (!s.trusted) distrust(s);
    return s;
}

void distrust(Side& s) {
    s.trusted = false;
    s.bets.clear();
    s.bettors.clear();
    s.deletedbets.clear();
    s.deletedbettors.clear();
    s.outsidebets.clear();
    // Identities already gathered are kept and not gathered again.
    if (!s.named.empty() || !s.numbers.empty()) return;
    std::string_view all(*s.bytes);
    size_t firstend = all.find("\r\n");
    // The header line is skipped only when it ends in \r\n; otherwise every line is searched.
    collectnamed(bodylines(firstend == std::string_view::npos ? all : all.substr(firstend + 2)),
                 s.kind, s);
}

std::string_view linescheck(std::string_view bytes) {
    size_t firstend = bytes.find("\r\n");
    // The header's check comes back only when the header is long enough and the check matches the
    // bytes after it; otherwise the result is empty.
    if (firstend == std::string_view::npos || firstend < 21) return {};
    std::string_view check = bytes.substr(firstend - 16, 16);
    return bytes[firstend - 17] == ' ' && check == hashhex({bytes.substr(firstend + 2)})
               ? check
               : std::string_view();
}

std::string betsbody(const BetsText& ids, const std::vector<std::string_view>& records) {
    size_t size = 0;
    // Twenty characters besides its record for each live line: '?', 16 digits, a space and \r\n.
    for (std::string_view r : records) size += r.size() + 20;
    for (auto& [id, what] : ids.deletedholds) size += what.size() + 1;
    std::string text;
    text.reserve(size + ids.deleted.size() * 20);
    // records[i] is the record of live[i], so `records` must hold an entry for each live identity;
    // an empty record writes the identity alone.
    for (size_t i = 0; i < ids.live.size(); ++i) {
        if (ids.unvouched && ids.unvouched->has(ids.live[i])) text += '?';
        appendhex(text, ids.live[i]);
        if (!records[i].empty()) text.append(" ").append(records[i]);
        text.append("\r\n");
    }
    // All sorted: what each deleted bet held, and whether a change outside took it out, is found
    // walking along.
    auto holds = ids.deletedholds.begin();
    auto outside = ids.outside.begin();
    for (Identity id : ids.deleted) {
        while (holds != ids.deletedholds.end() && holds->first < id) ++holds;
        while (outside != ids.outside.end() && *outside < id) ++outside;
        // A deleted identity also in `outside` is marked "-?".
        text += outside != ids.outside.end() && *outside == id ? "-?" : "-";
        appendhex(text, id);
        if (holds != ids.deletedholds.end() && holds->first == id && !holds->second.empty())
            text.append(" ").append(holds->second);
        text.append("\r\n");
    }
    return text;
}

std::string bettorsbody(const std::map<long long, std::vector<Identity>>& live,
                        const std::map<long long, IdentitySet>& deleted,
                        const std::map<long long, std::string_view>& records) {
    std::string text;
    for (auto& [number, list] : live) {
        auto record = records.find(number);
        // A bettor with no identities or no record is not written.
        if (list.empty() || record == records.end()) continue;
        text += std::to_string(number);
        for (Identity id : list) text.append(" ").append(hex(id));
        text.append(" ").append(record->second).append("\r\n");
    }
    for (auto& [number, list] : deleted) {
        text += "-" + std::to_string(number);
        for (Identity id : list) text.append(" ").append(hex(id));
        text += "\r\n";
    }
    return text;
}

std::string sidetext(const std::string& logical, const std::string& body,
                     const std::string& bodycheck) {
    std::string text;
    text.reserve(kHeader.size() + 34 + body.size());
    text.append(kHeader).append(namecheck(logical)).append(" ");
    // A check handed in is used as it is, sparing a second hash of the body.
    text.append(bodycheck.empty() ? hashhex({body}) : bodycheck).append("\r\n");
    return text.append(body);
}

bool issidetext(std::string_view text, const std::string& logical, std::string_view body,
                std::string_view bodycheck) {
    // The header is 5 + 16 + 1 + 16 + 2 = 40 characters.
    const size_t head = kHeader.size() + 35;  // "ids3 <name> <lines>\r\n"
    // Without hashing anything, checks that the text is exactly what sidetext writes for this
    // name, body and check.
    return bodycheck.size() == 16 && text.size() == head + body.size() &&
           text.substr(0, kHeader.size()) == kHeader &&
           text.substr(kHeader.size(), 16) == namecheck(logical) &&
           text[kHeader.size() + 16] == ' ' && text.substr(kHeader.size() + 17, 16) == bodycheck &&
           text.substr(kHeader.size() + 33, 2) == "\r\n" && text.substr(head) == body;
}

void writeside(Files& files, const std::string& logical, const std::string& text) {
    std::string side = sidecarof(logical);
    // Empty text means no identity file, and one that is left over is removed; `logical` must be a
    // Bets or Bettors file, since sidecarof gives no name for any other.
    if (!text.empty())
        files.replacefile(side, text);
    else if (files.exists(side))
        files.remove(side);
}

}  // namespace vt::idfile
