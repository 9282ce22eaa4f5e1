// Clearing a flight and importing from another computer with the file layer failing or crashing
// at each call.
#include "faults.h"

#include <cstdlib>
#include <map>

#include "setuptest.h"

namespace vt::test {
namespace {

void local(const TempFolder& f) {
    f.write("Players", "1,1,\"\",\"JONES\"\r\n2,1,\"\",\"BROWN\"\r\n3,2,\"\",\"GRAY\"\r\n");
    f.write("Bettors", "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n9,\"SMITH\"\r\n");
    f.write("Round1 1Bets", "9,1,1,4\r\n");
    f.write("Round1 1Betsbackup", "9,1,1,4\r\n");
    f.write("Round1 2Bets", "2,3,1,4\r\n");
    f.write("Round1 2Betsbackup", "2,3,1,4\r\n");
}

// The local files as the program writes them (with their identity files, the same every run),
// then changed by hand: `edits` gives each file's new contents.
void identified(const TempFolder& f, const std::map<std::string, std::string>& edits) {
    local(f);
    {
        Files files(f.path());
        Origins origins(files, [n = uint64_t{5000}]() mutable { return ++n; });
        Transaction tx(files);
        for (const char* name : {"Bettors", "Bettorsbackup", "Round1 1Bets", "Round1 1Betsbackup",
                                 "Round1 2Bets", "Round1 2Betsbackup"})
            files.replacefile(std::string("C:\\Vantrope\\") + name, f.read(name));
        tx.commit();
    }
    for (auto& [name, bytes] : edits) f.write(name, bytes);
}

// Started, through GO TO MENU, with the printer question answered Yes.
void tomenu(App& app) {
    app.start();
    app.form("frminit").control("cmdok").click();
}

TEST(SetupFaults, ClearingAFlight) {
    FaultCase c;
    c.prepare = local;
    c.operation = [](App& app, const std::function<void()>& arm) {
        tomenu(app);
        Form& menu = app.form("frmmenu");
        menu.control("cmdclearbets").click();
        arm();
        menu.control("optflight", 1).setvalue(1);
    };
    runfaults(c);
}

// An import at the setup screen of the drive set `set` (with the identity files an export writes,
// the same every run) into the program folder `here` prepares.
FaultCase importing(const TempFolder& drive, std::function<void(const TempFolder&)> here,
                    std::map<std::string, std::string> set) {
    FaultCase c;
    c.others = {&drive};
    c.stride = 5;
    c.prepare = [&drive, here, set](const TempFolder& f) {
        here(f);
        for (auto& [name, bytes] : set) drive.write(name, bytes);
        Files files(f.path());
        Origins origins(files, [n = uint64_t{1000}]() mutable { return ++n; });
        describedrive(origins, files, "E");
    };
    c.operation = [](App& app, const std::function<void()>& arm) {
        tomenu(app);
        app.form("frmmenu").control("cmdinit").click();
        auto& d = dynamic_cast<AnsweringDialogs&>(app.dialogs());
        d.inputs = {"E:"};
        d.nextinput = 0;
        d.no = {"Import Players files?"};
        arm();
        app.form("frminit").control("cmdimport").click();
    };
    return c;
}

TEST(SetupFaults, ImportFromADrive) {
    TempFolder drive(fastbase());  // memory-backed: thousands of runs of syncs
    setenv("VANTROPE_DRIVE_E", drive.path().c_str(), 1);
    runfaults(
        importing(drive, local,
                  {{"Players", "1,1,\"\",\"JONES\"\r\n2,1,\"\",\"BROWN\"\r\n"},
                   {"Bettors", "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n5,\"SMITH\"\r\n9,\"KING\"\r\n"},
                   {"Round1 1Bets", "5,1,1,2\r\n9,2,2,3\r\n2,1,3,1\r\n1,2,1,5\r\n"},
                   {"Final 3Bets", "5,2,1,0.5\r\n"}}));
    unsetenv("VANTROPE_DRIVE_E");
}

// Use Backup Files at the menu, answered Yes only to the question naming `file`.
FaultCase restoring(const std::map<std::string, std::string>& edits, const std::string& file) {
    FaultCase c;
    c.pairsbefore = false;
    c.prepare = [edits](const TempFolder& f) { identified(f, edits); };
    c.operation = [file](App& app, const std::function<void()>& arm) {
        tomenu(app);
        auto& d = dynamic_cast<AnsweringDialogs&>(app.dialogs());
        for (const char* q : {"Replace flight", "Replace Players", "Replace Bettors"})
            if (std::string(q).find(file) == std::string::npos) d.no.push_back(q);
        Form& menu = app.form("frmmenu");
        menu.control("cmdbackup").click();
        arm();
        menu.control("optflight", 1).click();
    };
    return c;
}

// A Bets line taken out of the Bets file alone by mistake, and a paper ticket typed into both, put
// back with Use Backup Files; a bettor taken out of Bettors alone, put back the same way.
TEST(SetupFaults, UseBackupFiles) {
    runfaults(restoring(
        {{"Round1 1Bets", "2,3,1,2\r\n"}, {"Round1 1Betsbackup", "9,1,1,4\r\n2,3,1,2\r\n"}},
        "flight"));
    runfaults(restoring({{"Bettors", "1,\"AnyBettor\"\r\n9,\"SMITH\"\r\n"}}, "Bettors"));
}

// An import into Bets files edited by hand (an amount corrected and a paper ticket typed in, both
// files alike): every run ends as before or as after, each record with one identity.
TEST(SetupFaults, ImportIntoFilesEditedByHand) {
    TempFolder drive(fastbase());
    setenv("VANTROPE_DRIVE_E", drive.path().c_str(), 1);
    auto edited = [](const TempFolder& f) {
        identified(f, {{"Round1 1Bets", "9,1,1,5\r\n2,1,3,1\r\n"},
                       {"Round1 1Betsbackup", "9,1,1,5\r\n2,1,3,1\r\n"}});
    };
    runfaults(importing(drive, edited,
                        {{"Players", "1,1,\"\",\"JONES\"\r\n2,1,\"\",\"BROWN\"\r\n"},
                         {"Bettors", "1,\"AnyBettor\"\r\n2,\"ADAMS\"\r\n5,\"SMITH\"\r\n"},
                         {"Round1 1Bets", "5,1,1,2\r\n2,1,3,1\r\n"}}));
    unsetenv("VANTROPE_DRIVE_E");
}

TEST(SetupFaults, ExportToADrive) {
    TempFolder drive(fastbase());  // memory-backed: thousands of runs of syncs
    setenv("VANTROPE_DRIVE_E", drive.path().c_str(), 1);
    FaultCase c;
    c.others = {&drive};
    c.stride = 5;
    c.prepare = [&](const TempFolder& f) {
        local(f);
        drive.write("Round2 4Bets", "9,9,1,1\r\n");  // an old set's flight: it goes
        drive.write("Round2 4Betsbackup", "9,9,1,1\r\n");
    };
    c.operation = [](App& app, const std::function<void()>& arm) {
        tomenu(app);
        app.form("frmmenu").control("cmdinit").click();
        auto& d = dynamic_cast<AnsweringDialogs&>(app.dialogs());
        d.inputs = {"E"};
        d.nextinput = 0;
        arm();
        app.form("frminit").control("cmdexport").click();
    };
    runfaults(c);
    unsetenv("VANTROPE_DRIVE_E");
}

}  // namespace
}  // namespace vt::test
