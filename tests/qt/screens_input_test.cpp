// The program's own screens driven through their windows: where a handler gives a control the
// focus, typing goes there; a screen opens ready for typing; lists hold no pick the cashier did
// not make; the program's end ends the event loop.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <cstdlib>

#include "platform/qt/qtview.h"
#include "realinput.h"
#include "testapp.h"

namespace vt::test {
namespace {

class ScreenInput : public AppTest {
  protected:
    ScreenInput() {
        ensureqtapp();
        QtView::of(*app);
        dialogs.answer(vbNo, "printer");
        app->start();
        app->form("frminit").control("cmdok").click();
        folder.write("Bettors", "1,\"AnyBettor\"\r\n2,\"SMITH-JOHN\"\r\n3,\"JONES-MARY\"\r\n");
        // Put in place by hand: no identity file tells of it.
        for (const char* ids : {".Bettors.ids", ".Bettorsbackup.ids"})
            std::filesystem::remove(folder.file(ids));
    }
    // Opens a screen from the menu as the cashier does and returns its window.
    QWidget* open(const char* button, const char* form) {
        app->form("frmmenu").control(button).click();
        QWidget* win = QtView::of(*app).window(form);
        if (win) input = std::make_unique<RealInput>(win);
        return win;
    }
    template <class W>
    W* widget(QWidget* win, const char* name) {
        return win->findChild<W*>(name);
    }
    // The control whose widget (or a part of it) has the focus.
    static std::string focusedname(QWidget* win) {
        for (QWidget* w = QApplication::focusWidget(); w && w != win; w = w->parentWidget())
            if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
                return w->objectName().toStdString();
        return "";
    }
    // Tab until the control has the focus.
    void tabto(QWidget* win, const std::string& name) {
        for (int i = 0; i < 80 && focusedname(win) != name; ++i) input->key(Qt::Key_Tab);
        ASSERT_EQ(focusedname(win), name);
    }
    std::unique_ptr<RealInput> input;
};

TEST_F(ScreenInput, MemberNamesLeaveTheTypingInTheNameBox) {
    QWidget* win = open("cmdenterhorses", "frmentries");
    ASSERT_NE(win, nullptr);
    Form& f = app->form("frmentries");
    auto* box = widget<QLineEdit>(win, "txtentryname");
    auto* members = widget<QListWidget>(win, "lstmembers");
    ASSERT_TRUE(box && members);
    EXPECT_EQ(win->focusWidget(), box);  // the screen opens ready for a name
    f.control("cmbflt").setlistindex(0);
    auto member = [&](const char* name) {
        auto found = members->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        input->clickitem(members, members->indexFromItem(found.front()));
    };
    member("SMITH-JOHN");
    member("JONES-MARY");
    EXPECT_EQ(box->text(), "SMITH-JONES-");
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->cursorPosition(), 12);
    input->key(Qt::Key_Backspace);
    input->type("X");
    EXPECT_EQ(f.control("txtentryname").text(), "SMITH-JONESX");
    dialogs.ok("SMITH-JONESX added");
    input->key(Qt::Key_Return);
    EXPECT_NE(folder.read("Players").find("\"SMITH-JONESX\""), std::string::npos);
    // The emptied box keeps the focus for the next name.
    EXPECT_EQ(QApplication::focusWidget(), box);
    input->type("a");
    EXPECT_EQ(f.control("txtentryname").text(), "a");
    // The same member clicked twice adds it twice.
    input->key(Qt::Key_Backspace);
    member("SMITH-JOHN");
    member("SMITH-JOHN");
    EXPECT_EQ(box->text(), "SMITH-SMITH-");
}

// The left edge of the second run of ink in a strip of the image (the first that follows a
// gap wider than `gap` pixels), or -1.
int secondword(const QImage& img, QRect strip, int gap) {
    QRgb back = img.pixel(strip.right(), strip.top());
    int lastink = -1;
    for (int x = strip.left(); x <= strip.right(); ++x) {
        bool ink = false;
        for (int y = strip.top(); y <= strip.bottom() && !ink; ++y)
            ink = qGray(img.pixel(x, y)) < qGray(back) - 80;
        if (!ink) continue;
        if (lastink >= 0 && x - lastink > gap) return x;
        lastink = x;
    }
    return -1;
}

TEST_F(ScreenInput, ThePlayerTitleStandsOverTheNames) {
    folder.write("Players", "1,1,\"\",\"NICKLAUS-JACK\"\r\n");
    QWidget* win = open("cmdenterhorses", "frmentries");
    ASSERT_NE(win, nullptr);
    auto* title = widget<QWidget>(win, "lblentries");
    auto* list = widget<QListWidget>(win, "lstentries");
    ASSERT_TRUE(title && list && list->count() == 1);
    QImage img = win->grab().toImage();
    QRect head(title->mapTo(win, QPoint(0, 0)), title->size());
    QRect row = list->visualItemRect(list->item(0));
    row.moveTopLeft(list->viewport()->mapTo(win, row.topLeft()));
    int names = secondword(img, row, 12);
    ASSERT_GT(names, 0);
    EXPECT_NEAR(secondword(img, head, 12), names, 2);
}

TEST_F(ScreenInput, TheBettorScreenOpensWithTheFocusInItsNameBox) {
    QWidget* win = open("cmdenterbettors", "frmbettor");
    ASSERT_NE(win, nullptr);
    auto* box = widget<QLineEdit>(win, "txtbettorname");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), box);
    dialogs.ok("DOE-JANE added");
    input->type("doe-jane");
    input->key(Qt::Key_Return);
    EXPECT_NE(folder.read("Bettors").find("\"DOE-JANE\""), std::string::npos);
}

