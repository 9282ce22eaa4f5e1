// Documents handed to a real print service of the test's own: titled jobs, and a refused,
// aborted, unfinished or unanswered job is a print failure that changes nothing.
#include "platform/qt/printservice.h"

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "../betting/betfixture.h"
#include "../names/namesfixture.h"
#include "../payoff/paytest.h"
#include "faults.h"
#include "platform/process.h"
#include "platform/qt/qtview.h"
#include "platform/qt/qtwidgets.h"
#include "printserver.h"
#include "records/records.h"

namespace vt::test {
namespace {

constexpr int kCompleted = 9, kCancelled = 7, kAborted = 8;

// Under ./test the service's programs are installed, so a service that cannot start is a
// failure; elsewhere missing programs skip with a message.
#define NEED_PRINT_SERVICE(server)                                                        \
    do {                                                                                  \
        if (printservicemissing() && !std::getenv("VANTROPE_PRINT_SERVICE_REQUIRED"))     \
            GTEST_SKIP() << "cupsd is not installed (Debian cups-daemon): print service " \
                            "tests skipped";                                              \
        ASSERT_EQ((server).failure(), "") << "the test's print service did not start";    \
    } while (0)

const std::string failedbox = "The printout failed, so nothing was changed.";

// Seconds since `start`.
double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keeps what the printer received as build/screens/<name> for a person to look at.
void keep(const PrintServer& server, const std::string& name) {
    std::ofstream(std::string(VANTROPE_SCREENS_DIR) + "/" + name, std::ios::binary)
        << server.lastoutput();
}

// The names fixture with the program's real printer sink.
class RefundService : public NamesTest {
  protected:
    RefundService() : sink(folder.path()) {
        processsettings();
        ensureqtapp();
        auto flights = sh().flightnames;
        app = std::make_unique<App>(AppEnvironment{folder.path(), &dialogs, &sink});
        sh().flightnames = flights;
        sh().printswitch = "yes";
        sink.servicewait = 2;
        sink.completionwait = 20;
        bettors("1,\"AnyBettor\"\r\n2,\"SMITH-AL\"\r\n");
        players("1,1,\"\",\"SMITH-JOHN\"\r\n");
        bets("Round1", 1, "2,1,1,25\r\n");
    }
    // Clears Round1 flight A, answering the printer question (and, with `cameout`, whether the
    // list came out), and expects the box `after`.
    void clearflight(int printanswer, const std::string& after, int cameout = 0) {
        sh().curround = "Round1";
        sh().curflightnbr = 1;
        sh().curflight = sh().flightnames[1];
        dialogs.answer(vbYes, "Click Yes to clear Round1 Flight FLT-A")
            .answer(printanswer, "Print refunds?");
        if (cameout) dialogs.answer(cameout, "did the Refund List come out whole?");
        dialogs.ok(after);
        clearflightbets(*app);
    }
    // Scratches SMITH-JOHN, and deletes the bettor SMITH-AL, expecting the box `after`.
    void scratch(const std::string& after) {
        Form& f = app->form("frmentries");
        f.show();
        Control& list = f.control("lstentries");
        for (int i = 0; i < list.listcount(); ++i)
            if (list.list(i) == "FLT-A     SMITH-JOHN") list.setlistindex(i);
        dialogs.answer(vbYes, "Scratch FLT-A     SMITH-JOHN").ok(after);
        f.control("cmdscratch").click();
    }
    void deletebettor(const std::string& after) {
        Form& f = app->form("frmbettor");
        f.show();
        Control& list = f.control("cbobettornames");
        for (int i = 0; i < list.listcount(); ++i)
            if (list.list(i) == "SMITH-AL") list.setlistindex(i);
        dialogs.answer(vbYes, "Delete SMITH-AL");
        if (!after.empty()) dialogs.ok(after);  // a deletion that went through says nothing
        f.control("cmddelete").click();
    }
    // Clearing with a print that fails: the box (ending with `last`) names the list within
    // `bound` seconds, and every file is as it was.
    void failstoclear(double bound, const std::string& last = failedbox) {
        failsto([&](const std::string& box) { clearflight(vbYes, box); }, bound, last);
    }
    void failsto(const std::function<void(const std::string&)>& operation, double bound,
                 const std::string& last = failedbox) {
        const auto before = snapshot(folder.path());
        const auto start = std::chrono::steady_clock::now();
        operation(last);
        EXPECT_LT(seconds(start), bound);
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown.back().title, "Refund List");
        const std::string& prompt = dialogs.shown.back().prompt;
        EXPECT_EQ(prompt.rfind(" 57 Device I/O error\r\n", 0), 0u) << prompt;
        EXPECT_EQ(prompt.substr(prompt.size() - std::min(prompt.size(), last.size())), last);
        // Every sentence under the error's line ends with its full stop.
        for (size_t at = prompt.find("\r\n"); at != std::string::npos;) {
            const size_t end = prompt.find("\r\n", at + 2);
            const std::string line = prompt.substr(at + 2, end - at - 2);
            EXPECT_TRUE(!line.empty() && line.back() == '.') << line;
            at = end;
        }
        EXPECT_EQ(snapshot(folder.path()), before);
    }
    QtPrintSink sink;
};

// The window's thread while a document prints, as the cashier sees it: a timer ticking every
// 20 ms (the longest gap between ticks says how long the thread was held up) and the "Printing"
// box; `whilebox` runs at each tick while it is up.
struct WindowWatch {
    WindowWatch() {
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        clock.start();
        timer.start(20);
    }
    void tick() {
        const qint64 now = clock.elapsed();
        if (ticks++ > 0) longest = std::max(longest, now - last);
        last = now;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QProgressDialog*>(w); shown && shown->isVisible()) {
                box = shown;
                boxtitle = qtv::ss(box->windowTitle());
                boxlabel = qtv::ss(box->labelText());
                if (labels.empty() || labels.back() != boxlabel) labels.push_back(boxlabel);
                if (whilebox) whilebox();
                if (cancelwhen && cancelledat < 0 && cancelwhen()) {
                    cancelledat = now;
                    box->findChild<QPushButton*>()->click();
                }
            }
        box = nullptr;
    }
    // Whether the box ever said `text`.
    bool said(const std::string& text) const {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }
    QTimer timer;
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    int ticks = 0;
    QProgressDialog* box = nullptr;   // while whilebox runs
    std::string boxtitle, boxlabel;   // as last seen
    std::vector<std::string> labels;  // each text the box showed
    std::function<void()> whilebox;
    // The box's Cancel is clicked once this holds, noting when.
    std::function<bool()> cancelwhen;
    qint64 cancelledat = -1;
};

