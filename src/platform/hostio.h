#pragma once
// Host file-system calls of the file layer. Files makes each of them through one HostIo: the
// program's own (SystemIo) calls the system and does nothing else; a test can put another in its
// place (Files::sethostio) that counts the calls and fails one of them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vt {

// One entry of a folder: its name and whether it is a folder (through a link too).
struct FolderEntry {
    std::string name;
    bool folder = false;
};

// Where a commit has got to, told to the HostIo it writes through.
enum class CommitStep {
    begin,      // before its first call
    point,      // its commit point is on disk: the operation has happened
    undecided,  // failed after its commit point and could not be taken back: left to recovery
    end,        // after its last call, also when it failed
};

class HostIo {
  public:
    virtual ~HostIo() = default;
    // Files are made with mode 0644.
    virtual int open(const std::string& p, int flags) const = 0;
    virtual ssize_t read(int fd, void* buf, size_t n) const = 0;
    virtual ssize_t write(int fd, const void* buf, size_t n) const = 0;
    virtual int fsync(int fd) const = 0;
    // Releases the descriptor also when it fails: a failure after a write means the write may be
    // lost (a network file system tells it here).
    virtual int close(int fd) const = 0;
    // Starts writing a file's data to the disk without waiting: its fsync later finds the work
    // under way. Syncs nothing.
    virtual int startwriteback(int fd) const = 0;
    virtual int ftruncate(int fd, off_t n) const = 0;
    virtual int rename(const std::string& a, const std::string& b) const = 0;
    virtual int unlink(const std::string& p) const = 0;
    virtual int stat(const std::string& p, struct stat& st) const = 0;
    // The name itself when it is a link, not what it leads to.
    virtual int lstat(const std::string& p, struct stat& st) const = 0;
    virtual int fstat(int fd, struct stat& st) const = 0;
    virtual int mkdir(const std::string& p) const = 0;  // mode 0755
    // The entries of a folder but "." and ".."; 0, or -1 with errno (also when the listing broke
    // off part way).
    virtual int listfolder(const std::string& p, std::vector<FolderEntry>& out) const = 0;
    // Where p really is, every link resolved; 0, or -1 with errno.
    virtual int realpath(const std::string& p, std::string& out) const = 0;
    // Removes whatever stands at p (a file, a link, a FIFO, a folder with all it holds) without
    // following a link and without leaving p's file system; 0, or -1 with errno.
    virtual int removeall(const std::string& p) const = 0;
    virtual void commitstep(CommitStep) const {}

    // Syncs a folder so the names made or removed in it last (a failure is returned, not thrown).
    int fsyncdir(const std::string& folder) const {
        int fd = open(folder, O_RDONLY | O_DIRECTORY);
        if (fd < 0) return -1;
        int r = fsync(fd);
        int err = errno;
        close(fd);
        errno = err;
        return r;
    }
    // True when p is a folder (through a link too).
    bool isfolder(const std::string& p) const {
        struct stat st;
        return stat(p, st) == 0 && S_ISDIR(st.st_mode);
    }
};

// The system's calls, as they stand.
class SystemIo final : public HostIo {
  public:
    int open(const std::string& p, int flags) const override {
        return ::open(p.c_str(), flags, 0644);
    }
    ssize_t read(int fd, void* buf, size_t n) const override { return ::read(fd, buf, n); }
    ssize_t write(int fd, const void* buf, size_t n) const override { return ::write(fd, buf, n); }
    int fsync(int fd) const override { return ::fsync(fd); }
    int close(int fd) const override { return ::close(fd); }
    int startwriteback(int fd) const override {
        return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    int ftruncate(int fd, off_t n) const override { return ::ftruncate(fd, n); }
    int rename(const std::string& a, const std::string& b) const override {
        return ::rename(a.c_str(), b.c_str());
    }
    int unlink(const std::string& p) const override { return ::unlink(p.c_str()); }
    int stat(const std::string& p, struct stat& st) const override {
        return ::stat(p.c_str(), &st);
    }
    int lstat(const std::string& p, struct stat& st) const override {
        return ::lstat(p.c_str(), &st);
    }
    int fstat(int fd, struct stat& st) const override { return ::fstat(fd, &st); }
    int mkdir(const std::string& p) const override { return ::mkdir(p.c_str(), 0755); }
    int listfolder(const std::string& p, std::vector<FolderEntry>& out) const override;
    int realpath(const std::string& p, std::string& out) const override;
    int removeall(const std::string& p) const override;
};

// Closes a descriptor through its io when it goes, also when an exception unwinds past it; what
// was written through it is checked with close() first.
struct FdGuard {
    const HostIo& io;
    int fd = -1;
    ~FdGuard() {
        if (fd >= 0) io.close(fd);
    }
    // Closes it now: 0, or -1 with errno.
    int close() {
        const int was = fd;
        fd = -1;
        return io.close(was);
    }
};

std::string parentof(const std::string& p);
// True when host path `p` is `folder` or lies inside it (compared as written).
bool infolder(const std::string& p, const std::string& folder);
// The file error of errno `err` met at `host` (a missing name is told apart from a missing folder).
[[noreturn]] void throwerrno(const HostIo& io, int err, const std::string& host);
// Writes every byte; false (errno set) on failure.
bool writeall(const HostIo& io, int fd, const std::string& bytes);
// True when a look at a name shows a plain file of one name: the only kind this program writes
// into, so that no write of it lands anywhere else.
bool plainfile(const struct stat& st);
// Makes a file afresh for writing (O_CREAT | O_EXCL | O_NOFOLLOW). Whatever stands at its name (a
// link, a FIFO, a folder, a second name of another file, one left by a commit cut short) is
// removed first, never opened or followed. -1 with errno when it cannot be made.
int freshfile(const HostIo& io, const std::string& p);

}  // namespace vt
