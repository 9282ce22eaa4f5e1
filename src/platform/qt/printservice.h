#pragma once
// The machine's print service, asked through its own library: which printer documents go to,
// handing a document over as a titled job, and what became of that job. Every wait on the
// service is bounded, and the cashier can stop it at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

typedef struct _http_s http_t;
typedef struct _ipp_s ipp_t;

namespace vt {

// A document that did not print: 57 Device I/O error, with `why` on the box's next line;
// `mayprint` when its job was given up on but could not be cancelled.
[[noreturn]] void printfailure(const std::string& why, bool mayprint = false);

// The calls run on one thread at a time (a worker, so the window's thread is never held up);
// stop(), printerstate() and leftbehind() may come from any thread. A call the window stops
// waiting for is left to end on its own thread: the service is shared with it.
class PrintService {
  public:
    explicit PrintService(double waitseconds);
    ~PrintService();
    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;

    // Whether a printer is configured on this machine, without asking the service: the service
    // is named (CUPS_SERVER, a client.conf ServerName), its local socket exists, a default
    // printer is named (PRINTER, LPDEST, lpoptions) or the scheduler keeps printers.
    static bool configured();
    // Finds the default printer: false when the service answers that it has none (nothing is
    // configured after all). Throws FileError when the service cannot be reached or does not
    // answer in time, or when the printer named as the default is not there.
    bool find();
    const std::string& printer() const { return printer_; }
    // Hands a PDF over as one job titled `title`: its job number once the service accepted it;
    // FileError when it refused it (the job it made is cancelled). With `follow` (seconds, the
    // wait to come) the printer's job events are subscribed to first, so that what became of the
    // job is known also from a service that forgets finished jobs.
    int submit(const std::string& title, const std::string& pdf, double follow = 0);
    // Waits until the job has completed, at most `seconds`. A job that failed is a print failure;
    // one that did not complete in time, or whose wait was stopped, is cancelled and a print
    // failure; one the service no longer knows without having said what became of it is a
    // PrintError saying `unknown`.
    void awaitcompletion(int job, double seconds);
    // The longest find() and submit() take, a service that stops answering included.
    double findbound() const { return 2 * wait_; }
    double submitbound(size_t bytes) const;

    // Ends the wait under way at once and refuses every later one, as cancelled by the cashier.
    void stop();
    // The printer's state and its reasons as the service last gave them, in words ("" before it
    // did).
    std::string printerstate() const;
    // The failure of a call the window stopped waiting for (past its bound, or a second after
    // stop()): the printout may still come out when the call had made a job. The call, left to
    // end on its thread, then cancels that job once the service answers (cancelleftbehind).
    [[noreturn]] void leftbehind();
    // Called on the call's thread when it was left behind.
    void cancelleftbehind();

  private:
    enum class JobState { Waiting, Completed, Failed, Unknown };
    // What became of a job; `why` says what went wrong for a failed one.
    JobState state(int job, std::string& why);
    // The state a job ended in as the subscription's events tell it (0: they tell nothing).
    int notified(int job);
    // What a job's state means, `said` being what the printer said of it.
    JobState endedas(int jobstate, const std::string& said, std::string& why) const;
    // Asks the printer's state and keeps it.
    void askprinterstate();
    // Keeps the printer's state from an answer, in words and its message.
    void keepstate(ipp_t* response);
    // Subscribes to the printer's job events for `seconds`; nothing when the service refuses.
    void subscribe(double seconds);
    void unsubscribe();
    // Cancels a job: whether the service confirmed it, refused it or did not answer.
    enum class Cancel { Done, Refused, NoAnswer };
    Cancel cancel(int job);
    // Cancels the job and fails with `why`; `whyuncancelled` when the service could not be told,
    // as a failure that may still print.
    [[noreturn]] void giveup(int job, const std::string& why, const std::string& whyuncancelled);
    // Fails as cancelled when stop() came.
    void checkstopped() const;
    // A call starts: its requests end by `seconds` from now.
    void begincall(double seconds);
    // One request on the connection (made afresh after one that failed); its answer or null.
    ipp_t* ask(ipp_t* request);
    // A request to the printer or a job with the usual operation attributes.
    ipp_t* request(int operation, int job = 0) const;
    http_t* connect(int* stopflag, double seconds);
    static int keepwaiting(http_t*, void* service);

    using Clock = std::chrono::steady_clock;
    double wait_;
    double idle_ = 0;  // seconds of the answer awaited now that passed without a byte
    Clock::time_point deadline_;
    http_t* http_ = nullptr;
    const std::string server_;
    std::string printer_;
    int subscription_ = 0;        // the job events subscribed to (0: none)
    int nextevent_ = 1;           // the sequence number of the next event to fetch
    std::string printermessage_;  // what the printer last said of itself
    std::atomic<int> job_{0};
    std::atomic<bool> jobended_{false};  // completed, failed or cancelled: nothing left to stop
    std::atomic<bool> stopped_{false};
    int connectstop_ = 0;  // the library's "cancel" flag while it connects
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    std::string state_;  // the printer's state in words, under mutex_
};

}  // namespace vt
