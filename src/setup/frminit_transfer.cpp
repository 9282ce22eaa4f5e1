// Moving the data between computers through a removable drive: export of this computer's
// Bettors, Players and Bets files (with their identity files) to the root of a drive, and import
// of such a set: the set and this computer's files are read and checked whole, the bettors are
// merged by identity or by number and name, each Bets file is merged as records/merge.h plans it,
// and everything is committed at one point.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/drives.h"
#include "platform/text.h"
#include "platform/transaction.h"
#include "records/boxnames.h"
#include "records/filelines.h"
#include "records/identityfile.h"
#include "records/merge.h"
#include "records/origins.h"
#include "records/records.h"
#include "setup/frminit.h"
#include "setup/setupfile.h"

namespace vt {

namespace {

const std::string kNothingImported = "Nothing was imported.";

// Puts the data folder and the round back however the transfer ends.
struct KeepPlace {
    Shared& sh;
    InProgramFolder home;
    explicit KeepPlace(Shared& s) : sh(s), home(s) {
        sh.savepath = sh.datapath;
        sh.saveround = sh.curround;
        sh.fillroundnames();
    }
    ~KeepPlace() { sh.curround = sh.saveround; }
};

// The entry and bettor tables as they were, put back unless the change they were read for was
// committed: a refused or failed import leaves no other computer's names behind to be written.
struct KeepTables {
    Shared& sh;
    Table<Entry> entries;
    Table<Bettor> bettors;
    long nextentryrow, nextentrynbr, nextticket, nbettors;
    bool entriescomplete, bettorscomplete;
    bool kept = false;
    explicit KeepTables(Shared& s)
        : sh(s),
          entries(s.entries),
          bettors(s.bettors),
          nextentryrow(s.nextentryrow),
          nextentrynbr(s.nextentrynbr),
          nextticket(s.nextticket),
          nbettors(s.nbettors),
          entriescomplete(s.entriescomplete),
          bettorscomplete(s.bettorscomplete) {}
    ~KeepTables() {
        if (kept) return;
        sh.entries = entries;
        sh.bettors = bettors;
        sh.nextentryrow = nextentryrow;
        sh.nextentrynbr = nextentrynbr;
        sh.nextticket = nextticket;
        sh.nbettors = nbettors;
        sh.entriescomplete = entriescomplete;
        sh.bettorscomplete = bettorscomplete;
    }
};

// Asks for a drive letter; "" (after a message) when none was given or it names no drive now.
// `disk` gets what the letter names, for drivestillthere.
std::string askdrive(Host& app, const std::string& prompt, const std::string& title,
                     const std::string& msgtitle, DriveStamp& disk) {
    std::string s = trim(app.inputbox(prompt, title, "0"));
    if (!s.empty() && s.back() == ':') s.pop_back();
    if (s.empty() || s == "0") {
        app.msgbox("No drive letter entered - nothing was transferred", vbOKOnly, msgtitle);
        return "";
    }
    std::optional<DriveStamp> stamp;
    if (s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0]))) {
        s = ucase(s);
        stamp = drivestamp(s[0]);
    }
    if (!stamp) {
        app.msgbox("Drive " + s + ": is not available - nothing was transferred", vbOKOnly,
                   msgtitle);
        return "";
    }
    disk = *stamp;
    return s;
}

// The one check that the drive is still the disk whose letter was entered (the same mounted file
// system, not pulled, not swapped for another): made after the insert-disk question and right
// before the commit, so nothing is written to the mount folder a pulled stick leaves on this
// computer's disk and nothing is taken from another stick. False after a box naming the drive.
bool drivestillthere(Host& app, const DriveStamp& disk, const std::string& title,
                     const std::string& nothing) {
    if (samedrive(disk)) return true;
    app.msgbox("Drive " + std::string(1, disk.letter) +
                   ": is not the disk that was there when its letter was entered: it was "
                   "removed or changed.\r\n" +
                   nothing,
               vbOKOnly, title);
    return false;
}

// A line that is not a record stops a transfer: the box names the file and the line and says
// that nothing was transferred; a line of the program's own files sends the operator to Fix Files.
void refuseline(Host& app, FileError e, const std::string& nothing) {
    e.advice = nothing;
    app.fileerrorbox(e);
}

// Checks that every line of a drive's Players or Bettors file is a record, as the readers take
// one; false after the box naming the file and the line.
bool checknamefile(Host& app, const std::string& path, FileKind kind, const std::string& fileop) {
    if (!app.files().exists(path)) return true;  // the reader reports a missing file
    std::string bytes = app.files().readall(path);
    try {
        checklines(path, bytes, kind);
    } catch (FileError& e) {
        app.shared().fileop = fileop;
        e.checkfile = false;
        refuseline(app, e, kNothingImported);
        return false;
    }
    return true;
}