// A `whilebox` that makes the service go quiet once it holds the job and the box waits for it to
// finish, noting it in `quiet`.
std::function<void()> silenceonjob(PrintServer& server, bool& quiet, const WindowWatch& watch) {
    return [&server, &quiet, &watch] {
        if (!quiet && watch.boxlabel.find("to finish the") != std::string::npos &&
            !server.jobs().empty()) {
            server.silence();
            quiet = true;
        }
    };
}

const std::string mayprintbox =
    "The printout may still come out: check the printer before printing again. Nothing was "
    "changed.";

TEST_F(RefundService, TheRefundListArrivesAsACompletedTitledJobBeforeTheFlightIsCleared) {
    PrintServer server;
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    clearflight(vbYes, "Round1 Flight FLT-A      Bets Cleared");
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "Refund List");
    EXPECT_EQ(jobs[0].state, kCompleted);
    EXPECT_EQ(server.lastoutput().rfind("%PDF", 0), 0u);
    keep(server, "refund-list-job.pdf");
    EXPECT_EQ(sink.lastoutput, PrintServer::queue);
    EXPECT_FALSE(folder.exists("Round1 1Bets"));
    EXPECT_FALSE(folder.exists("Printouts"));
}

TEST_F(RefundService, ThePrinterQuestionAnsweredNoPrintsNothing) {
    PrintServer server;
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    clearflight(vbNo, "Round1 Flight FLT-A      Bets Cleared");
    EXPECT_TRUE(server.jobs().empty());
    EXPECT_FALSE(folder.exists("Round1 1Bets"));
}

TEST_F(RefundService, AQueueThatRefusesJobsClearsNothing) {
    PrintServer server({.accepting = false});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    failstoclear(5);
    EXPECT_NE(dialogs.shown.back().prompt.find("did not take the job"), std::string::npos)
        << dialogs.shown.back().prompt;
    EXPECT_TRUE(server.jobs().empty());
}

