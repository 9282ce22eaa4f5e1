#include "platform/qt/printservice.h"

#include <cups/cups.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <thread>

#include "platform/fileerror.h"
#include "platform/printer.h"

namespace vt {

namespace {

bool envset(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

std::string serverroot() {
    const char* v = std::getenv("CUPS_SERVERROOT");
    return v && *v ? v : "/etc/cups";
}

// Whether a file's lines hold one starting with any of `starts`; `unreadable` when it exists
// but cannot be read.
bool fileholds(const std::string& path, std::initializer_list<const char*> starts,
               bool unreadable) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    std::ifstream in(path);
    if (!in) return unreadable;
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos) continue;
        for (const char* s : starts)
            if (line.compare(at, std::char_traits<char>::length(s), s) == 0) return true;
    }
    return false;
}

// The first word of a "Default" line of an lpoptions file, without its instance ("" for none).
std::string lpoptionsdefault(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, 8, "Default ") != 0) continue;
        const size_t from = line.find_first_not_of(" \t", at + 8);
        if (from == std::string::npos) continue;
        return line.substr(from, line.find_first_of(" \t/", from) - from);
    }
    return "";
}

// The default printer named on this machine for this user, without asking the service ("" when
// none is): PRINTER, LPDEST, then the user's and the machine's lpoptions.
std::string defaultnamed() {
    for (const char* var : {"PRINTER", "LPDEST"})
        if (envset(var)) return std::getenv(var);
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string name = lpoptionsdefault(std::string(home) + "/.cups/lpoptions");
        if (!name.empty()) return name;
    }
    return lpoptionsdefault(serverroot() + "/lpoptions");
}

// A wait on a connection that the cashier cannot stop ends at its bound.
int giveupwaiting(http_t*, void*) { return 0; }

bool ippok() { return cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }

// The library reports each stretch of this many seconds without a byte, so a stop is seen at
// once.
constexpr double kslice = 0.1;
// A call left behind tries to cancel its job this long, this often, until the service answers.
constexpr auto kcancelretry = std::chrono::minutes(10);
constexpr auto kretryevery = std::chrono::seconds(2);

const char* const kcancelled = "The printing was cancelled.";
const char* const kstoppeduncancelled =
    "The printing was stopped, but the print service could not be told to cancel the job.";

// A text as a sentence of a box: ending with its full stop.
std::string sentence(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?')
        text += '.';
    return text;
}

std::string lasterror() { return sentence(cupsLastErrorString()); }

// What is asked of the printer: its name, and its state in full.
const char* const kstatewanted[] = {"printer-name", "printer-state", "printer-state-reasons",
                                    "printer-state-message"};

// The service this machine names: CUPS_SERVER, client.conf, or the local scheduler.
std::string namedserver() {
    cupsSetServer(nullptr);
    const char* server = cupsServer();
    return server ? server : "";
}

std::string textof(ipp_t* response, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* text = a ? ippGetString(a, 0, nullptr) : nullptr;
    return text ? text : "";
}

// A reason of a printer's state in words ("media-empty-error": "paper out"); "" for none.
std::string reasonwords(std::string reason) {
    for (const std::string suffix : {"-error", "-warning", "-report"})
        if (reason.size() > suffix.size() &&
            reason.compare(reason.size() - suffix.size(), suffix.size(), suffix) == 0) {
            reason.erase(reason.size() - suffix.size());
            break;
        }
    static const std::map<std::string, std::string> words = {
        {"none", ""},
        {"media-empty", "paper out"},
        {"media-needed", "paper needed"},
        {"media-low", "paper low"},
        {"media-jam", "paper jam"},
        {"input-tray-missing", "paper tray missing"},
        {"output-area-full", "output tray full"},
        {"output-tray-missing", "output tray missing"},
        {"door-open", "door open"},
        {"cover-open", "cover open"},
        {"interlock-open", "cover open"},
        {"offline", "offline"},
        {"paused", "paused"},
        {"shutdown", "shut down"},
        {"timed-out", "not answering"},
        {"connecting-to-device", "connecting to the printer"},
        {"toner-empty", "toner out"},
        {"toner-low", "toner low"},
        {"marker-supply-empty", "ink or toner out"},
        {"marker-supply-low", "ink or toner low"},
        {"marker-waste-full", "waste container full"},
        {"spool-area-full", "the print service's disk full"},
    };
    if (auto it = words.find(reason); it != words.end()) return it->second;
    // Any other keyword, as words.
    if (reason.rfind("cups-", 0) == 0) reason.erase(0, 5);
    std::replace(reason.begin(), reason.end(), '-', ' ');
    return reason;
}