// A Bets file read once: its rows, each record's line, and its contents, from which the
// identities of those very records are read, so that each row has its own.
struct FlightRead {
    idfile::Contents data;
    std::vector<Bet> rows;
    std::vector<std::string> texts;
    // The rows joined with the file's identities `ids` (FileError 13 where they do not agree).
    FlightSet with(const std::string& path, BetIdentities ids) {
        return FlightSet(path, std::move(rows), std::move(texts), std::move(ids));
    }
};

// Reads a Bets file whose every line must be a record; a missing file holds none. False after
// the box naming the file (and the line), which says that nothing was imported.
bool readflight(Host& app, const std::string& path, FlightRead& out, bool drive,
                const std::string& nothing) {
    out = FlightRead{};
    app.shared().fileop = "Bets Input";
    std::string& bytes = out.data.bytes;
    try {
        if (!app.files().exists(path)) return true;
        bytes = app.files().readall(path);
        out.data.exists = true;
    } catch (FileError& e) {
        e.advice = nothing;
        app.fileerrorbox(e);
        return false;
    }
    LineCursor lines(bytes, FileKind::Bets);
    FileLine line;
    while (lines.next(line)) {
        LineBet b = linebet(line.fields);
        if (!line.readable || !b.whole) {
            FileError e = badline(path, line);
            // A drive's file is mended on the computer that exported it, not in Fix Files here.
            e.checkfile = !drive;
            refuseline(app, e, nothing);
            return false;
        }
        out.rows.push_back(b.bet);
        out.texts.push_back(line.text);
    }
    return true;
}

std::string betrecords(const std::vector<Bet>& rows) {
    std::string out;
    for (const Bet& b : rows) out += betrecord(b);
    return out;
}

void leaveatlastflight(Shared& sh) {
    sh.curflightnbr = nflights;
    sh.curflight = sh.flightnames[nflights];
}

// The local files a transfer reads count as empty when they are not there yet (a computer that
// has not yet been to the menu).
bool readlocalbettors(Host& app) {
    Shared& sh = app.shared();
    if (app.files().exists(sh.datapath + "Bettors")) return static_cast<bool>(readbettors(app));
    for (size_t i = 1; i <= sh.bettors.size(); ++i) sh.bettors(i) = Bettor{};
    sh.bettors(1) = kanybettor;
    sh.nbettors = 1;
    sh.nextticket = 2;
    sh.bettorscomplete = true;
    return true;
}

bool readlocalentries(Host& app) {
    Shared& sh = app.shared();
    if (app.files().exists(sh.datapath + "Players")) return static_cast<bool>(readentries(app));
    for (size_t i = 1; i <= sh.entries.size(); ++i) sh.entries(i) = Entry{};
    sh.nextentrynbr = sh.nextentryrow = 1;
    sh.entriescomplete = true;
    return true;
}

// The refusal of a drive set, naming the drive's file as the operator sees it. False.
bool refuse(Host& app, const std::string& why) {
    app.msgbox(why + "\r\n" + kNothingImported, vbOKOnly, "Import");
    return false;
}

const std::string kExportAgain =
    "Export the set again on the other computer and copy it to the drive whole.";
// The advice of a set whose records disagree with each other: the fault came with the drive.
const std::string kMendThere =
    "Mend it on the computer that exported the set, then export the set again.";

// The line of a drive's Players or Bettors file (read and checked before) that holds the `nth`
// record of `number`; 0 when none does.
long lineof(const Files& files, const std::string& path, FileKind kind, long number, int nth = 1) {
    std::string bytes = files.readall(path);
    LineCursor lines(bytes, kind);
    FileLine line;
    long long named;
    while (lines.next(line))
        if (namednumber(line, 0, named) && named == number && --nth == 0) return line.number;
    return 0;
}

// A drive file whose identity file is missing or does not describe it: its bets could not be
// told from bets already here. False after the box.
bool describedondrive(Host& app, const std::string& path, bool described) {
    if (described) return true;
    if (!app.files().exists(path))
        return refuse(app, filelocation(path, 0) +
                               " is missing, but the export wrote its identity file: the copy to "
                               "the drive was cut short. " +
                               kExportAgain);
    if (!hasidentityfile(app.files(), path))
        return refuse(app, filelocation(path, 0) +
                               " has no identity file beside it (the hidden file the export "
                               "writes with it): it was copied without it. " +
                               kExportAgain);
    return refuse(app, filelocation(path, 0) +
                           " does not match the identity file the export wrote beside it: it "
                           "may be cut short, changed, or left from another export. " +
                           kExportAgain);
}

