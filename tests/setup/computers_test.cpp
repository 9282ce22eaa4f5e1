// Bets taken on several computers and moved between them through removable drives: every bet is
// counted once on each computer, whatever the order of exports and imports.
#include "computers.h"

#include <random>
#include <set>

namespace vt::test {
namespace {

class Computers : public ::testing::Test {
  protected:
    Drive e{"E"};
    Drive f{"F", std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : ""};
};

TEST_F(Computers, BetsComingBackFromAnotherComputerAreCountedOnceAndItsBettorsAreNotAskedAbout) {
    Computer a("1,\"AnyBettor\"\r\n3,\"SMITH-JO\"\r\n4,\"JONES-MARY\"\r\n6,\"BROWN-AL\"\r\n");
    Computer b("1,\"AnyBettor\"\r\n2,\"KING-ED\"\r\n3,\"LEE-ANN\"\r\n");
    placewin(a, "SMITH-JO", 2, {3});    // $2.00
    placewin(a, "JONES-MARY", 1, {2});  // $1.00
    placewin(a, "BROWN-AL", 1, {2});
    const std::string own = "3,2,1,2\r\n4,1,1,1\r\n6,1,1,1\r\n";
    ASSERT_EQ(a.read("Round1 1Bets"), own);
    a.exportto("E");

    // B takes A's players, bettors and bets, then a bet equal to one of A's.
    b.askimport(vbYes)
        .ok("Players files imported")
        .ok("Bettor file imported")
        .ok("Import of Bettors, Bets files complete");
    b.clickimport();
    EXPECT_EQ(b.bettors(), (std::map<long, std::string>{{1, "AnyBettor"},
                                                        {2, "KING-ED"},
                                                        {3, "LEE-ANN"},
                                                        {4, "SMITH-JO"},
                                                        {5, "JONES-MARY"},
                                                        {6, "BROWN-AL"}}));
    EXPECT_EQ(b.read("Round1 1Bets"), "4,2,1,2\r\n5,1,1,1\r\n6,1,1,1\r\n");
    placewin(b, "BROWN-AL", 1, {2});
    b.exportto("E");

    // Back on A: no question about its own bettors, its own bets not again, B's bet once.
    a.importfrom("E");
    const std::string merged = own + "6,1,1,1\r\n";
    EXPECT_EQ(a.read("Round1 1Bets"), merged);
    EXPECT_EQ(a.read("Round1 1Betsbackup"), merged);
    EXPECT_EQ(a.bettors(), (std::map<long, std::string>{{1, "AnyBettor"},
                                                        {3, "SMITH-JO"},
                                                        {4, "JONES-MARY"},
                                                        {6, "BROWN-AL"},
                                                        {7, "KING-ED"},
                                                        {8, "LEE-ANN"}}));

    // The same drive again, and a round trip of A's own set: nothing changes.
    auto before = snapshot(a.folder);
    a.importfrom("E");
    a.exportto("E");
    a.importfrom("E");
    EXPECT_EQ(snapshot(a.folder), before);
    b.importfrom("E");
    EXPECT_EQ(b.read("Round1 1Bets"), "4,2,1,2\r\n5,1,1,1\r\n6,1,1,1\r\n6,1,1,1\r\n");
}

TEST_F(Computers, ALocalBetsFileFromBeforeKeepsTheIdentitiesItIsGivenAtTheFirstExport) {
    Computer a("1,\"AnyBettor\"\r\n3,\"SMITH-JO\"\r\n");
    Computer b("1,\"AnyBettor\"\r\n");
    // Written without origins beside it: its bets are A's own, once given an identity.
    a.folder.write("Round1 2Bets", "3,3,2,5\r\n3,3,2,5\r\n");
    a.folder.write("Round1 2Betsbackup", "3,3,2,5\r\n3,3,2,5\r\n");
    for (int round = 0; round < 2; ++round) {
        a.exportto("E");
        b.importfrom("E");
    }
    EXPECT_EQ(b.read("Round1 2Bets"), "2,3,2,5\r\n2,3,2,5\r\n");
    b.exportto("E");
    a.importfrom("E");
    EXPECT_EQ(a.read("Round1 2Bets"), "3,3,2,5\r\n3,3,2,5\r\n");
}

TEST_F(Computers, AFreshComputerImportsBeforeItHasBeenToTheMenu) {
    Computer a("1,\"AnyBettor\"\r\n3,\"SMITH-JO\"\r\n");
    a.take("Round1", 2, Bet{3, 4, 1, Money::dollars(5)});
    a.exportto("E");

    TempFolder folder;
    ScriptedDialogs dialogs;
    CapturePrintSink printed;
    App fresh(AppEnvironment{folder.path(), &dialogs, &printed});
    dialogs.answer(vbNo, "Is a printer available");
    fresh.start();
    auto importing = [&](int players) {
        dialogs.type("E", "Enter import drive letter")
            .ok("Insert export disk")
            .answer(players, "Import Players files?")
            .answer(vbYes, "Import Bettors and Bets files?");
        if (players == vbYes) dialogs.ok("Players files imported");
    };
    // Without the players the drive's bets name players/teams this computer does not have.
    const auto before = snapshot(folder);
    importing(vbNo);
    dialogs.ok("Player files do not match");
    fresh.form("frminit").control("cmdimport").click();
    EXPECT_EQ(snapshot(folder), before);

    importing(vbYes);
    dialogs.ok("Bettor file imported").ok("Import of Bettors, Bets files complete");
    fresh.form("frminit").control("cmdimport").click();
    EXPECT_EQ(folder.read("Players"), kPlayers);
    // A new bettor takes the next number here.
    EXPECT_EQ(folder.read("Bettors"), "1,\"AnyBettor\"\r\n2,\"SMITH-JO\"\r\n");
    EXPECT_EQ(folder.read("Round1 2Bets"), "2,4,1,5\r\n");
    EXPECT_EQ(folder.read("Round1 2Betsbackup"), "2,4,1,5\r\n");

    // Going to the menu then makes the files still missing and keeps the imported ones.
    fresh.form("frminit").control("cmdok").click();
    EXPECT_EQ(folder.read("Round1 2Bets"), "2,4,1,5\r\n");
    EXPECT_EQ(folder.read("Round1 1Bets"), "");
    for (auto& failure : dialogs.failures) ADD_FAILURE() << failure;
    EXPECT_EQ(dialogs.pending(), 0u);
}

TEST_F(Computers, ADamagedDriveFileRefusesTheWholeImportNamingTheFileAndLine) {
    Computer a("1,\"AnyBettor\"\r\n3,\"SMITH-JO\"\r\n4,\"BROWN-AL\"\r\n");
    Computer b("1,\"AnyBettor\"\r\n3,\"BROWN-AL\"\r\n");
    a.take("Round1", 1, Bet{3, 1, 1, Money::dollars(1)});
    a.take("Round1", 1, Bet{4, 2, 2, Money::dollars(4)});
    a.exportto("E");
    const TempFolder& drive = e.folder;
    const auto set = snapshot(drive);
    const std::string players = set.at("Players"), bets = set.at("Round1 1Bets");
    struct Damage {
        std::string file, bytes, where;
        // Edited by hand on the computer that exported it: its identities written anew.
        bool anew = false;
        // Found by what it holds once the bettors are merged (the drive's BROWN-AL asked about).
        bool merged = false;
    };
    const Damage damages[] = {
        {"Bettors", "1,\"AnyBettor\"\r\n3,\"SMITH-JO\"\r\n4,\"BROWN",
         " 13 Type mismatch\r\nE:\\Bettors, line 3"},
        {"Bettors", "1,\"AnyBettor\"\r\n3,\"SMITH\"JO\"\r\n4,\"BROWN-AL\"\r\n",
         " 13 Type mismatch\r\nE:\\Bettors, line 2"},
        {"Players", players + "9,1,\"\",SNEDEKER-BRANDT\"\r\n",
         " 13 Type mismatch\r\nE:\\Players, line 5"},
        {"Round1 1Bets", bets + "12,7,", " 13 Type mismatch\r\nE:\\Round1 1Bets, line 3"},
        {"Round1 1Bets", "4,2,2,41,2,1,1\r\n", " 13 Type mismatch\r\nE:\\Round1 1Bets, line 1"},
        // Rows and identities that disagree: a bet more, or one fewer, than its identity file
        // tells of.
        {"Round1 1Bets", bets + "3,2,1,1\r\n",
         "E:\\Round1 1Bets does not match the identity file the export wrote beside it"},
        {"Round1 1Bets", bets.substr(bets.find('\n') + 1),
         "E:\\Round1 1Bets does not match the identity file the export wrote beside it"},
        {"Players", players + "5,16,\"\",\"EVANS\"\r\n",
         "E:\\Players, line 5 holds a player/team numbered outside 1 to "},
        {"Bettors", "1,\"AnyBettor\"\r\n3,\"SMITH-JO\"\r\n4,\"BROWN-AL\"\r\n3,\"KING-ED\"\r\n",
         "E:\\Bettors, line 4 gives KING-ED the number of SMITH-JO, bettor 3.", true},
        // BROWN-AL renumbered by hand from 4 to 7: his bet names a bettor the set does not.
        {"Bettors", "1,\"AnyBettor\"\r\n3,\"SMITH-JO\"\r\n7,\"BROWN-AL\"\r\n",
         "E:\\Round1 1Bets, line 2 holds a bet of bettor 4, whom E:\\Bettors does not list.", true,
         true},
        {"Round1 1Bets", bets + "3,6,1,1\r\n",
         "E:\\Round1 1Bets, line 3 holds a bet on player/team 6, which Players does not list.",
         true, true},
        {"Players", "1,1,\"\",\"ADAMS\"\r\n2,1,\"\",\"BAKERS\"\r\n",
         " Player files do not match.  Bet files not imported\r\nE:\\Players, line 2 names "
         "BAKERS; Players has BAKER in its place.",
         false, true},
    };
    const auto before = snapshot(b.folder);
    for (const Damage& d : damages) {
        for (auto& [name, bytes] : set) drive.write(name, bytes);
        drive.write(d.file, d.bytes);
        if (d.anew) describedrive(b.app->context().origins(), b.app->files(), "E");
        if (d.merged)
            b.askimport(vbNo).answer(vbNo, "both named BROWN-AL").ok(d.where);
        else
            b.dialogs.type("E", "Enter import drive letter").ok("Insert export disk").ok(d.where);
        b.clickimport();
        const std::string told = b.told();
        EXPECT_EQ(told.find(d.where), 0u) << told;
        EXPECT_TRUE(told.find("Nothing was imported.") != std::string::npos ||
                    told.find("Bet files not imported") != std::string::npos)
            << told;
        EXPECT_EQ(snapshot(b.folder), before) << d.where;
    }
}

// The transfer property: bets taken at random on three computers (and on a fourth made by
// copying one's whole program folder), bets removed, flights cleared, bettors added and deleted,
// exports to two drives and imports from them in any order (repeats, round trips, chains). Every
// computer holds exactly the bets that reached it and were not deleted where it learnt of them,
// each once: a deletion travels with the sets that carry it, a bettor deleted here comes back
// only with bets never seen here, and at the end the payoff computer holds every bet nobody
// deleted.
TEST_F(Computers, RandomTransfersCountEveryBetOnce) {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
    std::vector<std::unique_ptr<Computer>> pcs;
    for (const char* name : {"A", "B", "C"})
        pcs.push_back(std::make_unique<Computer>("1,\"AnyBettor\"\r\n2,\"" + std::string(name) +
                                                     "-ONE\"\r\n3,\"" + std::string(name) +
                                                     "-TWO\"\r\n",
                                                 base));

    struct Taken {
        std::string round;
        long flight;
        std::string bettor;
        Bet bet;
    };
    std::vector<Taken> taken;
    // What each computer knows: the bets it holds, the bets it knows were deleted, the bettors
    // deleted on it.
    struct Knows {
        std::set<size_t> alive, deleted;
        std::set<std::string> gone;
    };
    std::vector<Knows> knows(pcs.size());
    std::map<std::string, Knows> carries;  // by drive letter
    const char* rounds[] = {"Round1", "Final"};
    auto betsfilename = [](const std::string& round, long flight, bool backup) {
        return round + " " + std::to_string(flight) + "Bets" + (backup ? "backup" : "");
    };

    // The bets a computer's files hold, by what they are (the bettor by name), each with its count.
    using Held = std::map<std::string, int>;
    auto describe = [](const std::string& round, long flight, const std::string& bettor,
                       const Bet& b) {
        return round + "/" + std::to_string(flight) + "/" + bettor + "/" + std::to_string(b.entry) +
               "/" + std::to_string(b.type) + "/" + Str(b.amount);
    };
    auto held = [&](size_t c) {
        Held out;
        auto names = pcs[c]->bettors();
        for (const char* round : rounds)
            for (long flight : {1L, 2L}) {
                std::string bytes = pcs[c]->read(betsfilename(round, flight, false));
                EXPECT_EQ(pcs[c]->read(betsfilename(round, flight, true)), bytes);
                for (const FileLine& l : filelines(bytes, FileKind::Bets)) {
                    LineBet b = linebet(l.fields);
                    ++out[describe(round, flight, names[b.bet.bettor], b.bet)];
                }
            }
        return out;
    };
    auto expected = [&](size_t c) {
        Held out;
        for (size_t i : knows[c].alive)
            ++out[describe(taken[i].round, taken[i].flight, taken[i].bettor, taken[i].bet)];
        return out;
    };
    // The bets a computer holds in one flight, in file order: which taken bet each line is.
    auto lines = [&](size_t c, const std::string& round, long flight) {
        std::vector<size_t> out;
        for (size_t i : knows[c].alive)
            if (taken[i].round == round && taken[i].flight == flight) out.push_back(i);
        return out;
    };
    // Rewrites a flight's pair without the bets `drop` names, as the removing screens do.
    auto remove = [&](size_t c, const std::string& round, long flight,
                      const std::function<bool(const Bet&)>& drop) {
        std::string bytes = pcs[c]->read(betsfilename(round, flight, false)), kept;
        for (const FileLine& l : filelines(bytes, FileKind::Bets))
            if (!drop(linebet(l.fields).bet)) kept += l.text + "\r\n";
        Transaction tx(pcs[c]->app->files());
        for (bool backup : {false, true})
            pcs[c]->app->files().replacefile("C:\\Vantrope\\" + betsfilename(round, flight, backup),
                                             kept);
        tx.commit();
    };

    // What an import teaches a computer: the set's deletions, and every bet it has not seen
    // deleted; a bettor deleted here comes back with the new bets of his.
    auto learn = [&](Knows& k, const Knows& set) {
        for (size_t i : set.deleted) k.alive.erase(i);
        k.deleted.insert(set.deleted.begin(), set.deleted.end());
        std::set<std::string> back;
        for (size_t i : set.alive)
            if (!k.deleted.count(i) && k.alive.insert(i).second && k.gone.count(taken[i].bettor))
                back.insert(taken[i].bettor);
        for (const std::string& name : back) k.gone.erase(name);
    };

    std::mt19937 rng(20261209);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    int newbettors = 0;
    for (int step = 0; step < 360; ++step) {
        size_t c = pick(pcs.size());
        Computer& pc = *pcs[c];
        size_t kind = pick(26);
        std::string letter = pick(2) ? "E" : "F";
        std::string round = rounds[pick(2)];
        long flight = static_cast<long>(pick(2)) + 1;
        if (kind < 11) {
            auto bettors = pc.bettors();
            auto it = std::next(bettors.begin(), static_cast<long>(pick(bettors.size())));
            long entry = static_cast<long>(pick(2)) + 1 + (flight - 1) * 2;
            Taken t{round, flight, it->second,
                    Bet{it->first, entry, static_cast<long>(pick(3)) + 1,
                        Money::dollars(static_cast<long>(pick(2)) + 1)}};
            pc.take(t.round, t.flight, t.bet);
            knows[c].alive.insert(taken.size());
            taken.push_back(t);
        } else if (kind < 14) {
            pc.exportto(letter);
            carries[letter] = knows[c];
        } else if (kind < 19) {
            if (!carries.count(letter)) continue;
            pc.importfrom(letter);
            learn(knows[c], carries[letter]);
        } else if (kind == 19) {
            // One bet removed: the line of a bet this computer holds.
            std::vector<size_t> here = lines(c, round, flight);
            if (here.empty()) continue;
            size_t i = here[pick(here.size())];
            bool done = false;
            remove(c, round, flight, [&](const Bet& b) {
                Bet want = taken[i].bet;
                want.bettor = b.bettor;  // numbers differ between computers
                if (done || pc.bettors()[b.bettor] != taken[i].bettor || b.entry != want.entry ||
                    b.type != want.type || b.amount != want.amount)
                    return false;
                return done = true;
            });
            // An equal bet may be the one removed: equal bets are the same money.
            size_t gone = i;
            knows[c].alive.erase(gone);
            knows[c].deleted.insert(gone);
        } else if (kind == 20) {
            // A flight cleared.
            for (size_t i : lines(c, round, flight)) {
                knows[c].alive.erase(i);
                knows[c].deleted.insert(i);
            }
            remove(c, round, flight, [](const Bet&) { return true; });
        } else if (kind == 21) {
            std::string name = "N" + std::to_string(++newbettors) + "-" + std::to_string(c);
            pc.dialogs.ok(name + " added");
            Form& screen = pc.app->form("frmbettor");
            screen.show();
            screen.control("txtbettorname").settext(name);
            screen.control("txtbettorname").keypress(13);
            screen.unload();
        } else if (kind == 22) {
            // A bettor deleted with its bets (not AnyBettor).
            auto bettors = pc.bettors();
            bettors.erase(1);
            if (bettors.empty()) continue;
            std::string name = std::next(bettors.begin(), long(pick(bettors.size())))->second;
            Form& screen = pc.app->form("frmbettor");
            screen.show();
            Control& list = screen.control("cbobettornames");
            for (int i = 0; i < list.listcount(); ++i)
                if (list.list(i) == name) list.setlistindex(i);
            pc.dialogs.answer(vbYes, "Delete " + name);
            screen.control("cmddelete").click();
            screen.unload();
            for (auto it = knows[c].alive.begin(); it != knows[c].alive.end();)
                if (taken[*it].bettor == name) {
                    knows[c].deleted.insert(*it);
                    it = knows[c].alive.erase(it);
                } else {
                    ++it;
                }
            knows[c].gone.insert(name);
        } else if (kind == 23 && pcs.size() == 3) {
            // A fourth computer set up by copying this one's whole program folder.
            auto copy = std::make_unique<Computer>("1,\"AnyBettor\"\r\n", base);
            copy->app.reset();
            for (auto& entry : std::filesystem::directory_iterator(pc.folder.path()))
                if (entry.is_regular_file())
                    std::filesystem::copy_file(entry.path(),
                                               copy->folder.file(entry.path().filename().string()),
                                               std::filesystem::copy_options::overwrite_existing);
            copy->app = std::make_unique<App>(
                AppEnvironment{copy->folder.path(), &copy->dialogs, &copy->printed});
            copy->dialogs.answer(vbNo, "Is a printer available");
            copy->app->start();
            copy->app->form("frminit").control("cmdok").click();
            copy->app->form("frmmenu").control("cmdinit").click();
            pcs.push_back(std::move(copy));
            knows.push_back(knows[c]);
        } else {
            continue;
        }
        ASSERT_EQ(held(c), expected(c)) << "step " << step << " kind " << kind;
    }
    // The payoff computer gathers every other computer's bets.
    for (size_t c = 1; c < pcs.size(); ++c) {
        pcs[c]->exportto("E");
        pcs[0]->importfrom("E");
        learn(knows[0], knows[c]);
    }
    for (size_t c = 0; c < pcs.size(); ++c) EXPECT_EQ(held(c), expected(c)) << "computer " << c;
}

// The bets an import's last box names in the list under the heading that begins `heading`, each as
// the property test below tells a bet ("Round1 1Bets/A-ONE/1/1/ 2"); the players are those of
// computers.h.
std::vector<std::string> namedin(const std::string& told, const std::string& heading) {
    std::vector<std::string> out;
    size_t at = told.find(heading);
    if (at == std::string::npos) return out;
    const char* entries[] = {"", "ADAMS", "BAKER", "CARTER", "DAVIS"};
    const char* types[] = {"", "WIN", "PLACE", "SHOW"};
    std::string rest = told.substr(told.find("\r\n", at) + 2);
    rest = rest.substr(0, rest.find("\r\n\r\n"));  // the list ends at the next heading
    for (size_t start = 0; start < rest.size();) {
        size_t end = std::min(rest.find("\r\n", start), rest.size());
        // "A-ONE, Round1 flight 1, ADAMS, WIN $2.00"
        std::string line = rest.substr(start, end - start);
        start = end + 2;
        auto part = [&](size_t i) {
            size_t from = 0;
            for (size_t k = 0; k < i; ++k) from = line.find(", ", from) + 2;
            return line.substr(from, line.find(", ", from) - from);
        };
        std::string where = part(1), entry = part(2), money = part(3);
        std::string file =
            where.substr(0, where.find(' ')) + " " + where.substr(where.rfind(' ') + 1) + "Bets";
        long e = 0, t = 0;
        for (long k = 1; k <= 4; ++k)
            if (entry == entries[k]) e = k;
        for (long k = 1; k <= 3; ++k)
            if (money.rfind(types[k], 0) == 0) t = k;
        long dollars = std::stol(money.substr(money.find('$') + 1));
        out.push_back(file + "/" + part(0) + "/" + std::to_string(e) + "/" + std::to_string(t) +
                      "/" + Str(Money::dollars(dollars)));
    }
    return out;
}

// The same with identity files lost, swapped between rounds or copied in from another computer
// and cut short on the drive, a computer set up from a copy without its hidden files, Use Backup
// Files, a pair put back from an older copy, and the Bets files edited by hand (a line taken out,
// a paper ticket added, an amount corrected) on several computers at once. Bets may then be
// matched by what they hold, so two equal bets can become one, but never one bet two: no pool
// here holds more bets of one kind than were taken and not refunded here (since this computer
// still remembered the refund, and no import named a like bet it kept beside it), and an import
// that leaves fewer bets of a kind than its set carried says how many it matched; a set cut
// short is refused whole. No bet is lost without its name in a box: a bet an import removes for a
// deletion made outside the program is named there, a pair put back names the bets it takes out
// where they are found, and at the end, when every computer has exchanged with every other and
// all hold the same bets, every bet taken is there but those refunded and those named as taken
// for one.
TEST_F(Computers, RandomTransfersWithLostIdentitiesAndHandEditsNeverDoubleMoney) {
    const std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "";
    // Every computer knows every bettor by the same number, so that bettors whose identities
    // were lost are still told apart by number and name.
    const std::string bettors =
        "1,\"AnyBettor\"\r\n2,\"A-ONE\"\r\n3,\"A-TWO\"\r\n4,\"B-ONE\"\r\n5,\"B-TWO\"\r\n";
    std::vector<std::unique_ptr<Computer>> pcs;
    for (int k = 0; k < 3; ++k) pcs.push_back(std::make_unique<Computer>(bettors, base));
    const char* rounds[] = {"Round1", "Round2"};
    auto betsfile = [](const std::string& round, long flight) {
        return round + " " + std::to_string(flight) + "Bets";
    };
    // A bet by what it holds: round, flight, bettor's name, entry, type, amount.
    using Kinds = std::map<std::string, int>;
    auto kind = [](const std::string& file, const std::string& bettor, const Bet& b) {
        return file + "/" + bettor + "/" + std::to_string(b.entry) + "/" + std::to_string(b.type) +
               "/" + Str(b.amount);
    };
    auto held = [&](const Computer& pc) {
        Kinds out;
        auto names = pc.bettors();
        for (const char* round : rounds)
            for (long flight : {1L, 2L})
                for (const FileLine& l :
                     filelines(pc.read(betsfile(round, flight)), FileKind::Bets)) {
                    Bet b = linebet(l.fields).bet;
                    ++out[kind(betsfile(round, flight), names[b.bettor], b)];
                }
        return out;
    };
    Kinds taken;
    // Per computer: the bets of each kind refunded there since it last lost that file's
    // identity files (it cannot remember a refund longer than that).
    std::vector<Kinds> refunded(pcs.size());
    std::map<std::string, Kinds> carried;  // by drive letter: the bets the set holds
    // Every refund anywhere, and the bets of each kind removed by the program (Fix Files) and
    // taken as one with another bet by what they hold, named so in an import's box.
    Kinds everrefunded, removedbyprogram, takenasone;
    // Per computer: the pairs kept aside to be put back, and the files whose identity files were
    // lost, swapped or copied in (they may not remember what was taken out of them).
    std::vector<std::map<std::string, std::string>> older(pcs.size());
    std::vector<std::set<std::string>> untold(pcs.size());
    const char* const entrynames[] = {"", "ADAMS", "BAKER", "CARTER", "DAVIS"};
    const char* const typenames[] = {"", "WIN", "PLACE", "SHOW"};
    // A bet as the boxes name it.
    auto named = [&](const std::string& round, long flight, const std::string& bettor,
                     const Bet& b) {
        return bettor + ", " + round + " flight " + std::to_string(flight) + ", " +
               entrynames[b.entry] + ", " + typenames[b.type] + " " + Format(b.amount, "$#,##0.00");
    };
    // How many bets a computer's file remembers as deleted.
    auto deletions = [&](Computer& pc, const std::string& file) {
        return pc.app->context().origins().bets("C:\\Vantrope\\" + file).deleted.size();
    };

    std::mt19937 rng(20261210);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    // The bets an import's box says it did not add though the set holds them.
    auto toldnotadded = [](const std::string& told) {
        int n = 0;
        for (std::string key :
             {"(their identities were lost): ", "Bets deleted here, not imported: "}) {
            size_t at = told.find(key);
            if (at != std::string::npos) n += std::stoi(told.substr(at + key.size()));
        }
        return n;
    };
    for (int step = 0; step < 220; ++step) {
        size_t c = pick(pcs.size());
        Computer& pc = *pcs[c];
        size_t what = pick(39);
        std::string letter = pick(2) ? "E" : "F";
        std::string round = rounds[pick(2)];
        long flight = static_cast<long>(pick(2)) + 1;
        std::string file = betsfile(round, flight);
        auto forget = [&](const std::string& name) {
            for (auto it = refunded[c].begin(); it != refunded[c].end();)
                it = it->first.rfind(name + "/", 0) == 0 ? refunded[c].erase(it) : std::next(it);
        };
        if (what < 12) {
            auto names = pc.bettors();
            auto it = std::next(names.begin(), static_cast<long>(pick(names.size())));
            Bet b{it->first, static_cast<long>(pick(2)) + 1 + (flight - 1) * 2,
                  static_cast<long>(pick(2)) + 1, Money::dollars(static_cast<long>(pick(2)) + 1)};
            pc.take(round, flight, b);
            ++taken[kind(file, it->second, b)];
        } else if (what < 16) {
            pc.exportto(letter);
            carried[letter] = held(pc);
        } else if (what < 22) {
            if (!carried.count(letter)) continue;
            Kinds before = held(pc);
            pc.importfrom(letter);
            Kinds after = held(pc);
            // A bet it removes for a deletion made outside the program is named; one the
            // program removed anywhere is counted.
            Kinds removednamed;
            for (const std::string& k : namedin(pc.told(), "Removed here")) ++removednamed[k];
            for (auto& [k, n] : before)
                EXPECT_LE(n - after[k], removednamed[k] + removedbyprogram[k])
                    << "step " << step << " " << k << ": " << pc.told();
            for (const std::string& k : namedin(pc.told(), "Taken as one")) ++takenasone[k];
            // A bet of the set that is here fewer times than the set carries it was matched with
            // one here or was deleted here: the box says so.
            int missing = 0;
            for (auto& [k, n] : carried[letter]) {
                if (refunded[c].count(k)) continue;
                missing += std::max(0, n - after[k]);
            }
            EXPECT_LE(missing, toldnotadded(pc.told())) << "step " << step << ": " << pc.told();
            // A bet kept beside a like bet refunded here is named: the refund is told of again.
            for (const std::string& k : namedin(pc.told(), "Kept, although"))
                if (refunded[c][k] > 0) --refunded[c][k];
        } else if (what < 24) {
            // A bet removed in Fix Files (the first of the flight), refunded here.
            auto lines = filelines(pc.read(file), FileKind::Bets);
            if (lines.empty() || round != "Round1") continue;
            Bet b = linebet(lines[0].fields).bet;
            pc.fixremove(flight, 1);
            const std::string k = kind(file, pc.bettors()[b.bettor], b);
            ++refunded[c][k];
            ++everrefunded[k];
            ++removedbyprogram[k];
        } else if (what < 26) {
            // Both identity files of a flight lost: its refunds are forgotten with them.
            std::filesystem::remove(pc.folder.file("." + file + ".ids"));
            std::filesystem::remove(pc.folder.file("." + file + "backup.ids"));
            forget(file);
            untold[c].insert(file);
        } else if (what < 27) {
            // The two rounds' identity files of a flight swapped: both files' refunds are
            // forgotten with them.
            for (const char* r : rounds) {
                forget(betsfile(r, flight));
                untold[c].insert(betsfile(r, flight));
            }
            for (const char* end : {"Bets.ids", "Betsbackup.ids"}) {
                std::string one = "." + std::string(rounds[0]) + " " + std::to_string(flight) + end,
                            two = "." + std::string(rounds[1]) + " " + std::to_string(flight) + end;
                std::string first = pc.read(one), second = pc.read(two);
                if (!second.empty()) pc.folder.write(one, second);
                if (!first.empty()) pc.folder.write(two, first);
            }
        } else if (what < 29) {
            // A drive's Bets file cut to nothing while its identity file lists its bets: the set
            // is refused whole, then the file is put back.
            Drive& drive = letter == "E" ? e : f;
            if (!carried.count(letter) || drive.folder.read(file).empty()) continue;
            const std::string bytes = drive.folder.read(file);
            drive.folder.write(file, "");
            const auto before = snapshot(pc.folder);
            pc.dialogs.type(letter, "Enter import drive letter")
                .ok("Insert export disk")
                .ok(letter + ":\\" + file + " holds no bets, but the identity file");
            pc.clickimport();
            EXPECT_EQ(snapshot(pc.folder), before) << "step " << step;
            drive.folder.write(file, bytes);
        } else if (what < 32) {
            // The pair of a flight edited by hand: a line taken out (a refund), a paper ticket
            // added, or an amount corrected (the old bet refunded, the new one taken).
            auto lines = filelines(pc.read(file), FileKind::Bets);
            auto names = pc.bettors();
            std::string bytes, out;
            size_t at = lines.empty() ? 0 : pick(lines.size());
            for (size_t i = 0; i < lines.size(); ++i) {
                Bet b = linebet(lines[i].fields).bet;
                if (i != at || what == 30) {
                    bytes += lines[i].text + "\r\n";
                    continue;
                }
                out = kind(file, names[b.bettor], b);
                ++everrefunded[out];
                if (what == 31) {
                    b.amount = b.amount + Money::dollars(2);
                    bytes += betrecord(b);
                    ++taken[kind(file, names[b.bettor], b)];
                }
            }
            if (what == 30) {
                Bet b{2 + static_cast<long>(pick(4)),
                      static_cast<long>(pick(2)) + 1 + (flight - 1) * 2, 3, Money::dollars(1)};
                bytes += betrecord(b);
                ++taken[kind(file, names[b.bettor], b)];
            } else if (lines.empty()) {
                continue;
            }
            // A bet its identity files told of is remembered as refunded when taken out; one
            // typed in by hand since is not known anywhere.
            BetIdentities was = pc.app->context().origins().bets("C:\\Vantrope\\" + file);
            bool known = !out.empty() && !was.given.has(was.live[at]);
            pc.folder.write(file, bytes);
            pc.folder.write(file + "backup", bytes);
            bool found = deletions(pc, file) > was.deleted.size();
            if (found) ++refunded[c][out];
            EXPECT_TRUE(found == known || untold[c].count(file)) << "step " << step;
        } else if (what == 32) {
            // A fourth computer set up from a copy of this one without its hidden files.
            if (pcs.size() > 3) continue;
            pcs.push_back(std::make_unique<Computer>(Computer::CopyOf{pc, false}, base));
            refunded.push_back({});
            older.push_back({});
            untold.push_back({});
            for (const char* r : rounds)
                for (long n : {1L, 2L}) untold.back().insert(betsfile(r, n));
        } else if (what < 35) {
            // A line of the Bets file alone taken out by mistake and put back with Use Backup
            // Files (the current round's): the bet is the bet it was, nothing changes.
            auto lines = filelines(pc.read(file), FileKind::Bets);
            if (lines.empty() || round != "Round1") continue;
            std::string bytes;
            size_t at = pick(lines.size());
            for (size_t i = 0; i < lines.size(); ++i)
                if (i != at) bytes += lines[i].text + "\r\n";
            pc.folder.write(file, bytes);
            pc.usebackup(flight, true);
            EXPECT_EQ(pc.read(file), pc.read(file + "backup")) << "step " << step;
        } else if (what < 36) {
            // A copy of a flight's pair kept aside.
            older[c][file] = pc.read(file);
        } else if (what < 38) {
            // The pair put back from the copy kept aside, once an export has told of the files
            // as they stand: the bets taken since read as taken out by hand (refunded here where
            // the file remembers them), the ones refunded since as typed in; the export that finds
            // it names each bet taken out.
            auto copy = older[c].find(file);
            if (copy == older[c].end()) continue;
            pc.exportto(letter);
            auto names = pc.bettors();
            std::map<std::string, std::vector<std::string>> now, then;  // kind -> named
            for (auto* side : {&now, &then})
                for (const FileLine& l :
                     filelines(side == &now ? pc.read(file) : copy->second, FileKind::Bets)) {
                    Bet b = linebet(l.fields).bet;
                    (*side)[kind(file, names[b.bettor], b)].push_back(
                        named(round, flight, names[b.bettor], b));
                }
            size_t remembered = deletions(pc, file);
            pc.folder.write(file, copy->second);
            pc.folder.write(file + "backup", copy->second);
            bool found = deletions(pc, file) > remembered, removes = false;
            for (auto& [k, list] : now) removes = removes || list.size() > then[k].size();
            EXPECT_TRUE(found || untold[c].count(file) || !removes) << "step " << step;
            pc.exportto(letter);
            carried[letter] = held(pc);
            for (auto& [k, list] : now)
                for (size_t n = then[k].size(); n < list.size(); ++n) {
                    ++everrefunded[k];
                    if (!found) continue;
                    ++refunded[c][k];
                    // Named as taken out, or as changed where a bet typed in stands in its place.
                    EXPECT_TRUE(pc.dialogs.saw("removed: " + list[n]) ||
                                pc.dialogs.saw("changed: " + list[n] + ", now"))
                        << "step " << step << ": " << list[n];
                }
            for (auto& [k, list] : then)
                if (list.size() > now[k].size()) taken[k] += int(list.size() - now[k].size());
        } else {
            // A flight's identity files copied in from another computer: not this one's, they
            // vouch for nothing, and this computer's refunds of the file are forgotten with its
            // own.
            size_t from = pick(pcs.size());
            if (from == c) continue;
            for (const std::string& ids : {"." + file + ".ids", "." + file + "backup.ids"})
                if (pcs[from]->folder.exists(ids)) pc.folder.write(ids, pcs[from]->read(ids));
            forget(file);
            untold[c].insert(file);
        }
        for (size_t k = 0; k < pcs.size(); ++k)
            for (auto& [kindof, n] : held(*pcs[k]))
                ASSERT_LE(n, taken[kindof] - refunded[k][kindof])
                    << "step " << step << " computer " << k << " " << kindof;
    }
    // Every computer's set taken to every other, twice round: all decide alike.
    for (int round = 0; round < 2; ++round)
        for (auto& from : pcs)
            for (auto& to : pcs)
                if (from != to) {
                    from->exportto("E");
                    to->importfrom("E");
                    for (const std::string& k : namedin(to->told(), "Taken as one"))
                        ++takenasone[k];
                }
    for (auto& pc : pcs) EXPECT_EQ(held(*pc), held(*pcs[0]));
    Kinds end = held(*pcs[0]);
    for (auto& [k, n] : taken) EXPECT_GE(end[k], n - everrefunded[k] - takenasone[k]) << k;
}

}  // namespace
}  // namespace vt::test
