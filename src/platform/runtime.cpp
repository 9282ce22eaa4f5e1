/*
 * Gives forms and controls their boxes, printer, files and folder locks, and runs handlers as
 * nested events. The constructor points the printer's error and busy callbacks, and the files'
 * `holds` check, back into this object. `dispatch` counts nesting in `depth_`: the outermost entry
 * clears the per-action box memory, tries journal recovery and calls `eventstarted`; `finish`
 * calls `eventended` and `onchanged` only once the depth is back to zero, also when a handler
 * throws. The folder claims take `FolderLock`s and show a box when one is refused or cannot lock.
 */
#include "platform/runtime.h"

#include <cstring>

#include "platform/hostio.h"
#include "platform/text.h"

namespace vt {

// Members are built in declaration order, and `lockcall_` is declared before both locks, so it is
// already set when they are built from it.
Runtime::Runtime(Dialogs& dialogs, PrintSink& sink, std::string programfolder,
                 FolderLock::LockCall lockcall)
    : dialogs_(&dialogs),
      printer_(&sink),
      files_(std::move(programfolder)),
      lockcall_(std::move(lockcall)),
      programlock_(lockcall_),
      datalock_(lockcall_) {
    printer_.onprinterror = [this](const PrintError& e) { printfailbox(e); };
    // `onbusy` is read at each call, so the view may set or change it after construction.
    printer_.onbusy = [this](bool on) {
        if (onbusy) onbusy(on);
    };
    // Files asks this before recovering or sweeping a host folder.
    files_.holds = [this](const std::string& host) { return holds(host); };
}

Runtime::~Runtime() = default;

int Runtime::msgbox(const std::string& prompt, int style, const std::string& title) {
    if (beforemodal) beforemodal();
    // An empty title becomes the program's title, here and in `inputbox`.
    return dialogs_->msgbox(prompt, style, title.empty() ? kProgramTitle : title);
}

std::string Runtime::inputbox(const std::string& prompt, const std::string& title,
                              const std::string& defaulttext) {
    if (beforemodal) beforemodal();
    return dialogs_->inputbox(prompt, title.empty() ? kProgramTitle : title, defaulttext);
}

void Runtime::fileerrorbox(const FileError& e, const std::string& title) {
    // A full disk is one cause: told once an action, whichever files it stopped.
    const bool full = e.number == 61 && depth_ > 0;
    // Example: one click meets error 61 on two files; the first box is shown and sets `toldfull_`,
    // the second returns here. At depth 0 `full` is false, so every such box is shown.
    if (full && toldfull_) return;
    std::string prompt = e.message();
    if (!e.file.empty()) prompt += "\r\n" + filelocation(e.file, e.line);
    if (e.checkfile) prompt += "\r\nCheck it with Fix Files on the main menu.";
    if (!e.advice.empty()) prompt += "\r\n" + e.advice;
    // `toldfull_` is set only when the box was actually shown, not when `filebox` left it out for
    // an already-told file.
    if (filebox(e.file, prompt, title) && full) toldfull_ = true;
}

bool Runtime::filebox(const std::string& file, const std::string& prompt,
                      const std::string& title) {
    // Outside an event there is no action to count boxes in.
    if (!file.empty() && depth_ > 0 && !boxedfiles_.insert(ucase(file)).second) return false;
    msgbox(prompt, vbOKOnly, title);
    return true;
}

void Runtime::printfailbox(const PrintError& e, bool nothingchanged) {
    // Only a job that certainly did not print is called failed: one that may still come out
    // must not be printed again before the printer has been looked at.
    std::string last;
    // `mayprint` or `unknown` both mean the job may still come out; only otherwise is it called
    // failed.
    if (e.mayprint || e.unknown)
        last = std::string(
                   "The printout may still come out: check the printer before printing "
                   "again.") +
               (nothingchanged ? " Nothing was changed." : "");
    else
        last = nothingchanged ? "The printout failed, so nothing was changed."
                              : "The printout failed.";
    msgbox(e.message() + "\r\n" + (e.advice.empty() ? "" : e.advice + "\r\n") + last, vbOKOnly,
           e.document.empty() ? "Printer" : e.document);
}

bool Runtime::enddoc(bool nothingchanged) {
    try {
        printer_.enddoc(nothingchanged);
        return true;
    } catch (PrintError& e) {
        // An unknown outcome is settled by the cashier: Yes counts as printed, No turns it into a
        // certain failure with new advice, so the box that follows says it failed.
        if (e.unknown) {
            // Only the printer can tell: the cashier looks, and a printout that came out counts.
            const std::string doc = e.document.empty() ? "printout" : e.document;
            if (msgbox(e.advice + "\r\nLook at the printer: did the " + doc + " come out whole?",
                       vbYesNo + vbQuestion, e.document.empty() ? "Printer" : e.document) == vbYes)
                return true;
            e.unknown = false;
            e.advice = "The " + doc + " did not come out.";
        }
        printfailbox(e, nothingchanged);
        return false;
    }
}

namespace {

const char* const kProgramFolderName = "C:\\Vantrope\\";

// A lock that lets this copy touch its folder: held, or its file system cannot lock.
bool lets(const FolderLock& lock) {
    return lock.outcome() == FolderLock::held || lock.outcome() == FolderLock::unlockable;
}

}  // namespace

bool Runtime::holds(const std::string& host) {
    const std::string& pf = files_.programfolder();
    if (infolder(host, pf)) {
        // The lock is taken on first need, and taken again while the folder was missing, since it
        // may have been made since.
        if (programlock_.outcome() == FolderLock::none ||
            programlock_.outcome() == FolderLock::nofolder)
            programlock_.take(pf);
        // A folder not yet made holds nothing to recover or sweep.
        return lets(programlock_) || programlock_.outcome() == FolderLock::nofolder;
    }
    // Any other host must lie in the data folder, and its lock must be held or unlockable.
    return lets(datalock_) && infolder(host, datalock_.folder());
}

bool Runtime::claimprogramfolder() {
    // A lock already held is not taken again.
    if (programlock_.outcome() != FolderLock::held) programlock_.take(files_.programfolder());
    if (programlock_.outcome() == FolderLock::busy ||
        programlock_.outcome() == FolderLock::notafile) {
        refusedbox(kProgramFolderName, programlock_, "This copy ends without changing anything.");
        return false;
    }
    if (programlock_.outcome() == FolderLock::unlockable)
        unlockablebox(kProgramFolderName, programlock_);
    return true;
}

bool Runtime::claimdatafolder(const std::string& logical, bool ending) {
    std::string host;
    try {
        host = files_.hostpath(logical);
    } catch (const FileError&) {
        return true;  // a drive that is not there: its operations fail on their own
    }
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    if (samefolder(host, files_.programfolder())) {
        // The program folder's own lock covers this folder, so a separate data lock is dropped.
        datalock_.release();
        return true;
    }
    // Claiming the folder already held is a no-op.
    if (datalock_.outcome() == FolderLock::held && samefolder(host, datalock_.folder()))
        return true;
    // The new lock is taken before the old is given up; on refusal `next` is discarded and
    // `datalock_` stays as it was.
    FolderLock next(lockcall_);
    switch (next.take(host)) {
        case FolderLock::busy:
        case FolderLock::notafile:
            refusedbox(logical, next,
                       ending ? "This copy ends without changing anything."
                              : "The data folder was not changed.");
            return false;
        case FolderLock::unlockable:
            unlockablebox(logical, next);
            break;
        default:
            break;
    }
    // The new lock replaces the one held before only after it has been let through.
    datalock_ = std::move(next);
    return true;
}

void Runtime::refusedbox(const std::string& logical, const FolderLock& lock,
                         const std::string& outcome) {
    if (lock.outcome() == FolderLock::notafile) {
        std::string file = logical + FolderLock::kLockName;
        msgbox("The lock file " + file + " is " + oddkind(lock.filetype()) +
                   ", so this copy cannot keep other copies of the program off the folder " +
                   logical + " while it runs.\r\nRemove or rename " + FolderLock::kLockName +
                   " in that folder (the program makes it again), then try again. " + outcome,
               vbOKOnly | vbExclamation, kProgramTitle);
        return;
    }
    msgbox("The folder " + logical +
               " is in use by another copy of the program.\r\nOnly one copy can use a folder at "
               "a time. " +
               outcome,
           vbOKOnly | vbExclamation, kProgramTitle);
}

void Runtime::unlockablebox(const std::string& logical, const FolderLock& lock) {
    // `toldunlockable_` is keyed by the lock's folder and never cleared, so each folder is told of
    // once a run.
    if (!toldunlockable_.insert(lock.folder()).second) return;
    msgbox("The folder " + logical + " cannot be locked (" + std::strerror(lock.error()) +
               "), so nothing keeps a second copy of the program from using it at the same "
               "time.\r\nRun only one copy of the program on this folder.",
           vbOKOnly | vbExclamation, kProgramTitle);
}

void Runtime::dispatch(const std::function<void()>& handler) {
    // Before each operation an unfinished journal is dealt with; when that fails, the
    // operation's commit tries again and refuses while it cannot.
    if (depth_ == 0) {
        // Box memory lasts one outermost action; nested dispatches share it.
        boxedfiles_.clear();
        toldfull_ = false;
        try {
            files_.recover();
        } catch (const FileError&) {
        }
        eventstarted();
    }
    ++depth_;
    try {
        if (handler) handler();
    } catch (...) {
        --depth_;
        finish();
        throw;
    }
    --depth_;
    finish();
}

void Runtime::finish() {
    // Inner events end here without refreshing; only the outermost one ends the action.
    if (depth_ != 0) return;
    eventended();
    if (onchanged) onchanged();
}

}  // namespace vt