// The drive's set, read and checked whole.
struct DriveSet {
    Table<Entry> entries;
    std::vector<Bettor> bettors;
    BettorIdentities bettorids;
    std::vector<FlightSet> flights = std::vector<FlightSet>(flightslot(nrounds, nflights) + 1);
};

// The drive's players and bettors as tables, read as the program's own files are. A player/team
// the readers do not take, or two bettors of one number (the set's bets of that number could be
// either's), refuse the set, naming the drive's line. False after the box.
bool readdrivetables(Host& app, const std::string& drive, DriveSet& set) {
    Shared& sh = app.shared();
    Outcome players = readentries(app, drive);
    if (!players && !players.shown)
        return refuse(app, filelocation(drive + "Players", players.line) +
                               " holds a player/team numbered outside 1 to " +
                               std::to_string(sh.maxplayers) + " or in no flight from 1 to " +
                               std::to_string(nflights) + ". " + kMendThere);
    if (!players || !readbettors(app, drive)) return false;
    set.entries = sh.entries;
    for (long k = 1; k <= sh.nbettors; ++k) set.bettors.push_back(sh.bettors(size_t(k)));
    std::map<long, std::string> named;
    for (const Bettor& b : set.bettors) {
        auto [first, fresh] = named.emplace(b.number, b.name);
        if (!fresh)
            return refuse(app,
                          filelocation(drive + "Bettors", lineof(app.files(), drive + "Bettors",
                                                                 FileKind::Bettors, b.number, 2)) +
                              " gives " + b.name + " the number of " + first->second + ", bettor " +
                              std::to_string(b.number) + ". " + kMendThere);
    }
    return true;
}

// Reads every file of the drive's set and checks each against its identity file, an emptied or
// missing Bets file included. False after the box naming the file.
bool readdriveset(Host& app, const std::string& drive, DriveSet& set) {
    const Files& files = app.files();
    Origins& origins = app.context().origins();
    if (!files.exists(drive + "Bettors"))
        return refuse(app, filelocation(drive + "Bettors", 0) +
                               " is not there: the drive holds no set exported from another "
                               "computer, or only part of one. " +
                               kExportAgain);
    if (!checknamefile(app, drive + "Players", FileKind::Players, "Players Input") ||
        !checknamefile(app, drive + "Bettors", FileKind::Bettors, "Bettors Input"))
        return false;
    bool anyids = hasidentityfile(files, drive + "Bettors");
    for (int r = 1; r <= nrounds && !anyids; ++r)
        for (long f = 1; f <= nflights && !anyids; ++f)
            for (bool backup : {false, true})
                anyids = anyids || hasidentityfile(files, betsname(drive, roundkeys[r], f, backup));
    if (!anyids)
        return refuse(app, drive.substr(0, 2) +
                               " holds no identity files (the hidden files an export writes "
                               "beside Bettors and each Bets file): the set was copied by hand, "
                               "or without its hidden files. " +
                               kExportAgain);
    set.bettorids = origins.bettors(drive + "Bettors");
    if (!describedondrive(app, drive + "Bettors", set.bettorids.described)) return false;
    for (int r = 1; r <= nrounds; ++r)
        for (long f = 1; f <= nflights; ++f) {
            std::string path = betsname(drive, roundkeys[r], f);
            FlightRead read;
            if (!readflight(app, path, read, true, kNothingImported)) return false;
            BetIdentities ids = origins.bets(path, read.data);
            if (read.rows.empty()) {
                // Emptied or missing while its identity file lists bets: a copy cut short.
                size_t listed = listedrecords(files, path);
                if (listed)
                    return refuse(app, filelocation(path, 0) +
                                           " holds no bets, but the identity file the export "
                                           "wrote beside it lists " +
                                           std::to_string(listed) +
                                           ": the copy to the drive was cut short. " +
                                           kExportAgain);
            } else if (!describedondrive(app, path, ids.described)) {
                return false;
            }
            // Deletions count only where an identity file the export wrote tells of them.
            if (!ids.described) {
                ids.deleted.clear();
                ids.deletedholds.clear();
                ids.outside.clear();
            }
            set.flights[flightslot(r, f)] = read.with(path, std::move(ids));
        }
    return readdrivetables(app, drive, set);
}