// A bettor typed with Return while a Bets file holds a bad line: the box that tells of it runs
// the event loop, and what the bettor box does of the Return then runs no second listing inside
// the first one, so the bettor's bet is listed and counted once.
TEST_F(ScreenInput, NoHandlerRunsInsideAnotherWhileItsBoxIsOpen) {
    folder.write("Players", "1,1,\"\",\"HOGAN\"\r\n");
    for (const char* f : {"Round1 1Bets", "Round1 1Betsbackup"})
        folder.write(f, "2,1,1,5\r\n2,1,1,abc\r\n");
    dialogs.allow("Type mismatch");
    dialogs.whileopen = [] {
        // A modal window takes the focus from the form and the event loop runs, as with a box.
        QWidget box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        (void)QTest::qWaitForWindowActive(&box);
        QApplication::processEvents();
    };
    QWidget* win = open("cmdbet", "frmbet");
    ASSERT_NE(win, nullptr);
    auto* bettor = widget<QComboBox>(win, "cbobettor");
    ASSERT_NE(bettor, nullptr);
    input->click(bettor->lineEdit());
    size_t before = dialogs.shown.size();
    input->type("smith-john");
    input->key(Qt::Key_Return);
    QApplication::processEvents();
    Form& f = app->form("frmbet");
    EXPECT_EQ(f.control("lstbetsprior").listcount(), 1);
    EXPECT_EQ(f.control("txttotalprior").text(), "$5.00");
    EXPECT_EQ(dialogs.shown.size(), before + 1);
}

TEST_F(ScreenInput, PlacingABetLeavesNoPriorBetPicked) {
    folder.write("Players", "1,1,\"\",\"HOGAN\"\r\n");
    folder.write("Round1 1Bets", "2,1,1,5\r\n");
    folder.write("Round1 1Betsbackup", "2,1,1,5\r\n");
    QWidget* win = open("cmdbet", "frmbet");
    ASSERT_NE(win, nullptr);
    Form& f = app->form("frmbet");
    Control& cbo = f.control("cbobettor");
    cbo.setlistindex(cbo.findbydata(2));
    f.control("Check1", 0).click();
    auto* board = widget<QListWidget>(win, "lstentries");
    ASSERT_GT(board->count(), 0);
    input->clickitem(board, board->model()->index(0, 0));
    input->click(widget<QPushButton>(win, "cmdwin"));
    input->click(widget<QPushButton>(win, "cmdbamount(3)"));
    input->click(widget<QPushButton>(win, "cmddone"));
    EXPECT_EQ(folder.read("Round1 1Bets"), "2,1,1,5\r\n2,1,1,2\r\n");
    auto* prior = widget<QListWidget>(win, "lstbetsprior");
    ASSERT_EQ(prior->count(), 3);
    EXPECT_EQ(f.control("lstbetsprior").listindex(), -1);
    EXPECT_TRUE(prior->selectedItems().isEmpty());
    // Tabbing into the list picks nothing either; a click does.
    prior->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.control("lstbetsprior").listindex(), -1);
    EXPECT_TRUE(prior->selectedItems().isEmpty());
    input->clickitem(prior, prior->model()->index(0, 0));
    EXPECT_EQ(f.control("lstbetsprior").listindex(), 0);
}

