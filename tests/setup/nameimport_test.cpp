// Names from another program's list added as bettors or as players of a flight.
#include <chrono>
#include <cstdlib>

#include "faultseam.h"
#include "records/records.h"
#include "setup/frmimport.h"
#include "setuptest.h"

using namespace vt;
using vt::test::Fault;
using vt::test::faults;

namespace {

// Fixture that opens the name import form with a temporary folder standing in as drive D, reached
// through VANTROPE_DRIVE_D. SetUp must click through the menu to setup and then cmdimpext;
// frmimport exists only after those clicks.
class NameImport : public vt::test::SetupTest {
  protected:
    vt::test::TempFolder drive;
    void SetUp() override {
        setenv("VANTROPE_DRIVE_D", drive.path().c_str(), 1);
        // The three lines mix comma and tab separators. They hold a quoted field containing a
        // comma, an empty field between two tabs, and a double quote inside an unquoted field; the
        // first test traces each into its field list.
        drive.write("members.csv", "Smith, John\r\n\"Brown, Ann\"\t\tgray\r\nO\"Neil,zzz\r\n");
        tomenu();
        app->form("frmmenu").control("cmdinit").click();
        init().control("cmdimpext").click();
    }
    void TearDown() override {
        // Cleared before the base TearDown so drive D does not carry over into the next test.
        unsetenv("VANTROPE_DRIVE_D");
        vt::test::SetupTest::TearDown();
    }
    Form& imp() { return app->form("frmimport"); }
    // Picks the file through the drive and file lists and lists its fields.
    void listfile() {
        imp().control("Drive1").setdrive("d:");
        Control& files = imp().control("File1");
        // An ASSERT, so a wrong drive setup stops here rather than selecting index 0 of an empty
        // list.
        ASSERT_EQ(files.listcount(), 1);
        files.setlistindex(0);
        EXPECT_EQ(imp().control("txtdrivedir").text(), "D:\\members.csv");
        // cmdget reads the named file and fills lstrecord with one item per field, across all
        // rows.
        imp().control("cmdget").click();
    }
    void selectall() {
        Control& rec = imp().control("lstrecord");
        for (int i = 0; i < rec.listcount(); ++i) rec.setselected(i, true);
    }
    std::vector<std::string> log() {
        std::vector<std::string> out;
        for (auto& it : imp().control("lstlog").items()) out.push_back(it.text);
        return out;
    }
};

// Field trace: "Smith, John" splits at the comma and drops the leading space. The quoted "Brown,
// Ann" keeps its comma, two tabs give an empty field before gray, and O"Neil keeps its quote.
TEST_F(NameImport, ListsFieldsAndAddsBettorsOnceEach) {
    listfile();
    Control& rec = imp().control("lstrecord");
    std::vector<std::string> fields;
    for (auto& it : rec.items()) fields.push_back(it.text);
    EXPECT_EQ(fields, (std::vector<std::string>{"Smith", "John", "Brown, Ann", "", "gray",
                                                "O\"Neil", "zzz"}));

    // Nothing selected: nothing written.
    imp().control("lstoutfile").setlistindex(0);
    // An output file is chosen but no field is selected, so the log stays empty and Bettors keeps
    // only AnyBettor.
    imp().control("cmdimport").click();
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\n");

    selectall();
    imp().control("cmdimport").click();
    // Names are upper-cased before checking. The log keeps field order, and refusals do not stop
    // the later fields, so GRAY still follows the refused empty name.
    EXPECT_EQ(log(), (std::vector<std::string>{
                         "Added         SMITH", "Added         JOHN", "Added         BROWN, ANN",
                         "Refused        - A name cannot be empty or blank", "Added         GRAY",
                         "Refused       O\"NEIL - A name cannot contain a double quote (\")",
                         "Refused       ZZZ - ZZZ cannot be used as a name"}));
    // New bettors are numbered on from AnyBettor's 1, one per added name: 2 through 5 for four
    // names.
    const std::string added =
        "1,\"AnyBettor\"\r\n2,\"SMITH\"\r\n3,\"JOHN\"\r\n4,\"BROWN, ANN\"\r\n5,\"GRAY\"\r\n";
    EXPECT_EQ(folder.read("Bettors"), added);
    // Importing the same selection again finds SMITH already there, and Bettors is left byte for
    // byte as it was.
    imp().control("cmdimport").click();
    EXPECT_EQ(log()[0], "Duplicate Name SMITH");
    EXPECT_EQ(folder.read("Bettors"), added);
}

// Each list as other programs save it, every field imported into Bettors that already hold
// SMITH-JO, or into flight A's players: what the log says of each name, and the file after.
struct SavedList {
    const char* what;
    std::string bytes;
    std::vector<std::string> log;
    std::string added;  // the records after those already there
    bool players = false;
};

// What the log says after a refused name.
const std::string kLacked =
    " - A name cannot hold a letter the files cannot store (shown as \x1a): use the letters A to "
    "Z, or accented ones such as \xc9";
// code is the offending byte in hex as the log prints it, for example "0x92" or "0x0D".
std::string controlchar(const std::string& code) {
    return " - A name cannot contain a line break, a tab or another control character (" + code +
           ")";
}
const std::string kQuote = " - A name cannot contain a double quote (\")";

const SavedList kSavedLists[] = {
    {"Utf8WithByteOrderMark",
     "\xEF\xBB\xBFSmith-Jo,Jos\xC3\xA9\r\n",
     {"Duplicate Name SMITH-JO", "Added         JOS\xE9"},
     "3,\"JOS\xE9\"\r\n"},
    {"Utf8LettersLatin1LacksAndAC1Control",
     "\xC5\x81ukasz Wasa\xC5\x82\tM\xC3\xBCller\nO\xC2\x92Neil,\xF0\x9F\x98\x80\n",
     {"Refused       \x1aUKASZ WASA\x1a" + kLacked, "Added         M\xFCLLER",
      "Refused       O\x92NEIL" + controlchar("0x92"), "Refused       \x1a" + kLacked},
     "3,\"M\xFCLLER\"\r\n"},
    {"Latin1WithCp1252Punctuation",
     "Jos\xE9,O\x92Neil,\x8Aimon\r\n",
     {"Added         JOS\xE9", "Refused       O\x92NEIL" + controlchar("0x92"),
      "Refused       \x8AIMON" + controlchar("0x8A")},
     "3,\"JOS\xE9\"\r\n"},
    {"DoubledQuotesTextAfterAQuoteAQuotedLineBreak",
     "\"Smith \"\"Jr\"\", Jo\",\"Lee\" Ann\t\"\"\"\"\r\n\"Two\r\nLines\",\"Last\"",
     {"Refused       SMITH \"JR\", JO" + kQuote, "Added         LEE ANN",
      "Refused       \"" + kQuote, "Refused       TWO\r\nLINES" + controlchar("0x0D"),
      "Added         LAST"},
     "3,\"LEE ANN\"\r\n4,\"LAST\"\r\n"},
    {"Utf8WithTheMarkIntoPlayers",
     "\xEF\xBB\xBF"
     "Adams,\xD0\x96uk\r\n",
     {"Added         A -       ADAMS", "Refused       \x1aUK" + kLacked},
     "1,1,\"\",\"ADAMS\"\r\n",
     true},
};

// Adds GoogleTest parameters to the NameImport fixture so each kSavedLists entry runs with the
// full setup.
class SavedLists : public NameImport, public ::testing::WithParamInterface<SavedList> {};

TEST_P(SavedLists, AddWholeNamesAndRefuseTheRestByName) {
    const SavedList& c = GetParam();
    const std::string bettors = "1,\"AnyBettor\"\r\n2,\"SMITH-JO\"\r\n";
    folder.write("Bettors", bettors);
    drive.write("members.csv", c.bytes);
    listfile();
    selectall();
    // Index 0 of lstoutfile is Bettors and index 1 is Players, as the next test confirms through
    // importdest.
    imp().control("lstoutfile").setlistindex(c.players ? 1 : 0);
    imp().control("optflight", 1).click();
    // SMITH-JO was written in by hand: the write that finds him names him first.
    if (!c.players) dialogs.ok("Bettors:\r\nadded: SMITH-JO (bettor 2)");
    imp().control("cmdimport").click();
    EXPECT_EQ(log(), c.log);
    // Exactly one of the two files changes. Bettors gains c.added or Players becomes c.added,
    // never both.
    EXPECT_EQ(folder.read("Bettors"), c.players ? bettors : bettors + c.added);
    EXPECT_EQ(folder.read("Players"), c.players ? c.added : "");
    // Playersbackup must match Players after the import, including when both are empty.
    EXPECT_EQ(folder.read("Playersbackup"), folder.read("Players"));
}

// Each case is named by its what field, so a failure shows which saved list broke.
INSTANTIATE_TEST_SUITE_P(NameImport, SavedLists, ::testing::ValuesIn(kSavedLists),
                         [](const auto& param) { return std::string(param.param.what); });

TEST_F(NameImport, AFullListStopsAtCapacityKeepingWhatCameBeforeInOneQuickWrite) {
    std::string list;
    for (int i = 0; i < 1200; ++i) list += "Member " + std::to_string(10000 + i) + "\r\n";
    drive.write("members.csv", list);
    listfile();
    selectall();
    imp().control("lstoutfile").setlistindex(0);
    // An empty Fault injects nothing, but the seam then counts commits. The test requires that all
    // 1200 rows land in one commit, within a second.
    faults(app->files()).setfault(Fault{});
    dialogs.ok("Maximum number of bettors exceeded");
    const auto began = std::chrono::steady_clock::now();
    imp().control("cmdimport").click();
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_EQ(faults(app->files()).commits(), 1);
    // The reader leaves the last row free: every bettor written reads back, with no box.
    const long full = sh().maxbettors - 1;
    ASSERT_EQ(static_cast<long>(log().size()), full - 1);
    EXPECT_EQ(log().back(), "Added         MEMBER " + std::to_string(10000 + full - 2));
    // Reading back must succeed with no box and count exactly full bettors, showing that the limit
    // left the reader's spare row free.
    ASSERT_TRUE(readbettors(*app));
    EXPECT_EQ(sh().nbettors, full);
    EXPECT_EQ(folder.read("Bettorsbackup"), folder.read("Bettors"));
}

TEST_F(NameImport, PlayersNeedADestinationAndAFlightAndAreCutTo30) {
    drive.write("members.csv", "abcdefghijklmnopqrstuvwxyz0123456789,Lee\r\n");
    listfile();
    selectall();
    dialogs.ok("Must select destination file first");
    // Without a destination the import stops at its box before anything else is checked.
    imp().control("cmdimport").click();
    imp().control("lstoutfile").setlistindex(1);
    EXPECT_EQ(app->formas<frmimport>("frmimport").importdest, "Players");
    dialogs.ok("Select a flight");
    // A destination without a flight is refused under the New Entries title, and Players stays
    // empty.
    imp().control("cmdimport").click();
    EXPECT_EQ(dialogs.shown.back().title, "New Entries");
    EXPECT_EQ(folder.read("Players"), "");

    imp().control("optflight", 3).click();
    // Flight option 3 shows as C in the log and 3 in the record. The 36-character field is cut to
    // its first 30 characters.
    imp().control("cmdimport").click();
    EXPECT_EQ(log(),
              (std::vector<std::string>{"Added         C -       ABCDEFGHIJKLMNOPQRSTUVWXYZ0123",
                                        "Added         C -       LEE"}));
    EXPECT_EQ(folder.read("Players"),
              "1,3,\"\",\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\"\r\n2,3,\"\",\"LEE\"\r\n");
    // Players have no duplicate check.
    imp().control("cmdimport").click();
    EXPECT_EQ(folder.read("Playersbackup"),
              "1,3,\"\",\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\"\r\n2,3,\"\",\"LEE\"\r\n"
              "3,3,\"\",\"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\"\r\n4,3,\"\",\"LEE\"\r\n");
}

TEST_F(NameImport, NoFileAFolderAndReturn) {
    dialogs.ok("Missing file name");
    imp().control("cmdget").click();
    imp().control("txtdrivedir").settext("D:\\");
    // A folder path instead of a file fails with error 75 rather than the missing-name box.
    dialogs.ok("75 Path/File access error");
    imp().control("cmdget").click();
    // GO TO MENU left its last file step in `fileop`; this box is not titled with it.
    EXPECT_EQ(sh().fileop, "");
    EXPECT_EQ(dialogs.shown.back().title, "Vantrope");
    dialogs.answer(vbNo, "Is a printer available");
    // Returning asks the printer question, unloads frmimport and shows the setup form again.
    imp().control("cmdreturn").click();
    EXPECT_FALSE(app->isloaded("frmimport"));
    EXPECT_TRUE(init().visible());
}

TEST_F(NameImport, AnIncompleteBettorsReadIsNeverRewritten) {
    // The second record's number is TWO, not a number, so the read stops with error 13. The import
    // must then leave the file exactly as it was rather than writing back a partial list.
    folder.write("Bettors", "1,\"AnyBettor\"\r\nTWO,\"X\"\r\n3,\"KEEP\"\r\n");
    listfile();
    selectall();
    imp().control("lstoutfile").setlistindex(0);
    dialogs.ok("13 Type mismatch");
    imp().control("cmdimport").click();
    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\nTWO,\"X\"\r\n3,\"KEEP\"\r\n");
}

}  // namespace