// This computer's Bets files, read whole with their identities (the backup's deletions too).
bool readlocalbets(Host& app, std::vector<FlightSet>& flights) {
    Origins& origins = app.context().origins();
    for (int r = 1; r <= nrounds; ++r)
        for (long f = 1; f <= nflights; ++f) {
            std::string path = betsname(app.shared().savepath, roundkeys[r], f);
            FlightRead read;
            if (!readflight(app, path, read, false, kNothingImported)) return false;
            BetIdentities ids = origins.bets(path, read.data);
            BetIdentities backup =
                origins.bets(betsname(app.shared().savepath, roundkeys[r], f, true));
            ids.deleted.add(backup.deleted);
            ids.deletedholds.merge(backup.deletedholds);
            ids.outside.add(backup.outside);
            // Either identity file not telling of its file as it stands is written again.
            ids.described = ids.described && backup.described;
            flights[flightslot(r, f)] = read.with(path, std::move(ids));
        }
    return true;
}

// Commits a transfer; false after the box, which says that nothing was transferred.
bool committransfer(Host& app, Transaction& tx, const std::string& nothing) {
    return app.context().commit(tx, [&](FileError& e) { e.advice = nothing; });
}

// The cashier answers the bettor merge's questions.
class AskCashier : public BettorQuestions {
  public:
    explicit AskCashier(Host& app) : app_(app) {}
    bool twobettors(const std::string& name) override {
        return app_.msgbox("Are there two different bettors both named " + name, vbYesNo,
                           "Import") == vbYes;
    }
    void renamed(const std::string& name) override {
        app_.msgbox("Creating new bettor name " + name, vbOKOnly, "Import");
    }

  private:
    Host& app_;
};

// The bettors of both sides, for the merge: this computer's read now (none before its first
// visit to the menu). False after a box.
bool bettortables(Host& app, const DriveSet& set, BettorTables& out) {
    Shared& sh = app.shared();
    if (!readlocalbettors(app)) return false;
    NumbersInUse used;
    if (!numbersinuse(app, used)) return false;
    for (long k = 1; k <= sh.nbettors; ++k) out.here.push_back(sh.bettors(size_t(k)));
    out.hereids = app.context().origins().bettors(sh.savepath + "Bettors");
    out.drive = set.bettors;
    out.driveids = set.bettorids;
    out.inuse = used.bettors;
    out.nextticket = sh.nextticket;
    out.capacity = sh.bettors.size();
    out.newidentity = [&app] { return app.context().origins().newidentity(); };
    return true;
}

// The merged bettors become the table written.
void takebettors(Shared& sh, const BettorPlan& plan) {
    for (size_t i = 1; i <= sh.bettors.size(); ++i)
        sh.bettors(i) = i <= plan.merged.size() ? plan.merged[i - 1] : Bettor{};
    sh.nbettors = static_cast<long>(plan.merged.size());
    sh.nextticket = plan.nextticket;
}

// The box of a bettor table too small for the merge; false.
bool maxbettorsbox(Host& app) {
    app.msgbox("Maximum number of bettors exceeded. Increase number of bettors on Setup screen",
               vbOKOnly, "Max Bettor Error");
    return false;
}

// Stages the backup of a flight's Bets file that is not in step with it: it keeps its own lines,
// the bets the other computer deleted leave it, and the new ones are added to it, each with the
// identity it has in the Bets file (the drive's).
void stagebackup(Host& app, const std::string& backup, const FlightPlan& plan,
                 const BetIdentities& drive, const BettorLinks& links) {
    Files& files = app.files();
    Origins& origins = app.context().origins();
    idfile::Contents before{true, files.readall(backup)};
    BetIdentities was = origins.bets(backup, before), ids;
    // Read from these very bytes, the identities are one a record; anything else is refused.
    if (idfile::records(before.bytes).size() != was.live.size()) throwfileerror(13, backup);
    LineCursor lines(before.bytes, FileKind::Bets);
    FileLine line;
    std::vector<Identity> gone;
    std::string out;
    for (size_t k = 0; lines.next(line); ++k) {
        Identity id = was.live[k];
        if (drive.deleted.has(id)) {
            gone.push_back(id);
            ids.deletedholds.emplace(id, line.text);
            continue;
        }
        out += line.text + "\r\n";
        ids.live.push_back(id);
    }
    // The plan's identities end with the added bets'; one the backup holds already is not added
    // again.
    IdSet have(ids.live);
    const size_t first = plan.ids.live.size() - plan.added.size();
    for (size_t k = 0; k < plan.added.size(); ++k) {
        Identity id = plan.ids.live[first + k];
        if (have.has(id)) continue;
        Bet bet = plan.added[k];
        if (bet.bettor) bet.bettor = links.local.at(bet.bettor);
        out += betrecord(bet);
        ids.live.push_back(id);
    }
    ids.unvouched = was.unvouched;
    ids.unvouched.add(plan.ids.unvouched);
    ids.deleted = was.deleted;
    ids.deleted.add(IdentitySet(std::move(gone)));
    ids.deleted.add(drive.deleted);
    ids.deletedholds.merge(was.deletedholds);
    ids.outside = was.outside;
    ids.outside.add(plan.ids.outside);
    origins.writeidentified(backup, &out, ids);
}