// A plain bet taken with the keyboard alone, as a busy table takes it. The bettor: the first
// letters of the name, Down, Enter; the focus goes on to the board, where the first letters of a
// player pick him; Tab to WIN and Enter; the focus goes on to the amounts: the arrows to $2 and
// Enter; Tab to PLACE and Enter. The focus is back on the board, so the Enter that slips after
// it pays nothing. Tab to PAY and Enter, and the bettor box has the focus for the next bettor.
// About fifteen keys besides the letters; Tab passes the prompts and the read-only boxes by.
TEST_F(ScreenInput, APlainBetTakesAboutFifteenKeysAndEnterTwiceNeverPays) {
    folder.write("Players", "1,1,\"\",\"NICKLAUS-JACK\"\r\n2,1,\"\",\"PALMER-ARNOLD\"\r\n");
    QWidget* win = open("cmdbet", "frmbet");
    ASSERT_NE(win, nullptr);
    Form& f = app->form("frmbet");
    input->click(widget<QCheckBox>(win, "Check1(0)"));  // the flights are ticked once a visit
    input->click(widget<QComboBox>(win, "cbobettor")->lineEdit());
    int keys = 0;
    auto press = [&](Qt::Key k) {
        ++keys;
        input->key(k);
        if (k != Qt::Key_Tab) return;
        const std::string n = focusedname(win);
        const size_t at = n.find('(');
        const int index = at == std::string::npos ? -1 : std::stoi(n.substr(at + 1));
        EXPECT_TRUE(f.control(n.substr(0, at), index).takestab()) << n;
    };
    input->type("smi");
    press(Qt::Key_Down);
    EXPECT_EQ(f.control("cbobettor").text(), "SMITH-JOHN");
    EXPECT_EQ(f.control("txtbettor").text(), "");  // shown, not taken yet
    press(Qt::Key_Return);
    EXPECT_EQ(f.control("txtbettor").text(), "SMITH-JOHN");
    EXPECT_EQ(focusedname(win), "lstentries");
    input->type("pal");
    EXPECT_NE(f.control("txthorse").text().find("PALMER-ARNOLD"), std::string::npos);
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedname(win), "cmdwin");
    press(Qt::Key_Return);
    EXPECT_EQ(f.control("txtwps").text(), "W");
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_EQ(f.control("txtamount").text(), "2");
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedname(win), "cmddone");
    press(Qt::Key_Return);
    EXPECT_EQ(folder.read("Round1 1Bets"), "2,2,1,2\r\n");
    EXPECT_EQ(focusedname(win), "lstentries");
    press(Qt::Key_Return);  // the commonest slip
    EXPECT_EQ(f.control("cmdpay").caption(), " or Click when $2.00 Paid");
    EXPECT_EQ(f.control("txtbettor").text(), "SMITH-JOHN");
    for (int i = 0; i < 3; ++i) press(Qt::Key_Tab);
    EXPECT_EQ(focusedname(win), "cmdpay");
    press(Qt::Key_Return);
    EXPECT_EQ(f.control("cmdpay").caption(), "  PAID  $2.00");
    EXPECT_EQ(focusedname(win), "cbobettor");
    input->type("d");
    EXPECT_EQ(f.control("cbobettor").text(), "d");
    EXPECT_LE(keys, 15);
}

