// Export to a removable drive on one computer, import on another.
#include <algorithm>
#include <cstdlib>

#include "setuptest.h"

using namespace vt;

namespace {

// Each scripted reply is matched to its box by this text, so the export's first box, which asks
// for the drive letter, must contain it.
const char* const kExportPrompt = "Enter target export drive letter.";

// Every test starts on the setup screen, reached from the menu, with drive E: resolved to a
// temporary folder through VANTROPE_DRIVE_E.
class Transfer : public vt::test::SetupTest {
  protected:
    vt::test::TempFolder drive;
    void SetUp() override {
        // The variable is set before any export or import clicks, so drive E: names this test's
        // own empty folder.
        setenv("VANTROPE_DRIVE_E", drive.path().c_str(), 1);
        tomenu();
        app->form("frmmenu").control("cmdinit").click();
    }
    void TearDown() override {
        // The drive mapping is removed before the base fixture tears down, so a later test starts
        // without a drive E:.
        unsetenv("VANTROPE_DRIVE_E");
        vt::test::SetupTest::TearDown();
    }
    // All three replies are queued before the click, because the click runs the whole export and
    // each box takes the next reply whose text it matches.
    void exportto(const std::string& letter = "e") {
        dialogs.type(letter, kExportPrompt)
            .ok("Insert blank disk into drive E. Click OK when ready.")
            .ok("All Bets, Entries, and Bettors written to drive E:");
        init().control("cmdexport").click();
    }
    // Starts the import up to the bettors and bets question; the players, when imported, are
    // told of once the import is done.
    void importfrom(int players, int bettors) {
        // Only the letter, disk, players and bettors boxes are queued here; each caller adds the
        // boxes that follow, such as the SMITH question and the final messages, before clicking
        // cmdimport.
        dialogs.type("E:", "Enter import drive letter")
            .ok("Insert export disk from another computer into drive E.")
            .answer(players, "Import Players files?")
            .answer(bettors, "Import Bettors and Bets files?");
    }
    // The local players list: three lines numbered 1 to 3, shared by the export tests and the
    // Import fixture.
    static constexpr const char* kPlayers =
        "1,1,\"\",\"JONES\"\r\n2,1,\"\",\"BROWN\"\r\n3,2,\"\",\"GRAY\"\r\n";
};

// Export copies Players with its backup, Bettors without one, and each local Bets file with a
// backup; it leaves the round, data folder and flight number as they were.
TEST_F(Transfer, ExportWritesTheSetAndOnlyFlightsWithBets) {
    folder.write("Players", kPlayers);
    folder.write("Bettors", "1,\"AnyBettor\"\r\n5,\"SMITH\"\r\n");
    folder.write("Round1 1Bets",
                 "5,1,1,2\r\n5,7,1,3\r\n5,2,2,1.5\r\n");  // entry 7 is unknown: still copied
    folder.write("Final 2Bets", "1,3,3,10\r\n");
    // A flight from an earlier set that has no local Bets file is gone from the drive after the
    // export, backup included.
    drive.write("Round2 4Bets", "9,9,1,1\r\n");  // an old set's flight that has no bets now
    drive.write("Round2 4Betsbackup", "9,9,1,1\r\n");
    sh().curround = "Round3";
    // Even with a sub-folder chosen as the data folder, the files are read from the program
    // folder.
    sh().datapath =
        "C:\\Vantrope\\Round1\\";  // another folder was chosen: the program folder is exported
    // The bettor written in by hand is named as the export finds him.
    dialogs.type("e", kExportPrompt)
        .ok("Insert blank disk into drive E. Click OK when ready.")
        .ok("Bettors:\r\nadded: SMITH (bettor 5)")
        .ok("All Bets, Entries, and Bettors written to drive E:");
    init().control("cmdexport").click();
    EXPECT_EQ(drive.read("Players"), kPlayers);
    EXPECT_EQ(drive.read("Playersbackup"), kPlayers);
    EXPECT_EQ(drive.read("Bettors"), "1,\"AnyBettor\"\r\n5,\"SMITH\"\r\n");
    EXPECT_FALSE(drive.exists("Bettorsbackup"));  // the set carries no bettor backup
    EXPECT_EQ(drive.read("Round1 1Bets"), "5,1,1,2\r\n5,7,1,3\r\n5,2,2,1.5\r\n");
    EXPECT_EQ(drive.read("Round1 1Betsbackup"), "5,1,1,2\r\n5,7,1,3\r\n5,2,2,1.5\r\n");
    EXPECT_EQ(drive.read("Final 2Betsbackup"), "1,3,3,10\r\n");
    EXPECT_FALSE(drive.exists("Round1 2Bets"));
    EXPECT_FALSE(drive.exists("Round2 4Bets"));
    EXPECT_FALSE(drive.exists("Round2 4Betsbackup"));
    EXPECT_EQ(sh().curround, "Round3");
    EXPECT_EQ(sh().datapath, "C:\\Vantrope\\Round1\\");
    EXPECT_EQ(sh().curflightnbr, 15);
}

TEST_F(Transfer, AWrongOrMissingDriveLetterWritesNothing) {
    // Each answer ends with a box containing "nothing was transferred"; the replies are queued on
    // every pass because each click uses up its own.
    for (const char* answer : {"", "0", "Q", "EE", "3", "C"}) {
        dialogs.type(answer, kExportPrompt).ok("nothing was transferred");
        init().control("cmdexport").click();
    }
    dialogs.type("q:", "Enter import drive letter")
        .ok("Drive Q: is not available - nothing was transferred");
    init().control("cmdimport").click();
    // Neither the refused exports nor the import of the missing drive Q: leaves any file on E.
    EXPECT_TRUE(vt::test::names(drive.path()).empty());
    EXPECT_FALSE(dialogs.saw("written to drive"));
    EXPECT_EQ(sh().datapath, "C:\\Vantrope\\");
}

TEST_F(Transfer, ExportStopsAtAnUnreadableBetsFileBeforeWritingAnything) {
    // A folder with a Bets file's name cannot be read as a file and raises error 75; because every
    // file is read before any is written, the drive stays empty.
    std::filesystem::create_directory(folder.file("Round2 9Bets"));
    dialogs.type("E", kExportPrompt).ok("Insert blank disk").ok("75 Path/File access error");
    init().control("cmdexport").click();
    EXPECT_TRUE(vt::test::names(drive.path()).empty());
    EXPECT_FALSE(dialogs.saw("written to drive"));
}

// The drive holds a set exported by another computer.
class Import : public Transfer {
  protected:
    // Local SMITH is bettor 9, while on the drive SMITH is 5 and KING is 9, so the same number
    // names different people on each side; the drive's Players holds the first two of the three
    // local lines.
    void SetUp() override {
        Transfer::SetUp();
        folder.write("Players", kPlayers);
        folder.write("Bettors", "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n");
        folder.write("Round1 1Bets", "9,1,1,4\r\n");
        folder.write("Round1 1Betsbackup", "9,1,1,4\r\n");
        drive.write("Players", "1,1,\"\",\"JONES\"\r\n2,1,\"\",\"BROWN\"\r\n");
        drive.write("Bettors", "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n5,\"SMITH\"\r\n9,\"KING\"\r\n");
        drive.write("Round1 1Bets", "5,1,1,2\r\n9,2,2,3\r\n2,1,3,1\r\n1,2,1,5\r\n");
        drive.write("Final 3Bets", "5,3,1,0.5\r\n");
        // Called after the drive files are written; tests that change the drive call it again.
        vt::test::describedrive(app->context().origins(), app->files(), "E");
        // The files here were put in place by hand: no identity file tells of them.
        for (const char* ids : {".Bettors.ids", ".Bettorsbackup.ids"})
            std::filesystem::remove(folder.file(ids));
    }
};

// With No to the SMITH question, drive 5 maps to local 9 and KING gets 10, one past the highest
// local number 9; bets are appended after the local line, so "5,1,1,2" becomes "9,1,1,2" and
// "9,2,2,3" becomes "10,2,2,3".
TEST_F(Import, SameSmithMapsOntoTheLocalNumber) {
    importfrom(vbNo, vbYes);
    dialogs.answer(vbNo, "Are there two different bettors both named SMITH")
        .ok("Bettor file imported")
        .ok("Import of Bettors, Bets files complete");
    init().control("cmdimport").click();
    // KING is new; number 10 follows the last local bettor. Drive bettor 9 is KING, not local
    // SMITH.
    EXPECT_EQ(folder.read("Bettors"),
              "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n10,\"KING\"\r\n");
    EXPECT_EQ(folder.read("Round1 1Bets"),
              "9,1,1,4\r\n9,1,1,2\r\n10,2,2,3\r\n2,1,3,1\r\n1,2,1,5\r\n");
    EXPECT_EQ(folder.read("Round1 1Betsbackup"), folder.read("Round1 1Bets"));
    EXPECT_EQ(folder.read("Final 3Bets"), "9,3,1,0.5\r\n");
    EXPECT_EQ(folder.read("Players"), kPlayers);
    EXPECT_EQ(sh().curround, "Round1");
    EXPECT_EQ(sh().datapath, "C:\\Vantrope\\");
    EXPECT_EQ(sh().curflightnbr, 15);

    // Five bets: four from Round1 1Bets and one from Final 3Bets; the three bettors already here
    // are AnyBettor, ADAMS and SMITH.
    EXPECT_TRUE(dialogs.saw("Bets added: 5\r\nBets already here: 0"));
    EXPECT_TRUE(dialogs.saw("Bettors added: 1\r\nBettors already here: 3"));

    // The same set again: its bettors are known by their identities now (no question), and
    // every bet is here already.
    const std::string bets = folder.read("Round1 1Bets");
    // No SMITH question is queued this time; all five bets count as already here, and no file
    // changes.
    importfrom(vbNo, vbYes);
    dialogs.ok("Bettor file imported").ok("Import of Bettors, Bets files complete");
    init().control("cmdimport").click();
    EXPECT_TRUE(dialogs.saw("Bets added: 0\r\nBets already here: 5"));
    EXPECT_EQ(folder.read("Final 3Bets"), "9,3,1,0.5\r\n");
    EXPECT_EQ(folder.read("Round1 1Bets"), bets);
    EXPECT_EQ(folder.read("Bettors"),
              "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n10,\"KING\"\r\n");
}

// Yes makes SMITH1, which already exists as 11, so the question comes again and gives SMITH11 as
// 12, one past 11; KING then gets 13, so drive bets of 5 and 9 become 12 and 13.
TEST_F(Import, TwoSmithsMakeSmith1AndARenamedNameIsCheckedAgain) {
    folder.write("Bettors", "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n11,\"SMITH1\"\r\n");
    importfrom(vbNo, vbYes);
    dialogs.answer(vbYes, "Are there two different bettors both named SMITH")
        .ok("Creating new bettor name SMITH1")
        .answer(vbYes, "Are there two different bettors both named SMITH1")
        .ok("Creating new bettor name SMITH11")
        .ok("Bettor file imported")
        .ok("Import of Bettors, Bets files complete");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Bettors"),
              "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n11,\"SMITH1\"\r\n12,"
              "\"SMITH11\"\r\n13,\"KING\"\r\n");
    EXPECT_EQ(folder.read("Round1 1Bets"),
              "9,1,1,4\r\n12,1,1,2\r\n13,2,2,3\r\n2,1,3,1\r\n1,2,1,5\r\n");
}