// Stages one flight's Bets file and its backup as the merge planned them, with the bettor
// numbers translated.
void stageflight(Host& app, int r, long f, const FlightPlan& plan, const FlightSet& here,
                 const BetIdentities& drive, const BettorLinks& links) {
    Files& files = app.files();
    Origins& origins = app.context().origins();
    Shared& sh = app.shared();
    std::string more;
    for (Bet bet : plan.added) {
        if (bet.bettor) bet.bettor = links.local.at(bet.bettor);
        more += betrecord(bet);
    }
    std::string path = betsname(sh.savepath, roundkeys[r], f);
    bool exists = files.exists(path);
    std::string old = exists ? files.readall(path) : std::string();
    std::string bytes;
    if (plan.removed) {
        for (size_t k : plan.kept) bytes += here.texts()[k] + "\r\n";
        bytes += more;
    } else {
        bytes = more.empty() ? old : appendedbytes(path, old, FileKind::Bets, more);
    }
    sh.curround = roundkeys[r];
    sh.curflightnbr = f;
    sh.curflight = sh.flightnames[size_t(f)];
    std::string backup = betsname(sh.savepath, roundkeys[r], f, true);
    bool inpair = !files.exists(backup) || files.readall(backup) == old;
    bool write = exists || !bytes.empty();
    origins.writeidentified(path, write ? &bytes : nullptr, plan.ids);
    if (inpair)
        origins.writeidentified(backup, write ? &bytes : nullptr, plan.ids);
    else
        stagebackup(app, backup, plan, drive, links);
}

// The import's last box: what it added, what was here already, what it matched, removed and
// left out, each bettor deleted here who came back with his new bets, and each bet to be
// checked against the tickets, named.
class ImportReport {
  public:
    ImportReport(const BettorPlan& bettors, const Table<Entry>& entries)
        : bettors_(bettors),
          names_([this](long n) { return bettorname(n); },
                 [&entries](long n) { return entryname(entries, n); }) {}
    void add(int r, long f, const FlightPlan& plan, const BettorLinks& links) {
        totals_.add(plan);
        for (size_t k = 0; k < plan.added.size(); ++k)
            if (plan.returning[k]) {
                long to = links.local.at(plan.added[k].bettor);
                back_[to] += "\r\n" + std::string(roundkeys[r]) + " flight " + std::to_string(f) +
                             ", " + names_.what(plan.added[k]);
            }
        auto list = [&](std::string& into, const std::vector<Bet>& bets) {
            for (const Bet& b : bets) into += "\r\n" + names_.named(roundkeys[r], f, b);
        };
        list(matched_, plan.matchedbets);
        list(beside_, plan.besidedeletion);
        list(removedoutside_, plan.removedoutside);
        list(deletedoutside_, plan.deletedoutside);
    }
    std::string text() const {
        std::string told = "Import of Bettors, Bets files complete";
        if (!matched_.empty() || !beside_.empty() || !removedoutside_.empty() ||
            !deletedoutside_.empty())
            told += ": check the bets named below against the tickets";
        told += "\r\n\r\nBets added: " + std::to_string(totals_.newbets) +
                "\r\nBets already here: " + std::to_string(totals_.here);
        if (totals_.matched)
            told +=
                "\r\nBets matched by bettor, player/team, type and amount (their identities "
                "were lost): " +
                std::to_string(totals_.matched);
        if (totals_.removed)
            told += "\r\nBets deleted on the other computer, removed here: " +
                    std::to_string(totals_.removed);
        if (totals_.deletedhere)
            told += "\r\nBets deleted here, not imported: " + std::to_string(totals_.deletedhere);
        told += "\r\nBettors added: " + std::to_string(bettors_.added) +
                "\r\nBettors already here: " + std::to_string(bettors_.known);
        if (bettors_.deleted)
            told += "\r\nBettors deleted here, not imported: " + std::to_string(bettors_.deleted);
        for (auto& [number, bets] : back_)
            told += "\r\n\r\n" + bettorname(number) + ", deleted here, is back as bettor " +
                    std::to_string(number) + " with new bets:" + bets;
        const std::pair<const char*, const std::string*> lists[] = {
            {"Taken as one with a bet here that holds the same (check that they are one "
             "ticket):",
             &matched_},
            {"Kept, although a bet that held the same was deleted (check that it is not the "
             "deleted ticket):",
             &beside_},
            {"Removed here: taken out of the other computer's file outside the program (a line "
             "removed by hand, or an older copy put back; check that each was refunded):",
             &removedoutside_},
            {"Not imported: taken out of the file here outside the program (a line removed by "
             "hand, or an older copy put back; check that each was refunded):",
             &deletedoutside_}};
        for (auto& [heading, bets] : lists)
            if (!bets->empty()) told += std::string("\r\n\r\n") + heading + *bets;
        return told;
    }

