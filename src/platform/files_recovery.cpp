// Files' recovery at start-up and before each operation, and the sweeps of stray temporaries.
#include <algorithm>

#include "platform/drives.h"
#include "platform/files.h"
#include "platform/journal.h"

namespace vt {

using namespace journal;

namespace {

const char* const kJournalAdvice =
    "This record of an unfinished change cannot be read, or names files this program did not "
    "write there, so nothing it names was changed. Move Journal~ out of the program folder and "
    "start the program again.";

// A journal whose read failed may be whole: the next try may read it, so it is not given up yet.
const char* const kJournalReadAdvice =
    "This record of an unfinished change could not be read just now, so nothing it names was "
    "changed. Try again; only when it still cannot be read, move Journal~ out of the program "
    "folder and start the program again.";

// A journal that recovery will not act on: its box names it and says what to do.
[[noreturn]] void refusejournal(int number = 75, const char* advice = kJournalAdvice) {
    FileError e(number, errortext(number));
    e.file = kJournalLogical;
    e.advice = advice;
    throw e;
}

// The real location of a folder, links resolved; "" (errno set) when it cannot be found.
std::string realfolder(const HostIo& io, const std::string& host) {
    std::string out;
    return io.realpath(host, out) == 0 ? out : "";
}

// True when `real` is `folder` or lies inside it (both with links resolved); the root holds none.
bool inside(const std::string& real, const std::string& folder) {
    return folder != "/" && infolder(real, folder);
}

// The folders whose files a commit may have written, with links resolved, and the errno of one
// that could not be looked up (0 when none).
struct Own {
    std::vector<std::string> folders;
    int unknown = 0;
};

// The changes of a journal at the real locations of their folders. A change whose folder is
// inside none of the own folders is refused (`refused` set) or, when `skip`, left out; one whose
// folder is gone (a drive taken out) is left out: nothing there can be changed. A folder that
// cannot be looked up (the change's, or an own one it may lie in) is a FileError: the journal
// waits for another try, not judged on a failed look.
std::vector<JournalEntry> located(const HostIo& io, const std::vector<JournalEntry>& entries,
                                  const Own& own, bool skip, bool& refused) {
    std::vector<JournalEntry> out;
    refused = false;
    for (auto& e : entries) {
        std::string parent = parentof(e.host);
        std::string real = realfolder(io, parent);
        if (real.empty() && (errno == ENOENT || errno == ENOTDIR)) continue;
        if (real.empty()) throwerrno(io, errno, parent);
        bool ok = std::any_of(own.folders.begin(), own.folders.end(),
                              [&](auto& f) { return inside(real, f); });
        if (!ok && skip) continue;
        if (!ok && own.unknown) throwerrno(io, own.unknown, parent);
        if (!ok) {
            refused = true;
            return {};
        }
        out.push_back({e.kind, (real == "/" ? "" : real) + e.host.substr(parent.size())});
    }
    return out;
}

// The text of Journal~ as read: one that is not a plain file, is larger than any journal this
// program writes, or cannot be read is refused (unread where it could be judged first).
const std::string& judged(Found found, const std::string& text) {
    if (found == Found::failed) refusejournal(errnotonumber(errno, false), kJournalReadAdvice);
    if (found == Found::toolarge) refusejournal(7);
    if (found == Found::odd) refusejournal();
    return text;
}

}  // namespace

bool isjournalrefusal(const FileError& e) { return e.file == kJournalLogical; }

// The folders whose files a commit may have written, with links resolved: the program folder,
// the folders this run swept or committed into (the data folder), and the removable drives (the
// data folder of a transfer).
std::vector<std::string> Files::ownfolders(int& unknown) const {
    const HostIo& io = hostio();
    std::vector<std::string> out;
    unknown = 0;
    auto add = [&](const std::string& host) {
        std::string real = realfolder(io, host);
        if (!real.empty())
            out.push_back(real);
        else if (errno != ENOENT && errno != ENOTDIR && !unknown)
            unknown = errno;
    };
    add(programfolder_);
    for (auto& d : swept_) add(d);
    for (char letter : driveletters()) try {
            if (letter != 'c') add(hostpath(std::string(1, letter) + ":\\"));
        } catch (const FileError&) {
        }
    return out;
}

void Files::recover() {
    // Another copy's change in progress is not a crash's leftovers.
    if (holds && !holds(programfolder_)) throwfileerror(70);
    pending_ = true;  // until the journal is dealt with
    const HostIo& io = hostio();
    auto own = [&] {
        Own o;
        o.folders = ownfolders(o.unknown);
        return o;
    };
    std::string journal = programfolder_ + kJournal, journalnew = programfolder_ + kJournalNew;
    std::string text;
    Found found = readjournalfile(io, journal, text);
    if (found != Found::none) {
        Parsed p = parsejournal(judged(found, text), programfolder_);
        if (p.shape == Shape::bad) refusejournal();
        bool refused;
        if (p.shape == Shape::whole) {
            // Made only when this program sealed it here and it names only files of the folders
            // its commits write.
            auto entries = located(io, p.entries, own(), false, refused);
            if (refused) refusejournal();
            rollforward(io, entries);
        } else if (!discard(io, located(io, p.entries, own(), true, refused))) {
            // Cut short: only its temporaries in those folders go.
            throwfileerror(57);
        }
        if (io.unlink(journal) != 0 && errno != ENOENT) throwerrno(io, errno, journal);
        // Unchecked: a journal that comes back after a power cut finds its changes made (their
        // folders were synced) and is made again as nothing.
        io.fsyncdir(programfolder_);
    }
    found = readjournalfile(io, journalnew, text);
    // Kept while it cannot be read: the temporaries it names are still to be taken away.
    if (found == Found::failed) throwerrno(io, errno, journalnew);
    if (found == Found::text) {
        // A journal whose commit never happened: only the temporaries it names in those folders
        // go, and none of one that is not a journal this program wrote here.
        Parsed p = parsejournal(text, programfolder_);
        bool refused;
        if (p.shape != Shape::bad && !discard(io, located(io, p.entries, own(), true, refused)))
            throwfileerror(57);
        if (io.unlink(journalnew) != 0 && errno != ENOENT) throwerrno(io, errno, journalnew);
    } else if (found != Found::none && io.removeall(journalnew) != 0 && errno != ENOENT) {
        // Not one this program writes (a link, a folder, one too large): only taken away, unread,
        // following nothing.
        throwerrno(io, errno, journalnew);
    }
    pending_ = false;
}

std::optional<FileError> Files::startup() {
    try {
        recover();
    } catch (const FileError& e) {
        // The journal stays; the next operation tries again and waits for it.
        if (e.file.empty()) return std::nullopt;
        return e;
    }
    sweepkeeping(programfolder_);
    swept_.insert(programfolder_);
    std::vector<std::string> subs;
    try {
        subs = listfolders(programfolder_);
    } catch (const FileError&) {
        return std::nullopt;  // no program folder yet: nothing to sweep
    }
    std::string real = realfolder(hostio(), programfolder_);
    for (auto& sub : subs) {
        // A linked folder whose real location is elsewhere holds no temporaries of ours.
        std::string subreal = realfolder(hostio(), programfolder_ + "/" + sub);
        if (subreal == real || !inside(subreal, real)) continue;
        sweepkeeping(programfolder_ + "/" + sub);
        swept_.insert(programfolder_ + "/" + sub);
    }
    return std::nullopt;
}

void Files::sweep(const std::string& logicalfolder) {
    std::string host;
    try {
        host = hostpath(logicalfolder);
    } catch (const FileError&) {
        return;  // a drive not there
    }
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (swept_.count(host) || (holds && !holds(host))) return;
    const HostIo& io = hostio();
    // While a journal waits (its recovery failed), the temporaries it names are its new files.
    struct stat st;
    if (pending_ || io.stat(programfolder_ + kJournal, st) == 0 || errno != ENOENT) return;
    swept_.insert(host);
    sweepkeeping(host);
}

void Files::sweepkeeping(const std::string& folder) {
    const HostIo& io = hostio();
    std::vector<std::string> kept = sweepfolder(io, folder, spares_.covers(folder));
    if (!kept.empty() && io.fsyncdir(folder) == 0) spares_.ready(kept);
}

}  // namespace vt