TEST_F(RefundService, APrinterThatAbortsTheJobClearsNothing) {
    PrintServer server({.aborts = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    failstoclear(15);
    EXPECT_NE(dialogs.shown.back().prompt.find("aborted the job"), std::string::npos)
        << dialogs.shown.back().prompt;
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, kAborted);
}

TEST_F(RefundService, AJobThatDoesNotFinishInTimeIsCancelledInTheQueue) {
    PrintServer server({.stopped = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    sink.completionwait = 1.5;
    failstoclear(8);
    server.settle();
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, kCancelled);
}

// While the job is awaited the box says why the printer waits, in words. Keys typed ahead for
// the next bettor leave the wait alone; Escape ends it at once, and the service confirms the
// cancel, so the box may say that nothing printed.
TEST_F(RefundService, TheBoxSaysWhyThePrinterWaitsAndEscapeCancelsTheJob) {
    PrintServer server({.stopped = true,
                        .reasons = {"media-empty-error", "door-open-report"},
                        .message = "Load letter paper in tray 1"});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    WindowWatch watch;
    int typedat = -1;
    watch.whilebox = [&] {
        QWindow* window = watch.box->windowHandle();
        if (typedat < 0 && !server.jobs().empty()) {
            for (char key : std::string("SMITH ")) QTest::keyClick(window, key);
            QTest::keyClick(window, Qt::Key_Return);
            typedat = watch.ticks;
        } else if (typedat >= 0 && watch.ticks == typedat + 10 && watch.cancelledat < 0) {
            EXPECT_FALSE(watch.said("Cancelling"));
            // The box as the cashier sees it, kept for a person to look at.
            watch.box->grab().save(QString(VANTROPE_SCREENS_DIR) + "/printing-box-state.png");
            watch.cancelledat = watch.clock.elapsed();
            QTest::keyClick(window, Qt::Key_Escape);
        }
    };
    failstoclear(10);
    EXPECT_EQ(watch.boxtitle, "Refund List");
    EXPECT_TRUE(
        watch.said("Printing Refund List on vtqueue...\n\nThe printer is stopped: paused, "
                   "paper out, door open.\nLoad letter paper in tray 1."))
        << watch.labels.back();
    ASSERT_GE(watch.cancelledat, 0);
    EXPECT_LT(watch.clock.elapsed() - watch.cancelledat, 1000);
    EXPECT_NE(dialogs.shown.back().prompt.find("The printing was cancelled."), std::string::npos);
    server.settle();
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, kCancelled);
}

// A service that takes the connection and never answers: the "Printing" box is up from the
// printer look-up on, the window's thread keeps running, and the failure comes at the bound.
TEST_F(RefundService, AServiceThatDoesNotAnswerIsAFailureWithinTheBound) {
    if (printservicemissing() && !std::getenv("VANTROPE_PRINT_SERVICE_REQUIRED"))
        GTEST_SKIP() << "cupsd is not installed";
    SilentServer silent;
    ServiceEnvironment env(silent.socket());
    WindowWatch watch;
    // The box as the cashier sees it, kept for a person to look at.
    watch.whilebox = [&] {
        if (QWidget* box = QApplication::activeModalWidget(); box && watch.ticks == 10)
            box->grab().save(QString(VANTROPE_SCREENS_DIR) + "/printing-box.png");
    };
    failstoclear(3 * sink.servicewait + 2);
    EXPECT_NE(dialogs.shown.back().prompt.find("did not answer"), std::string::npos);
    EXPECT_FALSE(folder.exists("Printouts"));
    EXPECT_EQ(watch.boxtitle, "Refund List");
    EXPECT_GT(watch.ticks * 20, sink.servicewait * 1000 / 2);
    EXPECT_LT(watch.longest, 1000);
}

// Cancel during the look-up of a service that never answers ends the wait, not the 30 s bound,
// within a second; no job was made, so nothing can print.
TEST_F(RefundService, CancelWhileAServiceDoesNotAnswerEndsTheWait) {
    if (printservicemissing() && !std::getenv("VANTROPE_PRINT_SERVICE_REQUIRED"))
        GTEST_SKIP() << "cupsd is not installed";
    SilentServer silent;
    ServiceEnvironment env(silent.socket());
    sink.servicewait = 30;
    WindowWatch watch;
    watch.cancelwhen = [] { return true; };
    failstoclear(5);
    ASSERT_GE(watch.cancelledat, 0);
    EXPECT_LT(watch.clock.elapsed() - watch.cancelledat, 1500);
    EXPECT_NE(dialogs.shown.back().prompt.find("The printing was cancelled."), std::string::npos);
    // Meanwhile the box stayed up, saying so.
    EXPECT_EQ(watch.boxlabel, "Cancelling the printing...");
}

// The service is killed while the printer works on the job: the job cannot be cancelled any
// more, so the box says the printout may still come out (and it does), and nothing is cleared.
TEST_F(RefundService, AServiceKilledWhileTheJobPrintsSaysThePrintoutMayStillComeOut) {
    PrintServer server({.slow = 6});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    sink.completionwait = 4;
    WindowWatch watch;
    watch.whilebox = [&] {
        if (server.printing()) server.crash();
    };
    failstoclear(sink.completionwait + 3, mayprintbox);
    EXPECT_NE(dialogs.shown.back().prompt.find("could not be told to cancel"), std::string::npos)
        << dialogs.shown.back().prompt;
    EXPECT_LT(watch.longest, 1000);
    for (int i = 0; i < 100 && server.lastoutput().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.lastoutput().rfind("%PDF", 0), 0u);
}

// A service that forgets finished jobs at once: each refund list counts once its job completed,
// known from the printer's job events, and its operation goes through at the first try.
TEST_F(RefundService, EachRefundListCountsAtOnceWhereTheServiceKeepsNoJobHistory) {
    PrintServer server({.nohistory = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    players("1,1,\"\",\"SMITH-JOHN\"\r\n2,1,\"\",\"ADAMS-PAT\"\r\n");
    bets("Round2", 1, "2,1,2,5\r\n2,2,1,7\r\n");
    const std::vector<std::pair<std::string, std::function<void()>>> operations = {
        {"clearing", [&] { clearflight(vbYes, "Round1 Flight FLT-A      Bets Cleared"); }},
        {"scratch", [&] { scratch("FLT-A     SMITH-JOHN Scratched"); }},
        {"bettor delete", [&] { deletebettor(""); }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        const auto before = snapshot(folder.path());
        const auto start = std::chrono::steady_clock::now();
        operation();
        EXPECT_LT(seconds(start), 5);
        EXPECT_NE(snapshot(folder.path()), before);
        EXPECT_EQ(server.lastoutput().rfind("%PDF", 0), 0u);
        EXPECT_TRUE(server.jobs().empty());  // forgotten as soon as it completed
    }
    EXPECT_FALSE(dialogs.saw("57 Device I/O error"));
    EXPECT_EQ(betsfile("Round2", 1), "");
    EXPECT_EQ(dialogs.pending(), 0u);
}

// Where the job vanishes from a service that keeps no history and lets no one follow its events,
// the service cannot say whether the list printed: the cashier is asked, and only a list that
// came out counts.
TEST_F(RefundService, AJobTheServiceLostTrackOfIsTheCashiersToJudge) {
    PrintServer server({.stopped = true, .nohistory = true, .nosubscriptions = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    WindowWatch watch;
    watch.whilebox = [&] {
        if (!server.jobs().empty()) server.purge();
    };
    failsto([&](const std::string& box) { clearflight(vbYes, box, vbNo); }, 5);
    const auto& question = dialogs.shown[dialogs.shown.size() - 2];
    EXPECT_EQ(question.title, "Refund List");
    EXPECT_NE(question.prompt.find("no longer lists job 1"), std::string::npos) << question.prompt;
    EXPECT_NE(dialogs.shown.back().prompt.find("The Refund List did not come out."),
              std::string::npos);
    clearflight(vbYes, "Round1 Flight FLT-A      Bets Cleared", vbYes);
    EXPECT_FALSE(folder.exists("Round1 1Bets"));
}

// The service's host goes quiet while the job is awaited: the wait ends at its bound, the box
// says the list may still come out, and once the service answers again the job is cancelled.
TEST_F(RefundService, AServiceThatGoesQuietMidWaitKeepsTheBoundAndTheJobIsCancelledLater) {
    PrintServer server({.stopped = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    sink.servicewait = 1;
    sink.completionwait = 2;
    bool quiet = false;
    WindowWatch watch;
    watch.whilebox = silenceonjob(server, quiet, watch);
    failstoclear(sink.completionwait + 2, mayprintbox);
    EXPECT_TRUE(quiet);
    EXPECT_LT(watch.longest, 1000);
    EXPECT_NE(dialogs.shown.back().prompt.find("cancels it when the service answers again"),
              std::string::npos)
        << dialogs.shown.back().prompt;
    server.wake();
    server.settle();
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, kCancelled);
}

// Cancel while the service is quiet ends the wait within a second, whatever the service does.
TEST_F(RefundService, CancelWhileTheServiceIsQuietMidWaitEndsWithinASecond) {
    PrintServer server({.stopped = true, .nohistory = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    sink.completionwait = 60;
    bool quiet = false;
    WindowWatch watch;
    watch.whilebox = silenceonjob(server, quiet, watch);
    watch.cancelwhen = [&] { return quiet; };
    failstoclear(10, mayprintbox);
    ASSERT_GE(watch.cancelledat, 0);
    EXPECT_LT(watch.clock.elapsed() - watch.cancelledat, 1500);
    server.wake();
    server.settle();
    EXPECT_TRUE(server.jobs().empty());  // cancelled, and forgotten
    EXPECT_TRUE(server.lastoutput().empty());
}

TEST_F(RefundService, AConfiguredServiceThatIsNotRunningIsAFailureNotAPdf) {
    TempFolder gone;
    ServiceEnvironment env(gone.path() + "/cups.sock");
    failstoclear(5);
    EXPECT_NE(dialogs.shown.back().prompt.find("cannot be reached"), std::string::npos)
        << dialogs.shown.back().prompt;
    EXPECT_FALSE(folder.exists("Printouts"));
}

TEST_F(RefundService, AServiceWithNoPrinterLeavesThePdfInPrintouts) {
    PrintServer server({.none = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    clearflight(vbYes, "Round1 Flight FLT-A      Bets Cleared");
    EXPECT_EQ(sink.lastoutput.rfind(folder.path() + "/Printouts/", 0), 0u) << sink.lastoutput;
    EXPECT_FALSE(folder.exists("Round1 1Bets"));
}

// The betting screen with the program's real printer sink.
class ReceiptService : public BetTest {
  protected:
    ReceiptService() : sink(folder.path()) {
        processsettings();
        ensureqtapp();
        app = std::make_unique<App>(AppEnvironment{folder.path(), &dialogs, &sink});
        betsettings(sh());
        sh().banner1 = sh().banner = "SPRING OPEN ROUND 1";
        sh().printswitch = "yes";
        sink.servicewait = 2;
    }
    void pay() {
        open();
        tick(3);
        pickbettor("SMITH-BOB");
        place(7, "cmdwin", {3});
        c("cmdpay").click();
    }
    QtPrintSink sink;
};

TEST_F(ReceiptService, TheReceiptArrivesAsATitledJob) {
    PrintServer server;
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    pay();
    EXPECT_EQ(c("cmdpay").caption(), "  PAID  $2.00");
    server.settle();
    const auto jobs = server.jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "Bet Receipt");
    EXPECT_EQ(jobs[0].state, kCompleted);
    EXPECT_EQ(server.lastoutput().rfind("%PDF", 0), 0u);
    keep(server, "receipt-job.pdf");
}

TEST_F(ReceiptService, AReceiptTheQueueRefusesIsToldAndThePaymentStands) {
    PrintServer server({.accepting = false});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    dialogs.ok("The printout failed.");
    pay();
    EXPECT_EQ(dialogs.shown.back().title, "Bet Receipt");
    EXPECT_EQ(betsfile(3), "12,7,1,2\r\n");
    EXPECT_TRUE(server.jobs().empty());
    EXPECT_FALSE(folder.exists("Printouts"));
}

// A service gone quiet before the receipt: the failure comes within the bound of finding the
// printer and the payment stands; the next PAY, once the service answers, prints that receipt and
// pays nothing more.
TEST_F(ReceiptService, AReceiptThatFailedWhileTheServiceWasQuietPrintsOnTheNextPay) {
    PrintServer server({.nohistory = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    sink.servicewait = 1;
    server.silence();
    dialogs.ok("did not answer");
    const auto start = std::chrono::steady_clock::now();
    pay();
    EXPECT_LT(seconds(start), 2 * sink.servicewait + 1.5);
    EXPECT_EQ(dialogs.shown.back().title, "Bet Receipt");
    const auto paid = snapshot(folder.path());
    EXPECT_EQ(betsfile(3), "12,7,1,2\r\n");
    server.wake();
    c("cmdpay").click();
    EXPECT_EQ(c("cmdpay").caption(), "  PAID  $2.00");
    EXPECT_EQ(snapshot(folder.path()), paid);
    for (int i = 0; i < 100 && server.lastoutput().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.lastoutput().rfind("%PDF", 0), 0u);
    EXPECT_EQ(dialogs.pending(), 0u);
}

// The payoff screen with the program's real printer sink, a dead heat calculated.
class SheetsService : public PayTest {
  protected:
    SheetsService() : sink(folder.path()) {
        processsettings();
        ensureqtapp();
        const Shared kept = sh();
        app = std::make_unique<App>(AppEnvironment{folder.path(), &dialogs, &sink});
        sh().flightnames = kept.flightnames;
        sh().roundlabels = kept.roundlabels;
        sh().banner1 = kept.banner1;
        sh().printswitch = "yes";
        sink.servicewait = 1;
        sink.completionwait = 2;
        app->results.open(app->files(), "C:\\Vantrope\\Results");
        calcdeadheat();
    }
    // Prints every sheet; the time it took.
    double printsheets() {
        const auto start = std::chrono::steady_clock::now();
        ctl("cmbbn").setlistindex(0);
        return seconds(start);
    }
    QtPrintSink sink;
};

TEST_F(SheetsService, SheetsCountOnceCompletedWhereTheServiceKeepsNoJobHistory) {
    PrintServer server({.nohistory = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    EXPECT_LT(printsheets(), 5);
    const std::string results = folder.read("Results");
    EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 6);  // two sheets of three lines
    EXPECT_TRUE(server.jobs().empty());
    EXPECT_EQ(server.lastoutput().rfind("%PDF", 0), 0u);
}

// The service goes quiet while the sheets are awaited: the wait ends at its bound, and no Results
// record is written for sheets that may not have printed.
TEST_F(SheetsService, SheetsAwaitedWhileTheServiceGoesQuietWriteNoResults) {
    PrintServer server({.stopped = true});
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    bool quiet = false;
    WindowWatch watch;
    watch.whilebox = silenceonjob(server, quiet, watch);
    const auto before = snapshot(folder.path());
    dialogs.ok(mayprintbox);
    // The bound with room for a loaded machine: without it the wait ran on for half a minute.
    EXPECT_LT(printsheets(), sink.completionwait + 4);
    EXPECT_TRUE(quiet);
    EXPECT_EQ(dialogs.shown.back().title, "Payoff Sheets");
    EXPECT_EQ(snapshot(folder.path()), before);
    server.wake();
    server.settle();
    ASSERT_EQ(server.jobs().size(), 1u);
    EXPECT_EQ(server.jobs()[0].state, kCancelled);
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// Whether a printer is configured is told without asking the service.
TEST(PrintServiceConfigured, APrinterListOrANamedDefaultCountsAServiceNamedOrNot) {
    TempFolder root;
    ServiceEnvironment env("unused");
    ::unsetenv("CUPS_SERVER");
    ::setenv("CUPS_SERVERROOT", root.path().c_str(), 1);
    // With no local scheduler's socket, nothing here names a printer.
    const bool localsocket = ::access("/run/cups/cups.sock", F_OK) == 0;
    if (!localsocket) {
        EXPECT_FALSE(PrintService::configured());
    }
    // A scheduler that keeps a printer, though it is not running.
    root.write("printers.conf", "<DefaultPrinter office>\nState Idle\n</DefaultPrinter>\n");
    EXPECT_TRUE(PrintService::configured());
    root.write("printers.conf", "# no printers\n");
    if (!localsocket) {
        EXPECT_FALSE(PrintService::configured());
    }
    // A default named in the machine's lpoptions.
    root.write("lpoptions", "Default office/duplex sides=two-sided-long-edge\n");
    EXPECT_TRUE(PrintService::configured());
}

TEST_F(RefundService, ADefaultPrinterNamedHereThatTheServiceLacksIsAFailure) {
    PrintServer server;
    NEED_PRINT_SERVICE(server);
    ServiceEnvironment env(server.socket());
    ::setenv("PRINTER", "office", 1);
    failstoclear(5);
    EXPECT_NE(dialogs.shown.back().prompt.find("The printer office is not known"),
              std::string::npos)
        << dialogs.shown.back().prompt;
    EXPECT_TRUE(server.jobs().empty());
}

}  // namespace
}  // namespace vt::test