  private:
    const BettorPlan& bettors_;
    BetNames names_;
    MergeTotals totals_;
    std::map<long, std::string> back_;  // by local number: the new bets a returning bettor brings
    std::string matched_, beside_, removedoutside_, deletedoutside_;

    std::string bettorname(long number) const {
        for (const Bettor& b : bettors_.merged)
            if (b.number == number) return b.name;
        return "Bettor " + std::to_string(number);
    }
};

// ---- Export ----

// Where the identity file of a data file here (its identities `ids`), or of its backup, did not
// tell of the file as it stands, it is written with the identities exported: the backup's read
// (`read`) after the data file's is staged, so that it takes the same identities for the records
// both hold.
template <class Ids, class Read>
void keephere(Host& app, const std::string& path, const Ids& ids, Read read) {
    const Files& files = app.files();
    Origins& origins = app.context().origins();
    if (!ids.described) {
        std::optional<std::string> bytes;
        if (files.exists(path)) bytes = files.readall(path);
        // An identity file left without its data file: only what it remembers stays.
        origins.writeidentified(path, bytes ? &*bytes : nullptr, ids);
    }
    std::string backup = path + "backup";
    if (!files.exists(backup)) return;
    Ids backupids = read(backup);
    std::string bytes = files.readall(backup);
    if (!backupids.described) origins.writeidentified(backup, &bytes, backupids);
}

// Stages this computer's set (`flights` read whole) onto the drive in the open transaction, with
// each bet's and bettor's identity and the bets deleted here beside its files. Identities given
// now (to records nothing described) are kept here as on the drive. False after a box; FileError
// where a file cannot be written.
bool stageexport(Host& app, const std::string& drive, const std::vector<FlightSet>& flights,
                 Transaction& tx) {
    Shared& sh = app.shared();
    Origins& origins = app.context().origins();
    BettorIdentities bettorids = origins.bettors(sh.savepath + "Bettors");
    keephere(app, sh.savepath + "Bettors", bettorids,
             [&](const std::string& p) { return origins.bettors(p); });
    {
        Origins::Carried carried(origins, drive + "Bettors", bettorids);
        if (!writebettorsonly(app, drive) || !writeentries(app, drive)) return false;
    }
    sh.fileop = "Bets Output";
    tx.title(sh.fileop);
    for (int r = 1; r <= nrounds; ++r)
        for (long n = 1; n <= nflights; ++n) {
            const FlightSet& flight = flights[flightslot(r, n)];
            std::string local = betsname(sh.savepath, roundkeys[r], n);
            const BetIdentities& ids = flight.ids();
            keephere(app, local, ids, [&](const std::string& p) { return origins.bets(p); });
            std::string bytes = betrecords(flight.rows());
            for (bool backup : {false, true}) {
                std::string path = betsname(drive, roundkeys[r], n, backup);
                if (!flight.rows().empty()) {
                    origins.writeidentified(path, &bytes, ids);
                    continue;
                }
                // A flight without bets leaves no old set behind to be imported again; the bets
                // deleted from it still travel.
                BetIdentities deletions;
                deletions.deleted = ids.deleted;
                deletions.deletedholds = ids.deletedholds;
                deletions.outside = ids.outside;
                origins.writeidentified(path, nullptr, deletions);
            }
        }
    return true;
}

// ---- Import ----

// What an import reads and works out, in the order it does so.
struct Import {
    DriveSet set;
    std::vector<FlightSet> here = std::vector<FlightSet>(flightslot(nrounds, nflights) + 1);
    bool players = false;
    BettorTables bettorsets;
    BettorPlan bettors;
    Table<Entry> known;  // the players the bets may name: the drive's when they are imported
    std::vector<FlightPlan> plans = std::vector<FlightPlan>(here.size());
};

// Every file of the set and of this computer, and every identity file against its data file, is
// read and checked before anything is asked or changed: a damaged set is refused whole, and none
// is merged over a damaged file here. False after a box.
bool readimport(Host& app, const std::string& drive, Import& in) {
    return checkdatafiles(app, kNothingImported) && readdriveset(app, drive, in.set) &&
           readlocalbets(app, in.here);
}

// The Players file whose list the drive's bets are checked against: the drive's when it is
// imported, otherwise this computer's.
std::string knownplayers(Host& app, const std::string& drive, const Import& in) {
    return (in.players ? drive : app.shared().savepath) + "Players";
}

