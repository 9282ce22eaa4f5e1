/*
 * The AnyBettor payoff calculator. Form_Load copies the ten finisher positions and entries from
 * frmpay's boxes. The user types slip amounts per finisher and pool, and these are priced with
 * bettorpaid against the shared payoffs table, the same way a listed bettor's stakes are priced.
 * Money moves through three levels of running totals: sliptotal for the current slip, allslips and
 * allslipsr for this bettor (raw and rounded), and anypaid and anypaidr across bettors. Calculate,
 * Add and Pay each move money one level up. Clear returns everything to the showstart state. None
 * of these handlers writes the shared paid totals.
 */
#include "payoff/frmany1.h"

#include "payoff/payoffrules.h"
#include "platform/text.h"
#include "records/payoffsums.h"
#include "records/typedinput.h"

namespace vt {

namespace {

// Help text shown in the locked multiline box Text1 on the right of the form.
const char* const kHelp =
    "CALCULATE AnyBettor PAYOFFS \r\n"
    "Enter bet amounts for this bettor for each winning bet category\r\n"
    "Click Calculate Payoff to calculate payoff for this slip\r\n"
    "Click Add to Bettor's Total to keep a running total for this bettor\r\n"
    "Click Pay This Bettor to add these slips to the Grand Total\r\n"
    "Click Clear to clear all and start over\r\n"
    "Click Return to Payoff to continue paying other winners\r\n"
    "*** PROGRAM DOES NOT USE THESE PAYOFFS TO \r\n"
    "CALCULATE PAYOFF TOTALS***\r\n";

}  // namespace

frmany1::frmany1(Host& app) : Form(app, "frmany1"), app_(app) {
    caption = "AnyBettor Payoffs";
    add(Kind::TextBox, "txtbanner", "", 10, 8, 600, 26).tooltip =
        "Event name and betting round - can be changed on setup";
    control("txtbanner").fontsize = 12;
    control("txtbanner").fontbold = true;
    control("txtbanner").showonly();

    add(Kind::TextBox, "Text2", "POS", 10, 48, 50, 24).settext("POS");
    control("Text2").locked = true;
    add(Kind::Label, "lblhorse", "PLAYER/TEAM", 65, 52, 260, 20);
    add(Kind::Label, "lblwin", " WIN", 330, 52, 90, 20);
    add(Kind::Label, "lblplace", " PLACE", 425, 52, 90, 20);
    add(Kind::Label, "lblshow", "SHOW", 520, 52, 90, 20);
    // Ten rows mirror frmpay's finisher table. The combos are locked because their text is copied
    // from frmpay rather than chosen here. Each amount box is txtpay numbered row + 10 × column,
    // with column 0 WIN, 1 PLACE and 2 SHOW. For example, row 3's PLACE box is txtpay 13.
    for (int i = 0; i < 10; ++i) {
        int y = 76 + i * 30;
        add(Kind::ComboBox, "cmbpos", i, "", 10, y, 50, 24).locked = true;
        add(Kind::ComboBox, "cmbpt", i, "", 65, y, 260, 24).locked = true;
        for (int t = 0; t < 3; ++t)
            add(Kind::TextBox, "txtpay", i + 10 * t, "", 330 + t * 95, y, 90, 24).alignment = 1;
    }
    add(Kind::Label, "lbltotal", "TOTAL$", 250, 382, 75, 20);
    add(Kind::TextBox, "txtwintotal", "", 330, 378, 90, 24);
    add(Kind::TextBox, "txtplacetotal", "", 425, 378, 90, 24);
    add(Kind::TextBox, "txtshowtotal", "", 520, 378, 90, 24);
    add(Kind::Label, "lblpaywinner", "TOTAL - THIS SLIP", 10, 412, 130, 20);
    add(Kind::TextBox, "txtwinnername", "", 140, 408, 185, 24).settext("AnyBettor");
    add(Kind::TextBox, "txttotaltotal", "", 520, 408, 90, 24);

    // Places a caption label and a right-aligned value box as one line of the right-hand totals
    // column, at the given y.
    auto row = [this](const char* label, const char* lcap, const char* box, int y) {
        add(Kind::Label, label, lcap, 640, y + 4, 180, 20);
        add(Kind::TextBox, box, "", 824, y, 120, 24).alignment = 1;
    };
    row("Label1", "ALLSLIPS", "txttotaldue", 48);
    row("Label6", "ALLSLIPS ROUNDED", "txtduer", 78);
    row("Label5", "GRAND TOTAL PAID", "txttotalpaid", 108);
    row("Label7", "PAID ROUNDED", "txtpaidr", 138);
    row("Label8", "Round Factor", "txtfactor", 168);
    row("Label9", "TOTAL BET", "txttotalbet", 198);
    for (auto* n : {"txtwintotal", "txtplacetotal", "txtshowtotal", "txttotaltotal"})
        control(n).alignment = 1;

    Control& help = add(Kind::TextBox, "Text1", "", 640, 240, 374, 200);
    help.multiline = true;
    help.locked = true;
    help.settext(kHelp);

    auto button = [this](const char* name, const char* cap, const char* tip, int x,
                         int y) -> Control& {
        Control& b = add(Kind::CommandButton, name, cap, x, y, 190, 36);
        b.tooltip = tip;
        return b;
    };
    button("cmdcalc", "Calculate Payoff",
           "Calculate payoffs using the anybettor payoff for the amounts entered", 10, 460)
        .Click = [this] { cmdcalc_Click(); };
    button("cmdadd", "Add to Bettor's Total", "Keep a running total of the payoff for this bettor",
           210, 460)
        .Click = [this] { cmdadd_Click(); };
    button("cmdpay", "Pay This Bettor",
           "Add this bettors total to the grand total and clear intermediate totals", 410, 460)
        .Click = [this] { cmdpay_Click(); };
    button("cmdclear", "Clear", "Clear all amounts on this screen and start over", 10, 504).Click =
        [this] { cmdclear_Click(); };
    button("cmdreturn", "Return to Payoff", "Return to the payoff screen", 410, 504).Click =
        [this] { cmdreturn_Click(); };
}

void frmany1::showstart() {
    Shared& s = app_.shared();
    int choice = s.roundingchoice;
    // Only choices 1 to 5 index roundlabels; any other value leaves the Round Factor box empty.
    control("txtfactor").settext(choice >= 1 && choice <= 5 ? s.roundlabels[choice] : "");
    control("txttotaldue").settext(Str(0));
    control("txtbanner").settext(s.banner);
    control("txttotalpaid").settext("0");
    control("txtduer").settext("$0.00");
    control("txtpaidr").settext("$0.00");
    // Zeroes all five running totals. Because sliptotal is zeroed too, an Add right after Clear
    // adds nothing.
    anypaidr = anypaid = sliptotal = allslips = allslipsr = Money();
}

void frmany1::Form_Load() {
    Form& pay = app_.form("frmpay");
    // The text is taken from frmpay's boxes at load time only. Later changes there are not seen
    // here until this form is loaded again.
    for (int i = 0; i < 10; ++i) {
        control("cmbpos", i).settext(pay.control("cmbpos", i).text());
        control("cmbpt", i).settext(pay.control("cmbpt", i).text());
    }
    showstart();
    // TOTAL BET: all money bet in the round and flight.
    Shared& s = app_.shared();
    // Row maxplayers + 1 of summ holds the totals over all entries, so its total is all money bet.
    control("txttotalbet").settext(moneytext(s.summ(s.maxplayers + 1).total));
}

// Empties only the four slip total boxes. The thirty amount boxes are cleared separately by the
// handlers that need it.
void frmany1::emptyslipboxes() {
    for (auto* n : {"txtwintotal", "txtplacetotal", "txtshowtotal", "txttotaltotal"})
        control(n).settext("");
}

void frmany1::cmdcalc_Click() {
    SlotPools<Money> slips{};
    // Slots 1 to 10 and pools 1 to 3 are one-based to match SlotPools. The box index is slot − 1 +
    // 10 × (t − 1), so slot 1 SHOW is txtpay 20.
    for (int slot = 1; slot <= 10; ++slot)
        for (int t = 1; t <= 3; ++t) {
            Control& amount = control("txtpay", slot - 1 + 10 * (t - 1));
            // A slip amount is read strictly; anything else is refused, not guessed.
            if (!typedslipamount(amount.text(), slips[slot][t])) {
                // On a refused amount the whole slip is dropped: sliptotal is zeroed so Add cannot
                // fold in a stale total, the totals are blanked, and the focus goes to the
                // offending box.
                sliptotal = Money();
                emptyslipboxes();
                app_.msgbox(slipamountrefusal(amount.text()));
                amount.setfocus();
                return;
            }
        }
    // The slips are paid as a listed bettor's stakes are.
    const BettorPaid paid = bettorpaid(slips, app_.shared().payoffs);
    control("txtwintotal").settext(moneytext(paid.pool[1]));
    control("txtplacetotal").settext(moneytext(paid.pool[2]));
    control("txtshowtotal").settext(moneytext(paid.pool[3]));
    // Kept so that Add can fold this slip into the bettor's total.
    sliptotal = paid.total;
    control("txttotaltotal").settext(moneytext(sliptotal));
}

void frmany1::cmdadd_Click() {
    // The amount boxes are cleared so the next slip starts empty. allslipsr is recomputed by
    // rounding the accumulated total, not by summing rounded slips. For example, two slips of 1.30
    // round as 2.60 together.
    for (int i = 0; i < 30; ++i) control("txtpay", i).settext("");
    allslips += sliptotal;
    control("txttotaldue").settext(moneytext(allslips));
    allslipsr = roundedpayoff(app_, allslips);
    control("txtduer").settext(moneytext(allslipsr));
    emptyslipboxes();
    sliptotal = Money();
}

// The grand rounded total adds each bettor's rounded total, unlike allslipsr, which rounds the
// sum. Zeroing sliptotal drops a slip that was calculated but not added.
void frmany1::cmdpay_Click() {
    sliptotal = Money();
    anypaid += allslips;
    anypaidr += allslipsr;
    control("txttotalpaid").settext(moneytext(anypaid));
    control("txtpaidr").settext(moneytext(anypaidr));
    emptyslipboxes();
    control("txttotaldue").settext("");
    control("txtduer").settext("");
    allslips = allslipsr = Money();
}

// Clear also resets the grand totals and the rounding factor through showstart, not just the
// current slip.
void frmany1::cmdclear_Click() {
    for (int i = 0; i < 30; ++i) control("txtpay", i).settext("");
    emptyslipboxes();
    showstart();
}

// Unloads this calculator first, so the next visit reloads and copies frmpay's finishers afresh.
void frmany1::cmdreturn_Click() {
    unload();
    app_.form("frmpay").show();
}

}  // namespace vt
