/*
 * Gives both payoff screens three shared steps: rounding a payout through the shared rounding
 * procedure, rounding money to whole cents, and showing one payment while adding it to the running
 * PAID and ROUNDED PAID totals.
 */
#include "records/payoffsums.h"

#include "platform/text.h"
#include "records/host.h"
#include "records/records.h"

namespace vt {

// roundpayoff works only on the shared fields, so the amount goes into both roundval and payamt,
// and payamt is read back as the rounding left it.
Money roundedpayoff(Host& app, Money amount) {
    Shared& sh = app.shared();
    sh.payamt = amount;
    sh.roundval = amount;
    roundpayoff(app);
    return sh.payamt;
}

Money tocents(Money m) {
    int64_t u = m.units();
    int64_t half = Money::scale / 200;  // half a cent
    // Half a cent is added or taken by sign before the division truncates toward zero, so halves
    // go away from zero: with a scale of 10000, 12350 units becomes 12400 / 100 = 124 cents.
    int64_t cents = (u >= 0 ? u + half : u - half) / (Money::scale / 100);
    return Money::units(cents * (Money::scale / 100));
}

void showpayment(Form& form, Shared& sh, Money total, Money rounded, const std::string& name) {
    const int choice = sh.roundingchoice;
    form.control("txtfactor").settext(choice >= 1 && choice <= 5 ? sh.roundlabels[choice] : "");
    form.control("txttotalr").settext(moneytext(rounded));
    // The running totals only grow here, one payment per call.
    sh.roundedpaid += rounded;
    form.control("txtrounded").settext(moneytext(sh.roundedpaid));
    sh.paidtotal += total;
    form.control("txtpaid").settext(moneytext(sh.paidtotal));
    form.control("txtwinnername").settext(name);
    for (auto* n :
         {"lblpaywinner", "lbltotal", "txtwintotal", "txtplacetotal", "txtshowtotal",
          "txttotaltotal", "txtwinnername", "txttotalr", "lblround", "lblrfactor", "txtfactor"})
        form.control(n).setvisible(true);
}

}  // namespace vt