// The players the drive's bets may name: the drive's list must be the one here, or its
// beginning. False after a box naming the drive's line where the two part.
bool playersagree(Host& app, const std::string& drive, Import& in) {
    in.known = in.set.entries;
    if (!in.players) {
        if (!readlocalentries(app)) return false;
        in.known = app.shared().entries;
    }
    const Table<Entry>& theirs = in.set.entries;
    for (size_t i = 1; i <= theirs.size() && !theirs(i).name.empty(); ++i) {
        std::string ours = i <= in.known.size() ? in.known(i).name : "";
        if (ours == theirs(i).name) continue;
        std::string path = drive + "Players";
        app.msgbox(
            " Player files do not match.  Bet files not imported\r\n" +
            filelocation(path, lineof(app.files(), path, FileKind::Players, theirs(i).number)) +
            " names " + theirs(i).name + "; " + filename(knownplayers(app, drive, in)) +
            (ours.empty() ? " has no player/team" : " has " + ours) + " in its place.");
        return false;
    }
    return true;
}

// A drive bet on a player/team or bettor the set does not name refuses the import, naming the
// drive's file and line. False after the box.
bool betsknown(Host& app, const std::string& drive, const Import& in, int r, long f) {
    auto isknown = [&](long entry) {
        for (size_t i = 1; i <= in.known.size() && !in.known(i).name.empty(); ++i)
            if (in.known(i).number == entry) return true;
        return false;
    };
    const BettorLinks& links = in.bettors.links;
    const std::vector<Bet>& rows = in.set.flights[flightslot(r, f)].rows();
    for (size_t k = 0; k < rows.size(); ++k) {
        // Every line of a drive's Bets file is a bet (readflight): bet k stands on line k + 1.
        std::string where = filelocation(betsname(drive, roundkeys[r], f), long(k) + 1);
        if (!isknown(rows[k].entry))
            return refuse(app, where + " holds a bet on player/team " +
                                   std::to_string(rows[k].entry) + ", which " +
                                   filename(knownplayers(app, drive, in)) + " does not list. " +
                                   kMendThere);
        long bettor = rows[k].bettor;
        if (bettor && !links.local.count(bettor) && !links.deleted.count(bettor))
            return refuse(app, where + " holds a bet of bettor " + std::to_string(bettor) +
                                   ", whom " + filename(drive + "Bettors") + " does not list. " +
                                   kMendThere);
    }
    return true;
}

// The merge worked out (records/merge.h): the bettors, the players check, each flight, and each
// bettor deleted here who comes back with exactly the new bets the drive brings of his. False
// after a box.
bool planimport(Host& app, const std::string& drive, Import& in) {
    if (!bettortables(app, in.set, in.bettorsets)) return false;
    AskCashier ask(app);
    in.bettors = mergebettors(in.bettorsets, ask);
    if (in.bettors.full) return maxbettorsbox(app);
    if (!playersagree(app, drive, in)) return false;
    std::set<long> returning;
    for (int r = 1; r <= nrounds; ++r)
        for (long f = 1; f <= nflights; ++f) {
            if (!betsknown(app, drive, in, r, f)) return false;
            size_t i = flightslot(r, f);
            in.plans[i] = planflight(in.here[i], in.set.flights[i], in.bettors.links);
            for (size_t k = 0; k < in.plans[i].added.size(); ++k)
                if (in.plans[i].returning[k]) returning.insert(in.plans[i].added[k].bettor);
        }
    for (long number : returning)
        if (!bringback(in.bettors, in.bettorsets, number, ask)) return maxbettorsbox(app);
    return true;
}

// The bettors and every changed Bets pair staged in the open transaction, and told in the
// report. False after a box; FileError where a file cannot be written.
bool stageimport(Host& app, Import& in, Transaction& tx, ImportReport& report) {
    Shared& sh = app.shared();
    takebettors(sh, in.bettors);
    {
        Origins& origins = app.context().origins();
        Origins::Carried carried(origins, sh.savepath + "Bettors", in.bettors.ids);
        Origins::Carried backup(origins, sh.savepath + "Bettorsbackup", in.bettors.ids);
        if (!writebettors(app)) return false;
    }
    sh.fileop = "Bets Append";
    tx.title(sh.fileop);
    for (int r = 1; r <= nrounds; ++r)
        for (long f = 1; f <= nflights; ++f) {
            size_t i = flightslot(r, f);
            report.add(r, f, in.plans[i], in.bettors.links);
            if (in.plans[i].changed)
                stageflight(app, r, f, in.plans[i], in.here[i], in.set.flights[i].ids(),
                            in.bettors.links);
        }
    return true;
}

}  // namespace