// A printer's state, its reasons and its message as the service gave them, in words: "The
// printer is stopped: paused, paper out." and the message on a line of its own.
std::string statewords(ipp_t* response) {
    ipp_attribute_t* state = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM);
    if (!state) return "";
    std::string text = "The printer is ";
    switch (ippGetInteger(state, 0)) {
        case IPP_PSTATE_IDLE:
            text += "ready";
            break;
        case IPP_PSTATE_PROCESSING:
            text += "printing";
            break;
        default:
            text += "stopped";
    }
    std::string reasons;
    ipp_attribute_t* r = ippFindAttribute(response, "printer-state-reasons", IPP_TAG_KEYWORD);
    for (int i = 0; r && i < ippGetCount(r); ++i) {
        const char* keyword = ippGetString(r, i, nullptr);
        const std::string words = keyword ? reasonwords(keyword) : "";
        if (!words.empty() && reasons.find(words) == std::string::npos)
            reasons += (reasons.empty() ? "" : ", ") + words;
    }
    text += (reasons.empty() ? "" : ": " + reasons) + ".";
    const std::string message = textof(response, "printer-state-message");
    return message.empty() ? text : text + "\n" + sentence(message);
}

}  // namespace

PrintService::PrintService(double waitseconds) : wait_(waitseconds), server_(namedserver()) {}

PrintService::~PrintService() {
    if (http_) httpClose(http_);
}

bool PrintService::configured() {
    if (envset("CUPS_SERVER") || !defaultnamed().empty()) return true;
    // The server named by client.conf, or the local scheduler's socket when it exists;
    // "localhost" when neither is there.
    const std::string server = namedserver();
    if (!server.empty() && server != "localhost") return true;
    // A scheduler that keeps printers but is not running: its printers are configured, and
    // unreachable. The file is often readable by the scheduler alone: then its being there
    // counts.
    return fileholds(serverroot() + "/printers.conf", {"<Printer ", "<DefaultPrinter "}, true);
}

void printfailure(const std::string& why, bool mayprint) {
    PrintError e(FileError(57, errortext(57)), "");
    e.advice = sentence(why);
    e.mayprint = mayprint;
    throw e;
}

int PrintService::keepwaiting(http_t*, void* service) {
    auto* s = static_cast<PrintService*>(service);
    s->idle_ += kslice;
    return !s->stopped_ && s->idle_ < s->wait_ && Clock::now() < s->deadline_ ? 1 : 0;
}

double PrintService::submitbound(size_t bytes) const {
    // The subscription, the job, the document and its end each answered within the wait, and
    // the document's bytes sent at a megabyte a second at least.
    return 4 * wait_ + static_cast<double>(bytes) / 1e6;
}