// A dead heat for first keyed by arrows alone: each box walked to its value and left with Tab.
// The values passed on the way (the "1" and "2" before a "3", the entries above the one wanted,
// one of them already a finisher) are never counted nor refused; the payoffs are those of the
// finish 1, 1, 3 to the cent. After CALCULATE the focus is on the winners, so a second Enter
// pays nobody; CLEAR ALL WINNERS leaves every box without a row, so Down takes the first.
TEST_F(ScreenInput, ATieKeyedByArrowsCountsOnlyTheValuesLeftChosen) {
    folder.write("Players",
                 "1,1,\"\",\"ALPHA\"\r\n2,1,\"\",\"BRAVO\"\r\n3,1,\"\",\"CHARLIE\"\r\n4,1,\"\","
                 "\"DELTA\"\r\n");
    folder.write("Bettors",
                 "1,\"AnyBettor\"\r\n2,\"ADAMS-ANN\"\r\n3,\"BAKER-BOB\"\r\n4,\"COLE-CY\"\r\n");
    const std::string bets =
        "2,1,1,30\r\n3,2,1,10\r\n4,4,1,60\r\n2,1,2,10\r\n3,2,2,10\r\n4,4,2,20\r\n2,1,3,5\r\n3,2,"
        "3,5\r\n3,3,3,5\r\n4,4,3,15\r\n";
    folder.write("Round1 1Bets", bets);
    folder.write("Round1 1Betsbackup", bets);
    QWidget* win = open("cmdpay", "frmpay");
    ASSERT_NE(win, nullptr);
    Form& f = app->form("frmpay");
    EXPECT_EQ(focusedname(win), "optflight(1)");
    input->key(Qt::Key_Space);
    input->key(Qt::Key_Tab);
    input->key(Qt::Key_A, Qt::ControlModifier);
    input->type("10");
    tabto(win, "cmbpos(0)");
    const std::vector<int> downs{1, 1, 1, 2, 3, 3};  // 1 ALPHA, 1 BRAVO, 3 CHARLIE
    for (int n : downs) {
        for (int i = 0; i < n; ++i) input->key(Qt::Key_Down);
        input->key(Qt::Key_Tab);
    }
    EXPECT_EQ(sh().npos1, 2);
    EXPECT_EQ(sh().npos2, 0);
    EXPECT_EQ(sh().npos3, 1);
    EXPECT_EQ(sh().nextpos, 3);
    tabto(win, "cmdcalc");
    // On the cashier's screen the winners list the focus goes to stands in view already: the
    // form does not jump to it.
    auto* area = win->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const QPoint scrolled = area->widget()->pos();
    input->key(Qt::Key_Return);
    if (const char* screen = std::getenv("VANTROPE_TEST_SCREEN");
        screen && std::string(screen) == "1024x768") {
        EXPECT_EQ(area->widget()->pos(), scrolled);
    }
    std::vector<std::string> pays;
    for (int b : {0, 1, 10, 11, 20, 21, 22}) pays.push_back(f.control("txtpay", b).text());
    // WIN as the model's own dead-heat case has it; PLACE and SHOW split evenly.
    EXPECT_EQ(pays, (std::vector<std::string>{"$3.60", "$7.20", "$3.60", "$3.60", "$3.60", "$3.60",
                                              "$3.60"}));
    EXPECT_EQ(focusedname(win), "lstwinners");
    input->key(Qt::Key_Return);
    EXPECT_FALSE(f.control("txtwinnername").visible());
    input->click(widget<QPushButton>(win, "cmdclear"));
    EXPECT_EQ(focusedname(win), "cmbpos(0)");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.control("cmbpos", i).listindex(), -1);
    input->key(Qt::Key_Down);
    EXPECT_EQ(f.control("cmbpos", 0).text(), "1");
}

// The note that tells where a printout went covers no control and makes nothing scroll (the
// window keeps its size): it stands at the foot of a form that leaves a strip free there when the
// whole form is in view (the betting screen), and otherwise in the window's title (the payoff
// screen, whose instructions reach its foot, or a window that shows part of its form). Run at
// 1024 x 768 too, where a form takes the whole screen.
TEST_F(ScreenInput, ThePrintoutNoteCoversNoControlAndMakesNothingScroll) {
    const std::string told = "Printed to " + folder.path() + "/Printouts/Bet Receipt-1.pdf";
    for (const char* form : {"frmbet", "frmpay"}) {
        SCOPED_TRACE(form);
        QWidget* win = open(form == std::string("frmbet") ? "cmdbet" : "cmdpay", form);
        ASSERT_NE(win, nullptr);
        auto* area = win->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        const bool whole = area->viewport()->height() >= area->widget()->height();
        const QSize size = win->size();
        const int range = area->verticalScrollBar()->maximum();
        QtView::of(*app).note(told);
        EXPECT_EQ(win->size(), size);
        EXPECT_EQ(area->verticalScrollBar()->maximum(), range);
        QLabel* note = nullptr;
        for (auto* l : win->findChildren<QLabel*>())
            if (l->text().toStdString() == told && l->isVisible()) note = l;
        const bool atfoot = whole && form == std::string("frmbet");
        EXPECT_EQ(note != nullptr, atfoot);
        EXPECT_EQ(win->windowTitle().contains(QString::fromStdString(told)), !atfoot);
        if (note) {
            const QRect strip(note->mapTo(win, QPoint(0, 0)), note->size());
            for (Control* c : app->form(form).controls()) {
                auto* w = widget<QWidget>(win, c->name().c_str());
                if (!w || !w->isVisible()) continue;
                EXPECT_FALSE(QRect(w->mapTo(win, QPoint(0, 0)), w->size()).intersects(strip))
                    << c->name();
            }
        }
        app->dispatch([&] { app->form(form).control("cmdreturn").click(); });
    }
}

