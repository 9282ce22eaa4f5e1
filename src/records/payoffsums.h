#pragma once
// What both payoff screens share when they pay: the payout rounding, amounts to the cent, and
// PAID and ROUNDED PAID.
#include "platform/money.h"
#include "records/moneytext.h"
#include "records/shared.h"

namespace vt {

class Host;
class Form;

// The amount rounded with the payoff rounding step in force.
Money roundedpayoff(Host& app, Money amount);
// Money rounded to whole cents, halves away from zero (the amount as shown).
Money tocents(Money m);
// Shows a paid bettor's name and rounded total on a payoff screen and adds the payment to PAID
// and ROUNDED PAID (both payoff screens keep the same boxes for this).
void showpayment(Form& form, Shared& sh, Money total, Money rounded, const std::string& name);

}  // namespace vt
