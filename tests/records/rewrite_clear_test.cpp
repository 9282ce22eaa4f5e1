// Rewriting Bets files, restoring backups and clearing a flight's bets with its refund list.
#include "faultseam.h"
#include "records/records.h"
#include "recordstest.h"

namespace vt::test {
namespace {

const std::string five = "1,1,1,5\r\n2,1,2,2.5\r\n3,1,3,0.75\r\n4,1,1,9999\r\n5,1,1,1\r\n";

class Rewrite : public RecordsTest {
  protected:
    // Round "Final" and flight number 12 give the file names "Final 12Bets" and "Final
    // 12Betsbackup". The flight name is padded to ten characters and appears that way in the
    // dialog texts. readentries loads the Players and Bettors written here, which gives bettors 7
    // and 12 the names the refund list prints.
    void SetUp() override {
        sh().curround = "Final";
        sh().curflightnbr = 12;
        sh().curflight = "BLUE      ";
        folder.write("Players", "1,12,\"\",\"ONE\"\r\n");
        folder.write("Bettors", "1,\"AnyBettor\"\r\n7,\"SEVEN\"\r\n12,\"TWELVE\"\r\n");
        readentries(cx);
    }
};

TEST_F(Rewrite, DropsExactlyTheChosenBetAndKeepsA9999Amount) {
    folder.write("Final 12Bets", five);
    folder.write("Final 12Betsbackup", "stale");
    loadbets(cx);
    // Dropping the third record leaves four, and writebets writes them alike to the data file and
    // its backup. It then sets dropbet to 99999, so the next load and write drop nothing, the 9999
    // amount stays, and the backup is unchanged.
    sh().dropbet = 3;
    writebets(cx);
    std::string expect = "1,1,1,5\r\n2,1,2,2.5\r\n4,1,1,9999\r\n5,1,1,1\r\n";
    EXPECT_EQ(folder.read("Final 12Bets"), expect);
    EXPECT_EQ(folder.read("Final 12Betsbackup"), expect);
    EXPECT_EQ(sh().dropbet, 99999);
    loadbets(cx);
    writebets(cx);
    EXPECT_EQ(folder.read("Final 12Betsbackup"), expect);
}

TEST_F(Rewrite, EmptyTableEmptiesBothFilesButExportWritesNothing) {
    folder.write("Final 12Bets", "");
    loadbets(cx);
    writebets(cx);
    EXPECT_EQ(folder.read("Final 12Betsbackup"), "");
    sh().datapath = "C:\\Vantrope\\Export\\";
    sh().dropbet = 1;
    // With nothing loaded, exportbets creates no Export folder, yet it still resets dropbet.
    exportbets(cx);
    EXPECT_FALSE(folder.exists("Export"));
    EXPECT_EQ(sh().dropbet, 99999);
}

TEST_F(Rewrite, RefusedAfterAnIncompleteReadAndDropBetStillReset) {
    std::string file = "1,1,1,5\r\n1,44,1,5\r\n1,1,1,5\r\n";
    folder.write("Final 12Bets", file);
    // The middle record stops sumbets short of the file's end. writebets then refuses with the
    // "Fix Files" box, leaves the file as it was and still resets dropbet.
    sumbets(cx);
    sh().dropbet = 1;
    dialogs.ok("Fix Files");
    writebets(cx);
    EXPECT_EQ(folder.read("Final 12Bets"), file);
    EXPECT_EQ(sh().dropbet, 99999);
}

TEST_F(Rewrite, FailedWriteReportsAndResetsDropBet) {
    folder.write("Final 12Bets", five);
    loadbets(cx);
    sh().fileop = "Export";
    sh().datapath = "C:\\Vantrope\\NoSuchFolder\\";
    sh().dropbet = 2;
    // The missing folder gives error 76. The box takes its title from fileop, fileok is cleared,
    // and dropbet is reset all the same.
    dialogs.ok(" 76 Path not found");
    exportbets(cx);
    EXPECT_EQ(dialogs.shown.at(0).title, "Export");
    EXPECT_FALSE(sh().fileok);
    EXPECT_EQ(sh().dropbet, 99999);
}

TEST_F(Rewrite, RestoreCopiesOnlyWhatIsAnswered) {
    folder.write("Final 12Bets", "1,1,1,5\r\n");
    folder.write("Final 12Betsbackup", five);
    folder.write("Playersbackup", "");
    // Three No answers copy nothing back.
    dialogs.answer(vbNo).answer(vbNo).answer(vbNo);
    restorebackups(cx);
    EXPECT_EQ(folder.read("Final 12Bets"), "1,1,1,5\r\n");
    dialogs.answer(vbYes, "Replace flight BLUE       Bets with Betsbackup?")
        .ok("Bet file replaced");
    // On the second pass the Bets question gets Yes and the next one No. The Bettors question gets
    // Yes, but with no Bettorsbackup the copy fails with error 53 and Bettors keeps its content.
    dialogs.answer(vbNo).answer(vbYes, "Bettors").ok(" 53 File not found");
    restorebackups(cx);
    EXPECT_EQ(folder.read("Final 12Bets"), five);
    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\n7,\"SEVEN\"\r\n12,\"TWELVE\"\r\n");
}

// A restore whose commit fails shows the box titled with the label the last operation left, says
// nothing was replaced, asks nothing more and leaves the data file as it was.
TEST_F(Rewrite, ARestoreThatCannotBeCommittedReplacesNothing) {
    folder.write("Final 12Bets", "1,1,1,5\r\n");
    folder.write("Final 12Betsbackup", five);
    const std::string question = "Replace flight BLUE       Bets with Betsbackup?";
    // Where the restore's commit starts, counted from the seam's reset, once the files have
    // their identity files.
    dialogs.answer(vbYes, question).ok("Bet file replaced").answer(vbNo).answer(vbNo);
    restorebackups(cx);
    // The first restore replaced the data file, so it is put back to one record before the counted
    // run.
    folder.write("Final 12Bets", "1,1,1,5\r\n");
    faults(cx.files()).setfault({});
    // The records taken out by hand are put back: nothing is told as changed.
    dialogs.answer(vbYes, question).ok("Bet file replaced").answer(vbNo).answer(vbNo);
    restorebackups(cx);
    // The counted run records exactly one commit span, and its start is where the fault below is
    // aimed.
    ASSERT_EQ(faults(cx.files()).commitspans().size(), 1u);
    long start = faults(cx.files()).commitspans()[0].first;
    folder.write("Final 12Bets", "1,1,1,5\r\n");

    // A label left by another file operation does not title the restore's box.
    sh().fileop = "Bets Input";
    faults(cx.files()).setfault({Fault::Fail, start, EIO, true});
    dialogs.answer(vbYes, question).ok(" 57 Device I/O error");
    restorebackups(cx);
    faults(cx.files()).setfault({});
    EXPECT_EQ(dialogs.shown.back().title, "Backup");
    EXPECT_FALSE(sh().fileok);
    EXPECT_EQ(folder.read("Final 12Bets"), "1,1,1,5\r\n");
}

TEST_F(Rewrite, ClearingPrintsOneRefundLinePerBettorAndRemovesThePair) {
    sh().printswitch = "yes";
    // Bettor 1's bets add up to nothing: no line for it.
    folder.write("Final 12Bets",
                 "7,1,1,2\r\n12,1,1,10\r\n7,1,2,3\r\n1,1,1,0\r\n30,1,1,1.5\r\n7,1,3,5\r\n");
    folder.write("Final 12Betsbackup", "x");
    sumbets(cx);
    dialogs.answer(vbYes, "Click Yes to clear Final Flight BLUE       Bets ")
        .answer(vbYes, "Print refunds?");
    dialogs.ok("Final Flight BLUE       Bets Cleared");
    clearflightbets(cx);
    ASSERT_EQ(printed.docs.size(), 1u);
    // Bettor 7's bets total 2 + 3 + 5 = 10.00 and bettor 12's total 10.00. Bettor 30 has no name
    // in Bettors, so it is printed by number with 1.50. The total of 21.50 leaves out bettor 1's
    // 0.
    std::vector<std::string> expect = {
        "REFUND BETS FOR Final Flight BLUE      ",
        " ",
        "Bettor Name                  Amount",
        " ",
        "SEVEN                       $10.00",
        "TWELVE                      $10.00",
        "30                          $1.50",
        " ",
        "TOTAL BETS $21.50",
    };
    EXPECT_EQ(printed.lines(0), expect);
    // Clearing deletes both files and zeroes the in-memory bet, its summary row and its odds text,
    // leaving betcount at 1.
    EXPECT_FALSE(folder.exists("Final 12Bets"));
    EXPECT_FALSE(folder.exists("Final 12Betsbackup"));
    EXPECT_EQ(sh().bets(1).amount, Money());
    EXPECT_EQ(sh().summ(1).win, Money());
    EXPECT_EQ(sh().summ(1).oddswin, "0");
    EXPECT_EQ(sh().betcount, 1);

    // At once again: the pair is created empty and nothing else happens.
    dialogs.answer(vbYes).ok("Bets already cleared");
    clearflightbets(cx);
    EXPECT_EQ(folder.read("Final 12Bets"), "");
    EXPECT_EQ(folder.read("Final 12Betsbackup"), "");
}

TEST_F(Rewrite, ClearingWithPrintingOffOrAnsweredNo) {
    folder.write("Final 12Bets", "7,1,1,2\r\n");
    // A No to the clear question keeps the file.
    dialogs.answer(vbNo);
    clearflightbets(cx);
    EXPECT_TRUE(folder.exists("Final 12Bets"));
    // printswitch is never set to "yes" in this test, so even a Yes to the print question prints
    // nothing.
    dialogs.answer(vbYes).answer(vbYes, "Print refunds?").ok("Cleared");
    clearflightbets(cx);
    EXPECT_TRUE(printed.docs.empty());
    EXPECT_FALSE(folder.exists("Final 12Bets"));
}

TEST_F(Rewrite, UnreadableBetsAreNotCleared) {
    folder.write("Final 12Bets", "7,1,1,2\r\n7,1,1,abc\r\n");
    // The "abc" amount fails to read with error 13, and the file is left in place.
    dialogs.answer(vbYes).ok(" 13 Type mismatch");
    clearflightbets(cx);
    EXPECT_TRUE(folder.exists("Final 12Bets"));
}

}  // namespace
}  // namespace vt::test
