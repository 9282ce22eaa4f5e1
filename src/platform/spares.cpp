#include "platform/spares.h"

#include "platform/hostio.h"

namespace vt {

namespace {

// Opens a file to be written over, when it is a plain file of one name. The open follows no link
// and cannot wait (on a FIFO); anything else is closed unwritten: -1.
int openplain(const HostIo& io, const std::string& p) {
    int fd = io.open(p, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    struct stat st;
    if (fd >= 0 && io.fstat(fd, st) == 0 && plainfile(st)) return fd;
    if (fd >= 0) io.close(fd);  // nothing written
    return -1;
}

}  // namespace

std::string spareof(const std::string& host) {
    size_t slash = host.rfind('/');
    size_t name = slash == std::string::npos ? 0 : slash + 1;
    return host.substr(0, name) + "." + host.substr(name) + kSpare;
}

bool Spares::covers(const std::string& host) const { return infolder(host, folder_); }

void Spares::ready(const std::vector<std::string>& hosts) {
    ready_.insert(hosts.begin(), hosts.end());
}

int Spares::opentemp(const HostIo& io, const std::string& host, const std::string& temp,
                     bool& reused) {
    int fd = -1;
    if (ready_.erase(host) && io.rename(spareof(host), temp) == 0) fd = openplain(io, temp);
    reused = fd >= 0;
    return reused ? fd : freshfile(io, temp);
}

bool Spares::keepable(const HostIo& io, const std::string& host) {
    struct stat spare, file;
    return io.lstat(spareof(host), spare) == 0 && plainfile(spare) && io.lstat(host, file) == 0 &&
           S_ISREG(file.st_mode);
}

bool Spares::moveaside(const HostIo& io, const std::string& host) {
    std::string spare = spareof(host);
    if (io.rename(host, spare) == 0) return true;
    if (errno == ENOENT) return false;
    if (errno != EISDIR) throwerrno(io, errno, host);
    return io.removeall(spare) == 0 && io.rename(host, spare) == 0;
}

}  // namespace vt
