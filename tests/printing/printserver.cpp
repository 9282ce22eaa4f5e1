/*
 * Runs a private CUPS scheduler out of a temporary folder, with fake printer backends, so tests
 * can print against it over a Unix socket. ServiceEnvironment points this process's CUPS client at
 * a given server and puts the old environment back when destroyed. PrintServer writes the
 * scheduler's config files and backends, forks cupsd, and waits until its socket accepts
 * connections. Tests then list, cancel and wait on jobs, read what the fake printer received, and
 * pause, resume or kill the scheduler. SilentServer holds a listening socket whose connections the
 * shown code never accepts.
 */
#include "printserver.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace vt::test {

namespace {

namespace fs = std::filesystem;

// Returns an empty string when mkdtemp fails, so callers must check before building paths on it.
std::string tempdir() {
    char name[] = "/tmp/vtprintXXXXXX";
    if (!::mkdtemp(name)) return "";
    ::chmod(name, 0755);  // the printer's backend runs as the scheduler's user
    return name;
}

void writefile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

// Used as a readiness probe: true once something listens on the path. The zeroed address plus
// copying one byte less than sun_path keeps the path terminated.
bool connects(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    path.copy(addr.sun_path, sizeof addr.sun_path - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// The printer's reasons and message as printers.conf keeps them.
std::string statelines(const QueueSetup& setup) {
    std::string lines;
    for (const std::string& r : setup.reasons) lines += "Reason " + r + "\n";
    if (!setup.message.empty()) lines += "StateMessage " + setup.message + "\n";
    return lines;
}

}  // namespace

ServiceEnvironment::ServiceEnvironment(const std::string& server) : home_(tempdir()) {
    for (const char* name : {"CUPS_SERVER", "HOME", "PRINTER", "LPDEST", "CUPS_SERVERROOT"}) {
        const char* v = std::getenv(name);
        // A set variable is stored with a leading '=' so it differs from an unset one, stored as
        // "". For example, PRINTER="" is saved as "=" and the destructor restores it as "" instead
        // of unsetting it.
        saved_.emplace_back(name, v ? std::string(1, '=') + v : "");
    }
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    // No lpoptions or client.conf of the user or the machine names another printer.
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("CUPS_SERVERROOT", home_.c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
}

ServiceEnvironment::~ServiceEnvironment() {
    for (auto& [name, value] : saved_)
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str() + 1, 1);
    std::error_code ec;
    fs::remove_all(home_, ec);
}

PrintServer::PrintServer(const QueueSetup& setup) : dir_(tempdir()) {
    if (dir_.empty()) {
        failure_ = "no temporary folder";
        return;
    }
    // These folders are the ones that cups-files.conf and the backend scripts name below.
    for (const char* d : {"root", "bin", "bin/backend", "spool", "cache", "state", "log", "out"})
        fs::create_directory(dir_ + "/" + d);
    // Sticky, world-writable tmp and a world-writable out let the scheduler's helpers, running as
    // its own user, write there.
    fs::create_directory(dir_ + "/tmp");
    ::chmod((dir_ + "/tmp").c_str(), 01777);
    ::chmod((dir_ + "/out").c_str(), 0777);
    std::error_code ec;
    // ServerBin is moved into the temporary folder, so the system's daemon helpers are linked back
    // in; a failure is ignored through ec.
    fs::create_symlink("/usr/lib/cups/daemon", dir_ + "/bin/daemon", ec);
    // A printer whose device always fails (the scheduler probes backends with no arguments).
    writefile(dir_ + "/bin/backend/vtfail",
              "#!/bin/sh\n[ $# -eq 0 ] && exit 0\necho 'ERROR: The printer jammed.' >&2\nexit 1\n",
              0755);
    // A printer that keeps what it was sent: the job's file (its last argument) as the page,
    // after taking the setup's time over it.
    writefile(dir_ + "/bin/backend/vtpdf",
              "#!/bin/sh\n[ $# -eq 0 ] && exit 0\ntouch \"" + dir_ + "/out/printing\"\nsleep " +
                  std::to_string(setup.slow) + "\ncat \"$6\" > \"" + dir_ + "/out/job.pdf\"\n",
              0755);
    socket_ = dir_ + "/cups.sock";
    writefile(dir_ + "/root/cupsd.conf", "Listen " + socket_ +
                                             "\nLogLevel debug\nBrowsing No\nWebInterface No\n" +
                                             (setup.nohistory ? "PreserveJobHistory No\n" : "") +
                                             // The one subscription is taken at the start.
                                             (setup.nosubscriptions ? "MaxSubscriptions 1\n" : "") +
                                             "DefaultAuthType None\n"
                                             "<Location />\n  Order allow,deny\n  Allow all\n"
                                             "</Location>\n<Policy default>\n  <Limit All>\n"
                                             "    Order deny,allow\n  </Limit>\n</Policy>\n");
    writefile(dir_ + "/root/cups-files.conf",
              "ServerRoot " + dir_ + "/root\nServerBin " + dir_ +
                  "/bin\nDataDir /usr/share/cups\nRequestRoot " + dir_ + "/spool\nTempDir " + dir_ +
                  "/tmp\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ + "/state\nAccessLog " +
                  dir_ + "/log/access_log\nErrorLog " + dir_ + "/log/error_log\nPageLog " + dir_ +
                  "/log/page_log\nPrintcap " + dir_ +
                  "/printcap\nFileDevice Yes\nSandboxing Relaxed\n");
    // With setup.none the file is empty and the scheduler starts with no printer. Otherwise one
    // default queue is written, using the fake backend and the state, reasons and accepting flag
    // taken from setup.
    writefile(dir_ + "/root/printers.conf",
              setup.none
                  ? std::string()
                  : std::string("<DefaultPrinter ") + queue + ">\nInfo Test queue\nDeviceURI " +
                        (setup.aborts ? "vtfail:/" : "vtpdf:/") + "\nState " +
                        (setup.stopped ? "Stopped" : "Idle") + "\n" + statelines(setup) +
                        "Accepting " + (setup.accepting ? "Yes" : "No") +
                        "\nShared No\nErrorPolicy abort-job\n</DefaultPrinter>\n",
              0600);
    const std::string conf = dir_ + "/root/cupsd.conf", files = dir_ + "/root/cups-files.conf",
                      log = dir_ + "/log/stdout";
    // The child sends stdout and stderr to one log file and runs cupsd in the foreground with both
    // configs. If exec fails it exits with 127.
    pid_ = ::fork();
    if (pid_ == 0) {
        std::freopen(log.c_str(), "w", stdout);
        std::freopen(log.c_str(), "a", stderr);
        ::execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Polls 200 times at 50 ms, about 10 s. Each round first checks whether the fork failed or the
    // child has already exited, since a dead scheduler would never open its socket.
    for (int i = 0; i < 200; ++i) {
        int status = 0;
        if (pid_ < 0 || ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            failure_ = "the scheduler ended at its start; see " + log;
            return;
        }
        if (connects(socket_)) {
            // Takes up the single subscription allowed by MaxSubscriptions 1 before any test asks
            // for one.
            if (setup.nosubscriptions) takesubscription();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    failure_ = "the scheduler did not open its socket in 10 s";
}

PrintServer::~PrintServer() {
    if (pid_ > 0) {
        // A scheduler stopped by silence() would leave SIGTERM pending, and the blocking waitpid
        // below would never return, so it is continued first.
        wake();
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
}

void PrintServer::takesubscription() const {
    int cancel = 0;
    // The socket path is passed as the host, with port 0, no encryption, and a 5000 ms timeout.
    http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                5000, &cancel);
    if (!http) return;
    ipp_t* request = ippNewRequest(IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 (std::string("ipp://localhost/printers/") + queue).c_str());
    ippAddString(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-pull-method", nullptr,
                 "ippget");
    ippAddString(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-events", nullptr, "all");
    ippDelete(cupsDoRequest(http, request, "/"));  // refused when the service holds one already
    httpClose(http);
}

std::vector<Job> PrintServer::jobs() const {
    std::vector<Job> out;
    int cancel = 0;
    http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                5000, &cancel);
    if (!http) return out;
    cups_job_t* list = nullptr;
    // myjobs 0 and CUPS_WHICHJOBS_ALL list every user's jobs, including finished ones. The list is
    // then sorted by id so callers see a stable order.
    const int n = cupsGetJobs2(http, &list, queue, 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i) out.push_back({list[i].id, list[i].title, list[i].state});
    cupsFreeJobs(n, list);
    httpClose(http);
    std::sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
    return out;
}

void PrintServer::purge() const {
    int cancel = 0;
    http_t* http = httpConnect2(socket_.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                5000, &cancel);
    if (!http) return;
    // The last argument, 1, purges as well as cancels, so finished jobs also drop out of jobs().
    cupsCancelJob2(http, queue, CUPS_JOBID_ALL, 1);
    httpClose(http);
}

// Waits up to 200 × 100 ms, about 20 s, while any job is pending, held or processing, which are
// the states below IPP_JSTATE_STOPPED. It returns quietly on timeout. When the connection fails,
// jobs() is empty, which also counts as settled.
void PrintServer::settle() const {
    for (int i = 0; i < 200; ++i) {
        bool busy = false;
        for (const Job& j : jobs()) busy = busy || j.state < IPP_JSTATE_STOPPED;
        if (!busy) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Gives an empty string until the vtpdf backend has copied a job.
std::string PrintServer::lastoutput() const {
    std::ifstream in(dir_ + "/out/job.pdf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// vtpdf creates this marker before its sleep, so it turns true while a job is still being printed
// and stays true afterwards.
bool PrintServer::printing() const { return fs::exists(dir_ + "/out/printing"); }

// The child is reaped, and pid_ is set to -1 so the destructor neither signals nor waits on it
// again.
void PrintServer::crash() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

// SIGSTOP freezes the scheduler: clients can still connect to its socket but get no reply until
// wake().
void PrintServer::silence() {
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void PrintServer::wake() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}

// Binds and listens with a backlog of 64 but never accepts, so clients can connect and then wait
// for an answer that never comes.
SilentServer::SilentServer() : dir_(tempdir()) {
    socket_ = dir_ + "/silent.sock";
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    socket_.copy(addr.sun_path, sizeof addr.sun_path - 1);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 64);
}

SilentServer::~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

// Lets tests skip when no cupsd executable is installed.
bool printservicemissing() { return ::access("/usr/sbin/cupsd", X_OK) != 0; }

}  // namespace vt::test
