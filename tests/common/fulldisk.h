/*
 * Acts as a disk with no free space: every call passes to SystemIo except those that would take
 * space. An open with O_CREAT fails with ENOSPC only when the path does not exist yet, so existing
 * files still open, truncation included. A write of any nonzero length fails, and mkdir always
 * fails, with EEXIST when the path exists and ENOSPC otherwise.
 */
#pragma once
// A disk that is full: a file or folder cannot be made and no byte can be written; everything
// else (reading, renaming, removing) works.
#include "platform/hostio.h"

namespace vt::test {

class FullDisk final : public HostIo {
  public:
    int open(const std::string& p, int flags) const override {
        struct stat st;
        // The path is checked with the system's lstat directly, not through io_.
        if ((flags & O_CREAT) && ::lstat(p.c_str(), &st) != 0) return full();
        return io_.open(p, flags);
    }
    ssize_t read(int fd, void* buf, size_t n) const override { return io_.read(fd, buf, n); }
    ssize_t write(int fd, const void* buf, size_t n) const override {
        // A zero-length write takes no space, so it still reaches the system and keeps its
        // ordinary result.
        return n == 0 ? io_.write(fd, buf, n) : full();
    }
    int fsync(int fd) const override { return io_.fsync(fd); }
    int close(int fd) const override { return io_.close(fd); }
    int startwriteback(int fd) const override { return io_.startwriteback(fd); }
    int ftruncate(int fd, off_t n) const override { return io_.ftruncate(fd, n); }
    int rename(const std::string& a, const std::string& b) const override {
        return io_.rename(a, b);
    }
    int unlink(const std::string& p) const override { return io_.unlink(p); }
    int stat(const std::string& p, struct stat& st) const override { return io_.stat(p, st); }
    int lstat(const std::string& p, struct stat& st) const override { return io_.lstat(p, st); }
    int fstat(int fd, struct stat& st) const override { return io_.fstat(fd, st); }
    int mkdir(const std::string& p) const override {
        struct stat st;
        // An existing path is reported as EEXIST, the same error the system's mkdir gives, before
        // any question of space comes up.
        if (::lstat(p.c_str(), &st) == 0) {
            errno = EEXIST;
            return -1;
        }
        return full();
    }
    int listfolder(const std::string& p, std::vector<FolderEntry>& out) const override {
        return io_.listfolder(p, out);
    }
    int realpath(const std::string& p, std::string& out) const override {
        return io_.realpath(p, out);
    }
    int removeall(const std::string& p) const override { return io_.removeall(p); }

  private:
    static int full() {
        errno = ENOSPC;
        return -1;
    }
    SystemIo io_;
};

}  // namespace vt::test
