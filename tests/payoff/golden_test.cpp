// The payoff rules on worked finishes, one case a file under golden/. Above the line "expect":
// the house percentage, each entry of the flight with the money bet on it in WIN, PLACE and SHOW
// (the pools are their sums), and the finishers slot by slot ("finish 1 ALPHA"). Below it, as
// the run gives them: each message the cashier is told, the house amount, and per finisher paid
// its payoffs per dollar in WIN, PLACE and SHOW ("-" where its position does not pay that pool).
// Blanks between words only line the columns up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "payoff/payoffrules.h"
#include "platform/text.h"
#include "records/moneytext.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

const fs::path kGolden = fs::path(__FILE__).parent_path() / "golden";

struct Case {
    Money housepct;
    std::array<Money, 4> pools{};
    Finish finish{};
    std::vector<std::string> names{""};  // the finishers' names, slot by slot from slot 1
    std::vector<std::string> expected;
};

Money amount(const std::string& text) {
    Money m;
    EXPECT_TRUE(Money::parseshown(text, m)) << "not an amount: " << text;
    return m;
}

Case readcase(const fs::path& file) {
    Case c;
    std::map<std::string, FinisherSlot> entries;
    std::ifstream in(file);
    bool expect = false;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, a, b;
        if (!(words >> word) || word[0] == '#') continue;
        if (expect) {
            for (std::string more; words >> more;) word += " " + more;
            c.expected.push_back(word);
        } else if (word == "expect") {
            expect = true;
        } else if (word == "house" && words >> a) {
            c.housepct = amount(a.substr(0, a.find('%')));
        } else if (word == "entry" && words >> a) {
            FinisherSlot& e = entries[a];
            e.entry = static_cast<long>(entries.size());
            for (int t = 1; t <= 3 && words >> b; ++t) c.pools[t] += e.money[t] = amount(b);
        } else if (word == "finish" && words >> a >> b) {
            FinisherSlot& slot = c.finish.at(c.names.size());
            if (entries.count(b)) slot = entries[b];
            slot.position = positionof(a);
            c.names.push_back(b);
        } else {
            ADD_FAILURE() << file.filename() << ": cannot read " << line;
        }
    }
    return c;
}

// The run as the case files write it.
std::vector<std::string> report(const Case& c, const PayoffRun& run) {
    std::vector<std::string> out;
    for (const std::string& notice : run.notices) out.push_back("told " + notice);
    if (!run.refusal.empty()) out.push_back("told " + run.refusal);
    if (run.end != PayoffEnd::refused) out.push_back("house " + moneytext(run.house));
    for (size_t s = 1; run.end == PayoffEnd::paid && s < c.names.size(); ++s) {
        std::string line = "pays " + c.names[s];
        for (int t = 1; t <= 3; ++t)
            line += " " + (t < c.finish[s].position ? "-" : numtext(run.payoffs[s][t]));
        out.push_back(line);
    }
    return out;
}

class Golden : public testing::TestWithParam<std::string> {};

TEST_P(Golden, PaysAsWorkedOut) {
    const Case c = readcase(kGolden / GetParam());
    const PayoffRun run = calculatepayoffs(c.finish, c.pools, c.housepct);
    EXPECT_EQ(report(c, run), c.expected);
    if (run.end != PayoffEnd::paid) return;
    // Every pool that pays pays out all of its money less the house percentage.
    for (int t = 1; t <= 3; ++t) {
        Money paid;
        for (int s = 1; s <= 10; ++s) paid += run.winnerbets[s][t].times(run.payoffs[s][t]);
        const Money kept = run.pools[t].times(1 - c.housepct.todouble() / 100);
        EXPECT_LE(std::llabs((paid - kept).units()), 10) << "pool " << t;
    }
}

std::vector<std::string> cases() {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::is_directory(kGolden, ec)) return names;
    for (const auto& f : fs::directory_iterator(kGolden))
        if (f.path().extension() == ".txt") names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "dead-heat-first.txt" runs as Payoff/Golden.PaysAsWorkedOut/dead_heat_first.
std::string casename(const testing::TestParamInfo<std::string>& param) {
    std::string name = param.param.substr(0, param.param.size() - 4);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Payoff, Golden, testing::ValuesIn(cases()), casename);

TEST(GoldenCases, AreThere) { EXPECT_GE(cases().size(), 15u) << kGolden; }

}  // namespace
}  // namespace vt