TEST_F(Import, PlayersThatDoNotMatchStopTheImportBeforeAnyChange) {
    // The drive list has a fourth line, WHITE, that the local list lacks; the import stops after
    // the SMITH question, before any bettor or bet is written.
    drive.write(
        "Players",
        "1,1,\"\",\"JONES\"\r\n2,1,\"\",\"BROWN\"\r\n3,2,\"\",\"GRAY\"\r\n4,2,\"\",\"WHITE\"\r\n");
    importfrom(vbNo, vbYes);
    dialogs.answer(vbNo, "both named SMITH")
        .ok(" Player files do not match.  Bet files not imported\r\nE:\\Players, line 4 names "
            "WHITE; Players has no player/team in its place.");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n");
    EXPECT_EQ(folder.read("Round1 1Bets"), "9,1,1,4\r\n");
    EXPECT_FALSE(folder.exists("Final 3Bets"));
}

TEST_F(Import, ImportingPlayersReplacesTheListAndThenTheCheckPasses) {
    drive.write(
        "Players",
        "1,1,\"\",\"JONES\"\r\n2,1,\"\",\"BROWN\"\r\n3,2,\"\",\"GRAY\"\r\n4,2,\"\",\"WHITE\"\r\n");
    // With Yes to players, the drive list replaces the local one and its backup first, so the
    // players check then passes.
    importfrom(vbYes, vbYes);
    dialogs.answer(vbNo, "both named SMITH")
        .ok("Players files imported")
        .ok("Bettor file imported")
        .ok("Import of Bettors, Bets files complete");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Players"), drive.read("Players"));
    EXPECT_EQ(folder.read("Playersbackup"), drive.read("Players"));
}