void PrintService::begincall(double seconds) {
    deadline_ = Clock::now() +
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

http_t* PrintService::connect(int* stopflag, double seconds) {
    http_t* http = httpConnect2(server_.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                static_cast<int>(std::max(seconds, 0.1) * 1000), stopflag);
    if (http) httpSetTimeout(http, kslice, keepwaiting, this);
    return http;
}

ipp_t* PrintService::ask(ipp_t* request) {
    if (!http_) {
        const double left = std::chrono::duration<double>(deadline_ - Clock::now()).count();
        http_ = connect(&connectstop_, std::min(wait_, left));
    }
    if (!http_) {
        ippDelete(request);
        return nullptr;
    }
    idle_ = 0;
    ipp_t* response = cupsDoRequest(http_, request, "/");
    if (!response) {
        // A connection that gave up in the middle of an answer is not asked again.
        httpClose(http_);
        http_ = nullptr;
    }
    return response;
}

ipp_t* PrintService::request(int operation, int job) const {
    ipp_t* r = ippNewRequest(static_cast<ipp_op_t>(operation));
    char uri[HTTP_MAX_URI];
    if (job > 0) {
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/jobs/%d", job);
        ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    } else {
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                         "/printers/%s", printer_.c_str());
        ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    }
    ippAddString(r, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    return r;
}

void PrintService::checkstopped() const {
    if (stopped_) printfailure(kcancelled);
}

void PrintService::stop() {
    stopped_ = true;
    std::atomic_ref<int>(connectstop_).store(1);
    const std::lock_guard<std::mutex> lock(mutex_);
    woken_.notify_all();
}

std::string PrintService::printerstate() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return state_;
}

