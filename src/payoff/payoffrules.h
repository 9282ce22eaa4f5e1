#pragma once
// The payoff rules of the payoff screen apart from the screen: the finishers with their ties and
// the money bet on each go in; the pools after their moves, the house amount, the payoffs per
// dollar, the paying combinations and each bettor's amounts come out, and every message the
// cashier is to be told comes out as text. Plain values: no shared state, no boxes.
#include <array>
#include <string>
#include <vector>

#include "platform/money.h"
#include "records/shared.h"

namespace vt {

// A table of finisher slots 1..10 by pool 1..3 (WIN, PLACE, SHOW); row and column 0 unused.
template <class T>
using SlotPools = std::array<std::array<T, 4>, 11>;
using PayingBet = Shared::WinBet;

extern const char* const kConsecutive;

// The position a position box holds: 1, 2 or 3 for exactly that text, 0 for anything else.
int positionof(const std::string& text);

// One finisher slot as the screen holds it.
struct FinisherSlot {
    int position = 0;              // 1, 2 or 3; anything else when the box holds none
    long entry = 0;                // the entry named; 0 when it is none of the flight's entries
    std::array<Money, 4> money{};  // money bet on that entry in pools 1..3
};
using Finish = std::array<FinisherSlot, 11>;  // slots 1..10

enum class PayoffEnd {
    refused,   // the finish cannot be paid as entered: nothing is worked out
    refunded,  // no pool holds a winning bet: every bet goes back
    paid,
};

struct PayoffRun {
    PayoffEnd end = PayoffEnd::refused;
    std::array<int, 4> count{};        // slots holding position 1, 2, 3
    std::vector<std::string> notices;  // pools moved or refunded, in order; the run goes on
    std::string refusal;               // told last when the run pays nothing
    std::array<Money, 4> pools{};      // 1..3 after the moves; a refunded pool is 0
    Money house;                       // taken of the pools that pay only
    SlotPools<Money> winnerbets{};     // money on each finisher in the pools its position pays
    SlotPools<double> payoffs{};       // returned per dollar bet, stake included, house taken off
    std::vector<PayingBet> combinations;  // entry and bet type that pay, slot by slot
};

// Works out a finish: finishers down the slots from slot 1 in the order 1, 2, 3 (ties allowed),
// the round and flight's pools (1..3) and the house percentage. Each pool that pays pays out all
// of its money, with what moved into it, less the house percentage.
PayoffRun calculatepayoffs(const Finish& finish, const std::array<Money, 4>& pools, Money housepct);

// The bettors holding a bet on a paying combination, each once, in number order.
std::vector<long> winningbettors(const std::vector<Bet>& bets,
                                 const std::vector<PayingBet>& combinations);
// A bettor's stakes on the paying combinations per slot and pool: each bet counts once for every
// combination naming its entry and bet type.
SlotPools<Money> bettorstakes(const std::vector<Bet>& bets,
                              const std::vector<PayingBet>& combinations, long bettor);
// What stakes are paid at the payoffs per dollar: per slot and pool (each to 1/10000), per pool
// and in all.
struct BettorPaid {
    SlotPools<Money> paid{};
    std::array<Money, 4> pool{};
    Money total;
};
BettorPaid bettorpaid(const SlotPools<Money>& stakes, const SlotPools<double>& payoffs);

}  // namespace vt