TEST_F(Import, PlayersAloneAreWrittenAndToldOfAfterTheLastQuestion) {
    importfrom(vbYes, vbNo);
    dialogs.ok("Players files imported");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Players"), drive.read("Players"));
    EXPECT_EQ(folder.read("Playersbackup"), drive.read("Players"));
    auto p = dialogs.prompts();
    auto told = std::find(p.begin(), p.end(), "Players files imported");
    auto asked = std::find(p.begin(), p.end(), "Import Bettors and Bets files?");
    // The players are written, but the box about them only appears after the bettors question has
    // been answered No.
    EXPECT_GT(told, asked);
    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n");
}

TEST_F(Import, ABetOnAnUnknownEntryOrBettorChangesNothing) {
    // Players lists only entries 1 to 3, so the bet on entry 8 stops the import, and the message
    // names the file and line.
    drive.write("Round2 5Bets", "2,8,1,1\r\n");
    vt::test::describedrive(app->context().origins(), app->files(), "E");
    importfrom(vbNo, vbYes);
    dialogs.answer(vbNo, "both named SMITH")
        .ok("E:\\Round2 5Bets, line 1 holds a bet on player/team 8, which Players does not "
            "list. Mend it on the computer that exported the set");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n");
    EXPECT_EQ(folder.read("Round1 1Bets"), "9,1,1,4\r\n");

    // Bettor 44 is absent from the drive's Bettors, so this bet is refused as well.
    drive.write("Round2 5Bets", "44,1,1,1\r\n");
    vt::test::describedrive(app->context().origins(), app->files(), "E");
    importfrom(vbNo, vbYes);
    dialogs.answer(vbNo, "both named SMITH").ok("bet of bettor 44, whom E:\\Bettors does not list");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Round1 1Bets"), "9,1,1,4\r\n");

    // With the players answered Yes: the local list stays, on disk and in the tables.
    sh().entries(3).name = "GRAY";
    const std::string backup = folder.read("Playersbackup");
    importfrom(vbYes, vbYes);
    dialogs.answer(vbNo, "both named SMITH").ok("bet of bettor 44");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Players"), kPlayers);
    EXPECT_EQ(folder.read("Playersbackup"), backup);
    EXPECT_EQ(sh().entries(3).name, "GRAY");
}

TEST_F(Import, AFailedPlayersReadNeverEmptiesTheLocalList) {
    // Without a Players file on the drive, the read fails with error 53 straight after the disk
    // box; the local list and the data folder stay as they were.
    std::filesystem::remove(drive.file("Players"));
    dialogs.type("e", "Enter import drive letter").ok("Insert export disk").ok("53 File not found");
    init().control("cmdimport").click();
    EXPECT_EQ(folder.read("Players"), kPlayers);
    EXPECT_EQ(sh().datapath, "C:\\Vantrope\\");
}

}  // namespace
