// A box whose text is taller than the screen (an import that names many bets to check against
// the tickets, or a bettor who comes back with many bets) keeps its buttons on the screen: the
// text scrolls inside it, one bet a line, readable without scrolling sideways.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>

#include "platform/qt/qtview.h"
#include "testapp.h"

namespace vt::test {
namespace {

std::string bets(int n, const std::string& between) {
    std::string out;
    for (int i = 1; i <= n; ++i)
        out +=
            (i > 1 ? between : "") + "Round1 flight 1, WHITE, SHOW $" + std::to_string(i) + ".00";
    return out;
}

TEST(QtDialogsTest, ABoxTallerThanTheScreenScrollsItsTextAboveItsButtons) {
    ensureqtapp();
    QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // Under a screen set for the run (the cashier's 1024 x 768), the box is measured there.
    if (const char* want = std::getenv("VANTROPE_TEST_SCREEN")) {
        ASSERT_EQ(QString("%1x%2").arg(room.width()).arg(room.height()).toStdString(), want);
    }
    const std::string done =
        "Import of Bettors, Bets files complete\r\n\r\nBets added: 120\r\n\r\n";
    // One bet a line, and one paragraph of them (a text without line ends, as tall once wrapped).
    const std::pair<const char*, std::string> cases[] = {
        {"bettorback", done + "WHITE-DI, deleted here, is back as bettor 4 with new bets:\r\n" +
                           bets(120, "\r\n")},
        {"paragraph", done + "WHITE-DI is back with new bets: " + bets(120, "; ")}};
    for (auto& [name, prompt] : cases) {
        SCOPED_TRACE(name);
        QtDialogs d;
        bool looked = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(room.contains(box->frameGeometry())) << box->frameGeometry().height();
            auto* pane = box->findChild<QPlainTextEdit*>();
            ASSERT_NE(pane, nullptr);
            EXPECT_TRUE(pane->toPlainText().endsWith("SHOW $120.00"));
            EXPECT_GT(pane->verticalScrollBar()->maximum(), 0);
            EXPECT_EQ(pane->horizontalScrollBar()->maximum(), 0);  // no line runs off its side
            EXPECT_EQ(box->windowTitle(), "Import");
            QDir().mkpath(VANTROPE_SCREENS_DIR);
            box->grab().save(QString(VANTROPE_SCREENS_DIR "/box-%1.png").arg(name));
            // The buttons are on the screen: No is clicked where it stands.
            QAbstractButton* no = box->findChild<QDialogButtonBox*>()->buttons().at(1);
            ASSERT_EQ(no->text().remove('&'), "No");
            QPoint at = no->mapTo(box, no->rect().center());
            EXPECT_TRUE(room.contains(box->mapToGlobal(at)));
            QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, at);
            looked = true;
        });
        EXPECT_EQ(d.msgbox(prompt, vbYesNo, "Import"), vbNo);
        EXPECT_TRUE(looked);
    }
    QtDialogs d;
    const std::string& prompt = cases[0].second;
    // Enter presses the box's default button, as in any other box.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    });
    EXPECT_EQ(d.msgbox(prompt, vbYesNo, "Import"), vbYes);
    // Closed without a button: No, as for any box.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    EXPECT_EQ(d.msgbox(prompt, vbYesNo, "Import"), vbNo);
}

}  // namespace
}  // namespace vt::test