// Keys typed as the summary opens change nothing, so the event's name prints as the setup
// screen keeps it.
TEST_F(ScreenInput, StrayKeysOnTheSummaryLeaveThePrintedTitleAlone) {
    folder.write("Players", "1,1,\"\",\"HOGAN\"\r\n");
    folder.write("Round1 1Bets", "2,1,1,5\r\n");
    folder.write("Round1 1Betsbackup", "2,1,1,5\r\n");
    sh().printswitch = "yes";
    QWidget* win = open("cmdsummary", "frmsummary");
    ASSERT_NE(win, nullptr);
    const std::string banner = sh().banner;
    ASSERT_FALSE(banner.empty());
    input->type("zz");
    input->key(Qt::Key_Backspace);
    input->click(widget<QWidget>(win, "optflight(1)"));
    input->type("zz");
    EXPECT_EQ(app->form("frmsummary").control("txtbanner").text(), banner);
    dialogs.type("1", "Enter number of forms to print");
    input->click(widget<QPushButton>(win, "cmdbettorsumm"));
    ASSERT_EQ(printed.docs.size(), 1u);
    std::string title = printed.lines(0).at(0);
    EXPECT_EQ(title.rfind(banner + " ", 0), 0u) << title;
    EXPECT_EQ(title.find("zz"), std::string::npos) << title;
}

// Fix Files shows why a line is bad in words a cashier can read: every cell's text fits its
// column at screen size, and the columns fit the grid, in both Bets displays.
TEST_F(ScreenInput, FixFilesFlagsFitTheirColumns) {
    folder.write("Players", "1,1,\"\",\"A VERY LONG PLAYER NAME FOR THE TEAM\"\r\n");
    const std::string bets =
        "2,1,1.5,5\r\n2,1,1,abc\r\n57,1,3,100000\r\n2,7,2,1500\r\n2,1\r\n2,1,4,0\r\n";
    folder.write("Round1 1Bets", bets);
    folder.write("Round1 1Betsbackup", bets);
    QWidget* win = open("cmdfix", "frmfix");
    ASSERT_NE(win, nullptr);
    Form& f = app->form("frmfix");
    f.control("optflight", 1).click();
    auto* grid = widget<QTableView>(win, "grdfix");
    ASSERT_NE(grid, nullptr);
    for (const char* button : {"cmdbets", "cmdbackup"}) {
        SCOPED_TRACE(button);
        input->click(widget<QPushButton>(win, button));
        QApplication::processEvents();
        Control& g = f.control("grdfix");
        ASSERT_GE(g.rows(), 7);
        QFontMetricsF fm(grid->font());
        int total = 0, flags = 0;
        for (int c = 0; c < g.cols(); ++c) {
            total += grid->columnWidth(c);
            for (int r = 0; r < g.rows(); ++r) {
                std::string text = g.textmatrix(r, c);
                flags += text.find("Bad") != std::string::npos;
                EXPECT_LE(fm.horizontalAdvance(QString::fromStdString(text)) + 4,
                          grid->columnWidth(c))
                    << text;
            }
        }
        EXPECT_GE(flags, 6);
        EXPECT_LE(total, grid->viewport()->width());
    }
}

TEST_F(ScreenInput, ExitProgramEndsTheEventLoop) {
    app->form("frmmenu").control("cmdinit").click();
    QWidget* win = QtView::of(*app).window("frminit");
    ASSERT_NE(win, nullptr);
    app->onend = [] { endeventloop(); };
    RealInput in(win);
    QEventLoop loop;
    QTimer::singleShot(0, [&] { in.click(widget<QPushButton>(win, "cmdexit")); });
    QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
    EXPECT_EQ(loop.exec(), 0);  // ended by the program, not by the time limit
    EXPECT_TRUE(app->ended());
    EXPECT_TRUE(folder.exists("Init"));
    EXPECT_EQ(QtView::of(*app).window("frminit"), nullptr);
}

}  // namespace
}  // namespace vt::test
