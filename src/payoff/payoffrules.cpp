#include "payoff/payoffrules.h"

#include <algorithm>

namespace vt {

const char* const kConsecutive =
    "Must enter winners in consecutive boxes starting with 1st (including ties) followed by 2nd "
    "and then 3rd";

namespace {

const char* const kFewer =
    "Less than 3 winners selected. If less than 3 winners then select additional player teams "
    "without any bets to equal 3 winners";
const char* const kNotFound =
    "Winner not found in player/team list - check fix files for player/team file corruption";
const char* const kDuplicate = "Duplicate entry";
const char* const kRefundAll = "No winning win, place, or show bets. Refund all bets.";

// Why a finish of n finishers cannot be paid, or "" when it can. The pools' paying slots are
// taken from the counts, so positions must run down the slots from slot 1 in the order 1, 2, 3:
// any other order would pay the wrong finisher.
std::string refusalof(const Finish& finish, int n) {
    if (n < 3) return kFewer;
    int last = 0;
    for (int s = 1; s <= n; ++s) {
        const int p = finish[s].position;
        if (p < 1 || p > 3 || p < last) return kConsecutive;
        last = p;
    }
    for (int s = 1; s <= n; ++s) {
        if (finish[s].entry == 0) return kNotFound;
        for (int earlier = 1; earlier < s; ++earlier)
            if (finish[earlier].entry == finish[s].entry) return kDuplicate;
    }
    return "";
}

// The bet types whose money a refunded SHOW pool holds: "show", "place and show", ...
std::string refunded(const std::array<bool, 4>& inshow) {
    const char* names[4] = {"", "win", "place", "show"};
    std::vector<std::string> held;
    for (int t = 1; t <= 3; ++t)
        if (inshow[t]) held.push_back(names[t]);
    if (held.empty()) held.push_back("show");
    std::string text = held[0];
    for (size_t i = 1; i < held.size(); ++i)
        text += (i + 1 < held.size() ? ", " : held.size() > 2 ? ", and " : " and ") + held[i];
    return text;
}

// Pools that no finisher's backers can win move on: WIN to PLACE, PLACE to SHOW, each with its
// net. A SHOW pool without winning bets goes back whole, with the money moved into it.
void movepools(PayoffRun& run, const std::array<int, 4>& k, std::array<Money, 4>& net) {
    auto& pool = run.pools;
    std::array<bool, 4> inshow = {false, pool[1] != Money(), pool[2] != Money(),
                                  pool[3] != Money()};
    auto moveon = [&](int t, const char* notice) {
        pool[t + 1] += pool[t];
        pool[t] = Money();
        net[t + 1] += net[t];
        net[t] = Money();
        run.notices.push_back(notice);
    };
    if (k[1] == 0) moveon(1, "No winning win bets. Allocating all win bets to place bets");
    if (k[2] == 0) {
        if (k[1] != 0) inshow[1] = false;
        moveon(2, "No winning place bets. Allocating all place bets to show bets");
    }
    if (k[3] == 0) {
        if (k[2] != 0) inshow[1] = inshow[2] = false;
        if (pool[3] != Money())
            run.notices.push_back("No winning show bets. Refund all " + refunded(inshow) +
                                  " bets.");
        pool[3] = Money();
    }
}

}  // namespace

int positionof(const std::string& text) {
    if (text == "1") return 1;
    if (text == "2") return 2;
    if (text == "3") return 3;
    return 0;
}

PayoffRun calculatepayoffs(const Finish& finish, const std::array<Money, 4>& pools,
                           Money housepct) {
    PayoffRun run;
    for (int s = 1; s <= 10; ++s)
        if (finish[s].position >= 1 && finish[s].position <= 3) ++run.count[finish[s].position];
    const int nw = run.count[1], np = run.count[2], n = nw + np + run.count[3];
    run.refusal = refusalof(finish, n);
    if (!run.refusal.empty()) return run;

    // Money bet on each finisher in the pools its position pays: 1 all three, 2 PLACE and SHOW,
    // 3 SHOW. WIN pays slots 1..nwin, PLACE 1..nwin+nplace, SHOW 1..n.
    for (int s = 1; s <= n; ++s)
        for (int t = finish[s].position; t <= 3; ++t) run.winnerbets[s][t] = finish[s].money[t];
    const std::array<int, 4> lastslot = {0, nw, nw + np, n};
    std::array<int, 4> k{};  // paying slots holding bets
    std::array<Money, 4> net{};
    run.pools = pools;
    for (int t = 1; t <= 3; ++t) {
        net[t] = pools[t];
        for (int s = 1; s <= 10; ++s) {
            net[t] -= run.winnerbets[s][t];
            if (s <= lastslot[t] && run.winnerbets[s][t] != Money()) ++k[t];
        }
    }
    movepools(run, k, net);
    if (run.pools[1] == Money() && run.pools[2] == Money() && run.pools[3] == Money()) {
        run.end = PayoffEnd::refunded;
        run.refusal = kRefundAll;
        return run;
    }
    // The house keeps its share of the pools that pay, never of money refunded. Each paying
    // finisher with bets takes an equal share of the net pool; its backers get their stake back
    // plus that share, less the house withholding.
    const double pct = housepct.todouble();
    run.house = (run.pools[1] + run.pools[2] + run.pools[3]).times(pct / 100);
    const double keep = 1 - pct / 100;
    for (int t = 1; t <= 3; ++t) {
        const double share = k[t] ? net[t].todouble() / k[t] : 0;
        for (int s = 1; s <= lastslot[t]; ++s) {
            const double wb = run.winnerbets[s][t].todouble();
            if (wb != 0) run.payoffs[s][t] = (share + wb) / wb * keep;
        }
    }
    for (int s = 1; s <= n; ++s)
        for (int t = finish[s].position; t <= 3; ++t)
            run.combinations.push_back({finish[s].entry, t, s});
    run.end = PayoffEnd::paid;
    return run;
}

std::vector<long> winningbettors(const std::vector<Bet>& bets,
                                 const std::vector<PayingBet>& combinations) {
    std::vector<long> winners;
    for (const Bet& bet : bets) {
        if (bet.entry == 0) continue;
        for (const PayingBet& w : combinations)
            if (w.entry == bet.entry && w.type == bet.type) {
                winners.push_back(bet.bettor);
                break;
            }
    }
    std::sort(winners.begin(), winners.end());
    winners.erase(std::unique(winners.begin(), winners.end()), winners.end());
    return winners;
}

SlotPools<Money> bettorstakes(const std::vector<Bet>& bets,
                              const std::vector<PayingBet>& combinations, long bettor) {
    SlotPools<Money> stakes{};
    for (const Bet& bet : bets) {
        if (bet.bettor != bettor || bet.entry == 0 || bet.type < 1 || bet.type > 3) continue;
        for (const PayingBet& w : combinations)
            if (w.entry == bet.entry && w.type == bet.type && w.slot >= 1 && w.slot <= 10)
                stakes[w.slot][bet.type] += bet.amount;
    }
    return stakes;
}

BettorPaid bettorpaid(const SlotPools<Money>& stakes, const SlotPools<double>& payoffs) {
    BettorPaid out;
    for (int t = 1; t <= 3; ++t) {
        for (int s = 1; s <= 10; ++s) {
            out.paid[s][t] = stakes[s][t].times(payoffs[s][t]);
            out.pool[t] += out.paid[s][t];
        }
        out.total += out.pool[t];
    }
    return out;
}

}  // namespace vt
