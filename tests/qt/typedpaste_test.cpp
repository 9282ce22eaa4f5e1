// Text pasted or typed through the window into every box whose text a data file stores: line ends
// and tabs become blanks and never reach a record, a letter the files cannot store refuses the
// name, and after a restart every file reads whole.
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include "platform/qt/qtview.h"
#include "realinput.h"
#include "testapp.h"

namespace vt::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class TypedPaste : public ::testing::Test {
  protected:
    TypedPaste() {
        ensureqtapp();
        start();
    }
    void TearDown() override {
        for (auto& f : dialogs.failures) ADD_FAILURE() << f;
        EXPECT_EQ(dialogs.pending(), 0u) << "expected boxes never shown";
    }
    // A new App on the folder, as when the program is started again.
    void start() {
        app.reset();
        app = std::make_unique<App>(AppEnvironment{folder.path(), &dialogs, &printed});
        QtView::of(*app);
        dialogs.answer(vbNo, "printer");
        app->start();
    }
    void show(const char* name) {
        app->dispatch([&] {
            for (Form* f : app->loadedforms())
                if (f->name() != "frminit" && f->name() != name) f->hide();
            app->form(name).show();
        });
    }
    // Clicks into the box, selects what it holds, pastes `text` over it (or types it) and presses
    // Enter, expecting the box `told`. Returns what the box then shows.
    QString paste(const char* form, const char* box, const QString& text, const std::string& told,
                  bool typed = false) {
        QWidget* win = QtView::of(*app).window(form);
        EXPECT_NE(win, nullptr) << form;
        auto* w = win ? win->findChild<QWidget*>(box) : nullptr;
        EXPECT_NE(w, nullptr) << box;
        if (!w) return {};
        if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
        RealInput input(win);
        input.click(w);
        input.key(Qt::Key_A, Qt::ControlModifier);
        if (typed) {
            input.key(Qt::Key_Delete);
            input.type(text);
        } else {
            QApplication::clipboard()->setText(text);
            input.key(Qt::Key_V, Qt::ControlModifier);
        }
        dialogs.ok(told);
        input.key(Qt::Key_Return);
        return qobject_cast<QLineEdit*>(w)->text();
    }
    QString type(const char* form, const char* box, const QString& text, const std::string& told) {
        return paste(form, box, text, told, true);
    }
    TempFolder folder;
    ScriptedDialogs dialogs;
    CapturePrintSink printed;
    std::unique_ptr<App> app;
};

TEST_F(TypedPaste, LineEndsAndTabsNeverSplitARecord) {
    paste("frminit", "txtbanner1", "SPRING\r\nCUP\tDAY 1", "Round 1 banner information changed");
    paste("frminit", "txtflight(0)", "GO\r\nLD", "Flight  1 changed to GO LD     ");
    app->dispatch([&] { app->form("frminit").control("cmdok").click(); });

    show("frmbettor");
    paste("frmbettor", "txtbettorname", "palmer\r\narnold", "PALMER ARNOLD added");
    paste("frmbettor", "txtbettorname", "ward\rbud\tdy", "WARD BUD DY added");
    show("frmentries");
    app->dispatch([&] { app->form("frmentries").control("cmbflt").setlistindex(0); });
    paste("frmentries", "txtentryname", "hogan\r\nben", "HOGAN BEN added");
    show("frmbet");
    paste("frmbet", "cbobettor", "snead\r\nsam", "SNEAD SAM added");
    show("frmsheetg");
    paste("frmsheetg", "txtticket", "nelson\nbyron", "NELSON BYRON added");

    EXPECT_EQ(folder.read("Bettors"),
              "1,\"AnyBettor\"\r\n2,\"PALMER ARNOLD\"\r\n3,\"WARD BUD DY\"\r\n"
              "4,\"SNEAD SAM\"\r\n5,\"NELSON BYRON\"\r\n");
    EXPECT_EQ(folder.read("Players"), "1,1,\"\",\"HOGAN BEN\"\r\n");

    // Started again, the setup file and the name files read whole.
    start();
    EXPECT_EQ(app->shared().banner1, "SPRING CUP DAY 1");
    EXPECT_EQ(app->shared().flightnames[1], "GO LD     ");
    app->dispatch([&] { app->form("frminit").control("cmdok").click(); });
    show("frmbettor");
    EXPECT_EQ(app->form("frmbettor").control("cbobettornames").listcount(), 5);
    show("frmentries");
    EXPECT_EQ(app->form("frmentries").control("lstentries").list(0), "GO LD     HOGAN BEN");
}

// A name holding a letter the files cannot store, typed on a keyboard set to another language or
// pasted, is refused whole where it is added; the box shows the letter's mark, and nothing is
// stored. Latin-1 letters are stored as typed.
TEST_F(TypedPaste, LettersTheFilesLackRefuseTheNameWhole) {
    app->dispatch([&] { app->form("frminit").control("cmdok").click(); });
    const std::string lacked = "cannot hold a letter the files cannot store";
    const QString mark(QChar::ReplacementCharacter);
    show("frmbettor");
    EXPECT_EQ(
        type("frmbettor", "txtbettorname", u"\u0141ukasz Wasa\u0142"_s, "A bettor name " + lacked),
        mark + "UKASZ WASA" + mark);
    EXPECT_EQ(type("frmbettor", "txtbettorname", u"\u0391\u0392\u0393 \u0394"_s, lacked),
              mark + mark + mark + " " + mark);
    EXPECT_EQ(paste("frmbettor", "txtbettorname", u"Wasa\u0142 \U0001F600"_s, lacked),
              "WASA" + mark + " " + mark);
    type("frmbettor", "txtbettorname", u"M\u00fcller, Ren\u00e9"_s, "M\xfcLLER, REN\xe9 added");
    show("frmentries");
    app->dispatch([&] { app->form("frmentries").control("cmbflt").setlistindex(0); });
    type("frmentries", "txtentryname", u"\u017Bak"_s, "A player/team name " + lacked);
    show("frmbet");
    type("frmbet", "cbobettor", u"\u0416uk"_s, "A bettor name " + lacked);
    show("frmsheetg");
    type("frmsheetg", "txtticket", u"O\u2019Brien"_s, "A bettor name " + lacked);

    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\n2,\"M\xfcLLER, REN\xe9\"\r\n");
    EXPECT_EQ(folder.read("Players"), "");
}

}  // namespace
}  // namespace vt::test