bool PrintService::find() {
    checkstopped();
    begincall(findbound());
    http_ = connect(&connectstop_, wait_);
    if (!http_) {
        checkstopped();
        printfailure("The print service (" + server_ + ") cannot be reached.");
    }
    // The printer named here, checked with the service; otherwise the service's default.
    printer_ = defaultnamed();
    ipp_t* asked = printer_.empty() ? ippNewRequest(IPP_OP_CUPS_GET_DEFAULT)
                                    : request(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddStrings(asked, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                  kstatewanted);
    ipp_t* response = ask(asked);
    const ipp_status_t status = cupsLastError();
    const bool answered = response != nullptr;
    const std::string name = textof(response, "printer-name");
    if (answered && ippok()) keepstate(response);
    ippDelete(response);
    if (answered && status == IPP_STATUS_ERROR_NOT_FOUND) {
        // The service has no default printer, and none is named here: nothing is configured.
        if (printer_.empty()) return false;
        printfailure("The printer " + printer_ + " is not known to the print service (" + server_ +
                     ").");
    }
    if (!answered || !ippok() || (printer_.empty() && name.empty())) {
        checkstopped();
        printfailure("The print service (" + server_ + ") did not answer.");
    }
    if (printer_.empty()) printer_ = name;
    return true;
}

void PrintService::subscribe(double seconds) {
    ipp_t* r = request(IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS);
    ippAddString(r, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-pull-method", nullptr, "ippget");
    ippAddString(r, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-events", nullptr,
                 "job-completed");
    ippAddInteger(r, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                  static_cast<int>(seconds) + 1);
    ipp_t* response = ask(r);
    if (response && ippok())
        subscription_ =
            ippGetInteger(ippFindAttribute(response, "notify-subscription-id", IPP_TAG_INTEGER), 0);
    ippDelete(response);
}

void PrintService::unsubscribe() {
    if (subscription_ == 0) return;
    ipp_t* r = request(IPP_OP_CANCEL_SUBSCRIPTION);
    ippAddInteger(r, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id", subscription_);
    subscription_ = 0;
    ippDelete(ask(r));  // otherwise its lease ends it
}

int PrintService::submit(const std::string& title, const std::string& pdf, double follow) {
    checkstopped();
    begincall(submitbound(pdf.size()));
    if (follow > 0) subscribe(follow + findbound());
    if (!http_) http_ = connect(&connectstop_, wait_);
    checkstopped();
    if (!http_) printfailure("The print service (" + server_ + ") did not answer.");
    idle_ = 0;
    const int job = cupsCreateJob(http_, printer_.c_str(), title.c_str(), 0, nullptr);
    if (job <= 0) {
        checkstopped();
        printfailure("The printer " + printer_ + " did not take the job: " + lasterror());
    }
    job_ = job;
    idle_ = 0;
    bool sent = cupsStartDocument(http_, printer_.c_str(), job, title.c_str(), CUPS_FORMAT_PDF,
                                  1) == HTTP_STATUS_CONTINUE;
    if (sent) {
        idle_ = 0;
        sent = cupsWriteRequestData(http_, pdf.data(), pdf.size()) == HTTP_STATUS_CONTINUE;
    }
    // The document is finished also after a failed write, so the connection is ready again.
    idle_ = 0;
    sent = cupsFinishDocument(http_, printer_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE && sent;
    if (!sent) {
        if (stopped_) giveup(job, kcancelled, kstoppeduncancelled);
        const std::string why = "The printer " + printer_ + " did not take the job: " + lasterror();
        giveup(job, why, why + " The print service could not be told to cancel it.");
    }
    return job;
}

void PrintService::awaitcompletion(int job, double seconds) {
    begincall(seconds);
    std::string why;
    for (;;) {
        const JobState s = state(job, why);
        if (s != JobState::Waiting) {
            jobended_ = true;
            unsubscribe();
        }
        switch (s) {
            case JobState::Completed:
                return;
            case JobState::Failed:
                printfailure(why);
            case JobState::Unknown: {
                PrintError e(FileError(57, errortext(57)), "");
                e.advice = why;
                e.unknown = true;
                throw e;
            }
            case JobState::Waiting:
                break;
        }
        if (stopped_) giveup(job, kcancelled, kstoppeduncancelled);
        if (Clock::now() >= deadline_) {
            const int whole = static_cast<int>(seconds);
            const std::string after = std::to_string(whole) + (whole == 1 ? " second" : " seconds");
            giveup(job, why + " It was cancelled after " + after + ".",
                   why + " It was given up on after " + after +
                       ", and the print service could not be told to cancel it.");
        }
        std::unique_lock<std::mutex> lock(mutex_);
        woken_.wait_for(lock, std::chrono::milliseconds(250), [this] { return stopped_.load(); });
    }
}

int PrintService::notified(int job) {
    if (subscription_ == 0) return 0;
    ipp_t* r = request(IPP_OP_GET_NOTIFICATIONS);
    ippAddInteger(r, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-ids", subscription_);
    ippAddInteger(r, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-sequence-numbers", nextevent_);
    ipp_t* response = ask(r);
    if (!response) return 0;
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) subscription_ = 0;  // the service lost it
    // Each event is a group of its own: the job it tells of and the state it reached.
    int eventjob = 0, eventstate = 0, ended = 0;
    auto endevent = [&] {
        if (eventjob == job && eventstate >= IPP_JSTATE_CANCELED && ended == 0) ended = eventstate;
        eventjob = eventstate = 0;
    };
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (ippGetGroupTag(a) != IPP_TAG_EVENT_NOTIFICATION || !name) {
            endevent();
            continue;
        }
        const std::string n = name;
        if (n == "notify-sequence-number")
            nextevent_ = std::max(nextevent_, ippGetInteger(a, 0) + 1);
        else if (n == "notify-job-id")
            eventjob = ippGetInteger(a, 0);
        else if (n == "job-state")
            eventstate = ippGetInteger(a, 0);
    }
    endevent();
    ippDelete(response);
    return ended;
}

PrintService::JobState PrintService::endedas(int jobstate, const std::string& said,
                                             std::string& why) const {
    switch (jobstate) {
        case IPP_JSTATE_COMPLETED:
            return JobState::Completed;
        case IPP_JSTATE_CANCELED:
            why = "The job was cancelled at the printer " + printer_ + ".";
            return JobState::Failed;
        case IPP_JSTATE_ABORTED:
            why = "The printer " + printer_ + " aborted the job" +
                  (said.empty() ? "." : ": " + sentence(said));
            return JobState::Failed;
        default:
            why = "The printer " + printer_ + " did not finish the job" +
                  (said.empty() ? "." : ": " + sentence(said));
            return JobState::Waiting;
    }
}

PrintService::JobState PrintService::state(int job, std::string& why) {
    ipp_t* r = request(IPP_OP_GET_JOB_ATTRIBUTES, job);
    static const char* const wanted[] = {"job-state", "job-printer-state-message"};
    ippAddStrings(r, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  wanted);
    ipp_t* response = ask(r);
    if (!response) {
        // Unknown for now: the caller's bound ends the wait.
        why = "The print service did not say what became of the job.";
        return JobState::Waiting;
    }
    const ipp_status_t status = cupsLastError();
    const bool listed = ippok();
    const int jobstate = ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
    const std::string said = textof(response, "job-printer-state-message");
    const std::string error = lasterror();
    ippDelete(response);
    if (listed && jobstate >= IPP_JSTATE_CANCELED) return endedas(jobstate, said, why);
    // The job's events tell its end also once the service has forgotten it.
    if (const int ended = notified(job))
        return endedas(ended, listed ? said : printermessage_, why);
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        why = "The print service (" + server_ + ") no longer lists job " + std::to_string(job) +
              " and did not say whether the printer " + printer_ + " printed it.";
        return JobState::Unknown;
    }
    if (!listed) {
        why = "The print service did not say what became of the job: " + error;
        return JobState::Waiting;
    }
    askprinterstate();
    return endedas(jobstate, said, why);
}

void PrintService::askprinterstate() {
    ipp_t* r = request(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddStrings(r, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                  kstatewanted);
    ipp_t* response = ask(r);
    if (response && ippok()) keepstate(response);
    ippDelete(response);
}

void PrintService::keepstate(ipp_t* response) {
    printermessage_ = textof(response, "printer-state-message");
    std::string words = statewords(response);
    const std::lock_guard<std::mutex> lock(mutex_);
    state_ = std::move(words);
}

PrintService::Cancel PrintService::cancel(int job) {
    // On a connection of its own: the one in use may have given up in the middle of an answer,
    // and the cashier's Cancel does not stop this one.
    int never = 0;
    http_t* http = connect(&never, wait_);
    if (!http) return Cancel::NoAnswer;
    httpSetTimeout(http, wait_, giveupwaiting, nullptr);  // waits of its own, not the call's
    ipp_t* response = cupsDoRequest(http, request(IPP_OP_CANCEL_JOB, job), "/");
    const Cancel told = !response ? Cancel::NoAnswer : ippok() ? Cancel::Done : Cancel::Refused;
    ippDelete(response);
    httpClose(http);
    if (told == Cancel::Done) jobended_ = true;
    return told;
}

void PrintService::giveup(int job, const std::string& why, const std::string& whyuncancelled) {
    if (cancel(job) == Cancel::Done) printfailure(why);
    printfailure(whyuncancelled, true);
}

void PrintService::leftbehind() {
    const bool bycashier = stopped_;
    stop();
    const int job = job_;
    if (job > 0 && !jobended_)
        printfailure(std::string(bycashier ? "The printing was stopped, but the print service ("
                                           : "The print service (") +
                         server_ + ") stopped answering, so job " + std::to_string(job) +
                         " could not be cancelled yet; the program cancels it when the service "
                         "answers again.",
                     true);
    printfailure(bycashier ? kcancelled : "The print service (" + server_ + ") did not answer.");
}

void PrintService::cancelleftbehind() {
    const int job = job_;
    const auto until = Clock::now() + kcancelretry;
    while (job > 0 && !jobended_ && Clock::now() < until) {
        if (cancel(job) != Cancel::NoAnswer) return;
        std::this_thread::sleep_for(kretryevery);
    }
}

}  // namespace vt