void frminit::cmdexport_Click() try {
    KeepPlace place(sh_);
    DriveStamp disk;
    std::string letter = askdrive(
        app_,
        "Enter target export drive letter. To export to a CD, see the Vantrope web site for "
        "how to do it.",
        "Export Target Drive", "Export", disk);
    if (letter.empty()) return;
    const std::string drive = letter + ":/";
    Origins::Transfer driveset(app_.context().origins(), drive);
    const std::string nothing = "Nothing was exported.";
    app_.msgbox("Insert blank disk into drive " + letter + ". Click OK when ready.", vbOKOnly,
                "Export");
    const char* const notwritten = "Nothing was written. Insert the disk and export again.";
    if (!drivestillthere(app_, disk, "Export", notwritten)) return;

    // Everything local is read and checked before the first file is written.
    if (!checkdatafiles(app_, nothing) || !readbettors(app_) || !readentries(app_)) return;
    std::vector<FlightSet> flights(flightslot(nrounds, nflights) + 1);
    for (int r = 1; r <= nrounds; ++r)
        for (long n = 1; n <= nflights; ++n) {
            std::string path = betsname(sh_.savepath, roundkeys[r], n);
            FlightRead read;
            if (!readflight(app_, path, read, false, nothing)) return;
            flights[flightslot(r, n)] =
                read.with(path, app_.context().origins().bets(path, read.data));
        }
    // Everything on the drive is written in one transaction: a set half written is never left
    // there to be imported.
    Transaction tx(app_.files(), sh_.fileop);
    if (!stageexport(app_, drive, flights, tx) ||
        !drivestillthere(app_, disk, "Export", notwritten) || !committransfer(app_, tx, nothing))
        return;
    leaveatlastflight(sh_);
    app_.msgbox("All Bets, Entries, and Bettors written to drive " + letter + ":", vbOKOnly,
                "Export");
} catch (FileError& e) {
    // A file that could not be written or looked at: nothing was changed.
    e.advice = "Nothing was exported.";
    app_.fileerrorbox(e);
}

void frminit::cmdimport_Click() try {
    KeepPlace place(sh_);
    DriveStamp disk;
    std::string letter = askdrive(app_, "Enter import drive letter", "Input Drive", "Import", disk);
    if (letter.empty()) return;
    const std::string drive = letter + ":/";
    Origins::Transfer driveset(app_.context().origins(), drive);
    if (app_.msgbox("Insert export disk from another computer into drive " + letter +
                        ". Click OK when ready or Cancel.",
                    vbOKCancel, "Import Bettors, Bets") != vbOK)
        return;
    const char* const notimported = "Nothing was imported. Insert the disk and import again.";
    if (!drivestillthere(app_, disk, "Import Bettors, Bets", notimported)) return;
    KeepTables tables(sh_);
    Import in;
    if (!readimport(app_, drive, in)) return;

    // The answers are gathered first; the drive, read whole before them, must still be the same
    // disk after them. The files change once, at the end.
    in.players = app_.msgbox("Import Players files?", vbYesNo, "Import Entries") == vbYes;
    bool bettorsandbets =
        app_.msgbox("Import Bettors and Bets files?", vbYesNo, "Import Bettors") == vbYes;
    if (!drivestillthere(app_, disk, "Import Bettors, Bets", notimported)) return;
    Transaction tx(app_.files(), sh_.fileop);
    if (in.players) {
        sh_.entries = in.set.entries;
        if (!writeentries(app_)) return;
    }
    if (!bettorsandbets) {
        if (!in.players || !committransfer(app_, tx, kNothingImported)) return;
        tables.kept = true;
        app_.msgbox("Players files imported", vbOKOnly, "Import Players");
        return;
    }
    if (!planimport(app_, drive, in)) return;
    ImportReport report(in.bettors, in.known);
    // The one point where the import is decided: nothing is on disk before it, and a failed
    // import leaves the files as they were, to be done again.
    if (!stageimport(app_, in, tx, report) ||
        !drivestillthere(app_, disk, "Import Bettors, Bets", notimported) ||
        !committransfer(app_, tx, kNothingImported))
        return;
    tables.kept = true;
    if (in.players) app_.msgbox("Players files imported", vbOKOnly, "Import Players");
    app_.msgbox("Bettor file imported", vbOKOnly, "Import");
    leaveatlastflight(sh_);
    app_.msgbox(report.text(), vbOKOnly, "Import Bettors,Bets");
} catch (FileError& e) {
    // A file that could not be written or looked at: nothing was changed.
    e.advice = kNothingImported;
    app_.fileerrorbox(e);
}

}  // namespace vt
