#pragma once
// How the boxes name a bet, so that the cashier can find its ticket: "SMITH-JO, Round1 flight 3,
// ADAMS, WIN $5.00" (bettor, round and flight, player/team, type, amount), one bet a line.
#include <functional>
#include <string>
#include <vector>

#include "records/origins.h"
#include "records/shared.h"

namespace vt {

class BetNames {
  public:
    using Lookup = std::function<std::string(long)>;  // a name by number, "" when none
    BetNames(Lookup bettor, Lookup entry) : bettor_(std::move(bettor)), entry_(std::move(entry)) {}
    // "ADAMS, WIN $5.00"
    std::string what(const Bet& b) const;
    // "SMITH-JO, Round1 flight 3, ADAMS, WIN $5.00"
    std::string named(const std::string& round, long flight, const Bet& b) const;

  private:
    Lookup bettor_, entry_;
};

// An entry's name in the players table by number, "" when none.
std::string entryname(const Table<Entry>& entries, long number);

// The bet a Bets record's line holds; false when it does not read as one.
bool betofline(const std::string& text, Bet& out);

// The box of the changes made outside the program an action found, each file's removed, added
// and changed records named (by the Bettors and Players files of the data folder as they stand,
// else the tables), for the cashier to check against the tickets; "" when none.
std::string outsidechangestext(const Files& files, const Shared& sh,
                               const std::vector<OutsideChange>& changes);

}  // namespace vt
