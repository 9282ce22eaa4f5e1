/*
 * Puts the fault seam to work: each HostIo call first passes through fails(), which counts it
 * against the armed Fault and then does one of three things: lets it through to SystemIo, sets
 * errno and returns -1, or throws SimulatedCrash. When a power cut is armed, calls that change the
 * disk tell the PowerCutModel before and after the change, so it can take back what was never
 * synced. commitstep() records the first and last call of each commit and counts commits that
 * passed their point or were left undecided. setfault() must come before the operation, since it
 * resets every counter.
 */
#include "faultseam.h"

namespace vt::test {

namespace {

// Any flag that may change the file counts, so only a plain read-only open (flags 0 for the access
// mode) escapes the power-cut model.
bool writing(int flags) { return flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC); }

}  // namespace

void FaultSeam::setfault(Fault f) {
    fault_ = f;
    calls_ = 0;
    commits_ = 0;
    undecided_ = 0;
    spans_.clear();
    crashed_ = false;
    // Only a power cut arms a fresh model; with any other kind the pointer is null and every
    // change hook below is skipped.
    power_ = f.kind == Fault::PowerCut ? std::make_unique<PowerCutModel>() : nullptr;
}

bool FaultSeam::fails() const {
    if (crashed_) throw SimulatedCrash{};
    ++calls_;
    // Passes every call but the at-th, and also every later one unless persist: at = 4 fails call
    // 4 alone, or calls 4, 5, 6 and on with persist. Since the first call counts as 1, at = 0
    // without persist never fires, and with persist it fails every call.
    if (fault_.kind == Fault::None || calls_ < fault_.at || (calls_ > fault_.at && !fault_.persist))
        return false;
    if (fault_.kind == Fault::Crash || fault_.kind == Fault::PowerCut) {
        // The model is cut and crashed_ is set before the throw, so every call made while the
        // crash unwinds throws again at the check above.
        if (power_) power_->cut();
        crashed_ = true;
        throw SimulatedCrash{};
    }
    errno = fault_.err;
    return true;
}

// The power-cut model follows what each change does (when armed).

int FaultSeam::open(const std::string& p, int flags) const {
    if (fails()) return -1;
    // The model hears of the file before the open, while its old state is still on disk for
    // O_CREAT or O_TRUNC to change, and hears of it afterwards only if the open succeeded.
    if (power_ && writing(flags)) power_->beforechange(p);
    int fd = system_.open(p, flags);
    if (power_ && writing(flags) && fd >= 0) power_->opened(p);
    return fd;
}

ssize_t FaultSeam::read(int fd, void* buf, size_t n) const {
    return fails() ? -1 : system_.read(fd, buf, n);
}

ssize_t FaultSeam::write(int fd, const void* buf, size_t n) const {
    if (fails()) return -1;
    if (power_) power_->beforechange(fd);
    return system_.write(fd, buf, n);
}

int FaultSeam::fsync(int fd) const {
    if (fails()) return -1;
    int r = system_.fsync(fd);
    // Only a sync that succeeded tells the model what is now durable.
    if (power_ && r == 0) power_->synced(fd);
    return r;
}

int FaultSeam::close(int fd) const {
    bool failed = false;
    try {
        // After a crash the close skips fails(), so it neither counts nor throws. A crash that
        // falls on this close is swallowed here, but crashed_ stays set.
        failed = !crashed_ && fails();
    } catch (const SimulatedCrash&) {
        // The crash is here: the next call throws.
    }
    // errno is saved before the real close can overwrite it and is put back only for a failed
    // close; the descriptor is released either way.
    const int err = errno;
    system_.close(fd);
    if (!failed) return 0;
    errno = err;
    return -1;
}

// Syncs nothing, so the power-cut model need not know.
int FaultSeam::startwriteback(int fd) const { return fails() ? -1 : system_.startwriteback(fd); }

int FaultSeam::ftruncate(int fd, off_t n) const {
    if (fails()) return -1;
    if (power_) power_->beforechange(fd);
    return system_.ftruncate(fd, n);
}

int FaultSeam::rename(const std::string& a, const std::string& b) const {
    if (fails()) return -1;
    // Both names are noted, since a rename may replace the file at the destination.
    if (power_) power_->beforechange(a), power_->beforechange(b);
    int r = system_.rename(a, b);
    if (power_ && r == 0) power_->renamed(a, b);
    return r;
}

int FaultSeam::unlink(const std::string& p) const {
    if (fails()) return -1;
    if (power_) power_->beforechange(p);
    int r = system_.unlink(p);
    if (power_ && r == 0) power_->removed(p);
    return r;
}

int FaultSeam::stat(const std::string& p, struct stat& st) const {
    return fails() ? -1 : system_.stat(p, st);
}

int FaultSeam::lstat(const std::string& p, struct stat& st) const {
    return fails() ? -1 : system_.lstat(p, st);
}

int FaultSeam::fstat(int fd, struct stat& st) const { return fails() ? -1 : system_.fstat(fd, st); }

int FaultSeam::mkdir(const std::string& p) const {
    if (fails()) return -1;
    if (power_) power_->beforechange(p);
    int r = system_.mkdir(p);
    if (power_ && r == 0) power_->madefolder(p);
    return r;
}

int FaultSeam::listfolder(const std::string& p, std::vector<FolderEntry>& out) const {
    return fails() ? -1 : system_.listfolder(p, out);
}

int FaultSeam::realpath(const std::string& p, std::string& out) const {
    return fails() ? -1 : system_.realpath(p, out);
}

int FaultSeam::removeall(const std::string& p) const {
    if (fails()) return -1;
    if (power_) power_->beforechange(p);
    int r = system_.removeall(p);
    if (power_ && r == 0) power_->removed(p);
    return r;
}

void FaultSeam::commitstep(CommitStep step) const {
    switch (step) {
        case CommitStep::begin:
            // The span starts at the next counted call: with calls_ at 7 here, a commit whose
            // first call is call 8 records 8.
            spanfirst_ = calls_ + 1;
            break;
        case CommitStep::point:
            ++commits_;
            break;
        case CommitStep::undecided:
            ++undecided_;
            break;
        case CommitStep::end:
            // A commit that made no calls records a pair whose first exceeds its last, such as (8,
            // 7).
            spans_.emplace_back(spanfirst_, calls_);
            break;
    }
}

// Repeated calls return the seam already installed. Otherwise a new one is made and its ownership
// passes to files, and the returned reference points into it.
FaultSeam& faults(Files& files) {
    // Files hands its io out read-only; a seam found there was made here, as a non-const object.
    if (auto* seam = dynamic_cast<const FaultSeam*>(&files.hostio()))
        return const_cast<FaultSeam&>(*seam);
    auto seam = std::make_unique<FaultSeam>();
    FaultSeam& out = *seam;
    files.sethostio(std::move(seam));
    return out;
}

}  // namespace vt::test
