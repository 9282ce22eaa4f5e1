/*
 * Runs the pay winners screen for one round and flight. The operator picks a round and a flight,
 * enters up to ten finishers in each of the three positions from the flight's entry list, and then
 * has payoffs calculated or types outside ones. Entering a finisher fills the shared position
 * tables and counters. Choosing a round or a flight first runs resetcalc, which forgets every
 * finisher, payoff and winning bettor and prints any payment blocks still open, and only then
 * refills the entry list. Outside payoffs are typed per $2 bet and stored per dollar in the shared
 * payoff columns.
 */
#include "payoff3/frmpaywinners.h"

#include "platform/text.h"
#include "records/payoffprep.h"
#include "records/records.h"
#include "records/typedinput.h"

namespace vt {

namespace {

// Opening words of the payoff boxes' tooltips; the pool's name is added after them.
const char* const kPaid = "Amount paid for every $2 bet on this player/team to ";
// The six payoff boxes that can be typed in. cmdtrack_Click reads them in this order into the
// columns ww, wp, ws, pp, ps and ss; resetcalc clears them, and the tab order follows them.
const char* const kPayoffBoxes[] = {"txtwinwin",     "txtwinplace",  "txtwinshow",
                                    "txtplaceplace", "txtplaceshow", "txtshowshow"};

}  // namespace

// Every control is built once, when the form is made; Form_Load and the option clicks only fill
// and reset them.
frmpaywinners::frmpaywinners(Host& app) : Form(app, "frmpaywinners"), app_(app) {
    caption = "Pay winners";
    layout();
}

void frmpaywinners::layout() {
    Control& banner = add(Kind::TextBox, "txtbanner", "", 420, 8, 594, 26);
    banner.tooltip = "Event name and betting round - can be changed on setup";
    banner.fontsize = 12;
    banner.fontbold = true;
    banner.showonly();

    add(Kind::Label, "lblhorse", "PLAYER/TEAM", 30, 42, 200, 20);
    add(Kind::Label, "lblwin", " WIN", 330, 42, 95, 20);
    add(Kind::Label, "lblplace", " PLACE", 430, 42, 95, 20);
    add(Kind::Label, "lblshow", "SHOW", 530, 42, 95, 20);
    add(Kind::Label, "lbltotal", "TOTAL$", 630, 42, 95, 20);
    const char* rows[] = {"lstwinhorse", "lstplacehorse", "lstshowhorse"};
    // One row per finishing position, each 76 below the last: position 3's list starts at y 216,
    // level with that row's SHOW and TOTAL boxes.
    for (int r = 0; r < 3; ++r) {
        add(Kind::Label, "Label" + std::to_string(r + 2), std::to_string(r + 1), 10, 66 + r * 76,
            16, 20);
        add(Kind::ListBox, rows[r], "", 30, 64 + r * 76, 290, 70).tooltip =
            "Displays up to 10 winners";
    }
    auto box = [this](const char* name, int x, int y, const std::string& tip) -> Control& {
        Control& b = add(Kind::TextBox, name, "", x, y, 95, 24);
        b.settext(" ");
        b.alignment = 1;
        b.tooltip = tip;
        return b;
    };
    box("txtwinwin", 330, 64, std::string(kPaid) + "win");
    // A second win box, hidden from the start; resetcalc clears it along with the six payoff
    // boxes.
    box("txtwinwin2", 330, 92, std::string(kPaid) + "win").setvisible(false);
    box("txtwinplace", 430, 64, std::string(kPaid) + "place");
    box("txtwinshow", 530, 64, std::string(kPaid) + "show");
    box("txtplaceplace", 430, 140, std::string(kPaid) + "place");
    box("txtplaceshow", 530, 140, "Amount bet for every $2 bet on this player/team to show");
    box("txtshowshow", 530, 216, "Amount paid for $2 bet on this player/team to show");
    // The four total boxes are locked against typing, and resetcalc hides them.
    box("txtwintotal", 630, 64, "").locked = true;
    box("txtplacetotal", 630, 140, "").locked = true;
    box("txtshowtotal", 630, 216, "").locked = true;
    box("txttotaltotal", 630, 292, "").locked = true;

    // Right of the grid: bet amount, house and multiplier.
    add(Kind::Label, "Label8", "Payoff based on this bet amount", 740, 64, 170, 36);
    // The bet amount box starts at $2, the basis that the payoff boxes' tooltips name.
    add(Kind::TextBox, "txtbamt", "", 920, 64, 94, 24).settext("$2");
    Control& using_ =
        add(Kind::CommandButton, "cmdusing", "USING OUTSIDE PAYOFFS", 740, 104, 274, 30);
    using_.tooltip =
        "When this button is visible, the program is using track payoffs in stead of program "
        "calculated payoffs for this race";
    // Hidden from the start; cmdtrack_Click shows it once typed payoffs are accepted, and
    // resetcalc hides it again.
    using_.setvisible(false);
    add(Kind::Label, "Label1", "HOUSE %", 740, 144, 170, 20);
    Control& pct = add(Kind::TextBox, "txthousepct", "", 920, 140, 94, 24);
    pct.settext("0");
    pct.tooltip =
        "Percent of total bets taken out of the pool be fore paying winners for the house - enter "
        "percent value and press enter";
    pct.KeyPress = [this](int& k) { txthousepct_KeyPress(k); };
    add(Kind::Label, "Label5", "HOUSE $", 740, 174, 170, 20);
    Control& house = add(Kind::TextBox, "txthousetot", "", 920, 170, 94, 24);
    house.settext(" ");
    house.locked = true;
    house.tooltip = "$ amount reserved for the house";
    add(Kind::Label, "Label7", "PAYOFF MULTIPLIER", 740, 204, 170, 20);
    Control& mult = add(Kind::TextBox, "txtmult", "", 920, 200, 94, 24);
    mult.settext("2");
    mult.tooltip =
        "Changes payoff basis amount - default is on $2 bet - enter amount from 1 to 10 and press "
        "enter";
    mult.KeyPress = [this](int& k) { txtmult_KeyPress(k); };

    // Under the grid: winners list, buttons, round and flight, paid bettor and instructions.
    add(Kind::Label, "lbllist", "WINNERS", 10, 326, 300, 20);
    Control& list = add(Kind::ListBox, "lstwinners", "", 10, 348, 300, 300);
    list.fontname = "Courier";
    list.tooltip =
        "list of all player teams in this flight or list of all winning bettors on this flight";
    struct B {
        const char* name;
        const char* cap;
        const char* tip;
        std::function<void()> click;
    };
    // After a finisher is entered, the payoffs calculated or a bettor paid, the focus goes back
    // to the list for the next pick (never to the PAY button that took CALCULATE's place).
    const B buttons[] = {
        {"cmdwinner", "ENTER WINNER",
         "Enter selected player/team as WINNER. Click up to 10 winners",
         [this] {
             cmdwinner_Click();
             picknext();
         }},
        {"cmdplace", "ENTER PLACE",
         "Enter selected player/team as second place winner. Click up to 10 place winners",
         [this] {
             cmdplace_Click();
             picknext();
         }},
        {"cmdshow", "ENTER SHOW",
         "Enter selected player/team as third place winner. Click up to 10 show winners.",
         [this] {
             cmdshow_Click();
             picknext();
         }},
        {"cmdtrack", "USE OUTSIDE PAYOFF",
         "Enter track payoff amounts for win, place, and show in the payoff boxes above and click "
         "Use Track Payoff",
         [this] { cmdtrack_Click(); }},
        {"cmdpayoff", "CALCULATE  PAYOFF", "Calculate WIN,PLACE, and SHOW payoff ",
         [this] {
             // The list takes the focus only once CALCULATE has been hidden; while CALCULATE still
             // shows, the focus stays where it is.
             cmdpayoff_Click();
             if (!control("cmdpayoff").visible()) picknext();
         }},
        {"cmdpay", "PAY WINNER", "Calculate payoff amount, remove name from winner list",
         [this] {
             cmdpay_Click();
             picknext();
         }},
        {"cmdreturn", "MAIN MENU", "Return to main menu", [this] { cmdreturn_Click(); }},
    };
    // Buttons stack down from y 348, one every 42, in the order listed: MAIN MENU, the seventh,
    // lands at 348 + 6 × 42 = 600.
    int y = 348;
    for (const B& b : buttons) {
        Control& btn = add(Kind::CommandButton, b.name, b.cap, 320, y, 180, 36);
        btn.tooltip = b.tip;
        btn.Click = b.click;
        y += 42;
    }

    Control& frame2 = add(Kind::Frame, "Frame2", "Round", 510, 326, 200, 60);
    const char* roundcaps[] = {"", "1", "2", "3", "Final"};
    // Round options sit side by side, 46 apart. Captions come from roundcaps, so r must stay
    // within 1 to 4, and index 4 is shown as Final.
    for (int r = 1; r <= nrounds; ++r) {
        Control& o = add(Kind::OptionButton, "Option" + std::to_string(r), roundcaps[r],
                         518 + (r - 1) * 46, 350, 46, 24);
        container[&o] = &frame2;
        o.Click = [this, r] { Option_Click(r); };
    }
    Control& fra = add(Kind::Frame, "fraflight", "Flight", 510, 392, 200, 220);
    fra.tooltip = "Must select a flight to add new player/teams";
    // Flight options run down in columns of 8: flight 9 starts the second column at x 612, y 412.
    for (int f = 1; f <= nflights; ++f) {
        Control& o = add(Kind::OptionButton, "optflight", f, "", 516 + ((f - 1) / 8) * 96,
                         412 + ((f - 1) % 8) * 24, 94, 22);
        container[&o] = &fra;
        o.Click = [this, f] { optflight_Click(f); };
    }

    add(Kind::Label, "lblpaywinner", "PAY WINNER", 720, 330, 110, 20);
    Control& name = add(Kind::TextBox, "txtwinnername", "", 840, 326, 174, 24);
    name.settext(" ");
    name.locked = true;
    add(Kind::Label, "lblround", "R", 720, 360, 110, 20).setvisible(false);
    Control& r = add(Kind::TextBox, "txttotalr", "", 840, 356, 174, 24);
    r.tooltip = "Rounded payoff based on rounding factor on setup screen";
    r.locked = true;
    r.setvisible(false);
    add(Kind::Label, "lblrfactor", "ROUNDING FACTOR", 720, 390, 120, 20).setvisible(false);
    Control& factor = add(Kind::TextBox, "txtfactor", "", 840, 386, 174, 24);
    factor.tooltip = "Amount paid for every $2 bet on this horse to win";
    factor.setvisible(false);
    add(Kind::Label, "lblinstructions", " ", 720, 420, 294, 260);

    auto bottom = [this](const char* label, const char* cap, const char* boxname, int x, int lw,
                         const char* tip) {
        add(Kind::Label, label, cap, x, 694, lw, 20).tooltip = tip;
        Control& b = add(Kind::TextBox, boxname, "", x + lw, 690, 110, 24);
        b.settext(" ");
        b.locked = true;
        b.alignment = 1;
        b.tooltip = tip;
    };
    bottom("lblbet", "BET", "txtbet", 10, 40, "Total amount bet on this event");
    bottom("lblpaid", "PAID", "txtpaid", 180, 44, "Total amount paid to winners so far");
    bottom("Label6", "ROUNDED PAID", "txtrounded", 360, 110, "Total amount paid to winners so far");
    // Replaces the tooltip that the bottom helper gave, so ROUNDED PAID has its own wording.
    control("txtrounded").tooltip = "Total rounded amount paid to winners so far";
    // Built last, because the tab order names controls made throughout the layout.
    buildtaborder();
}

// Tab follows the steps: round, flight, the player/team list and the three ENTER buttons, house
// and multiplier, CALCULATE and PAY, then the outside payoffs and the way out.
void frmpaywinners::buildtaborder() {
    std::vector<Control*> order;
    for (int r = 1; r <= nrounds; ++r) order.push_back(&control("Option" + std::to_string(r)));
    for (int f = 1; f <= nflights; ++f) order.push_back(&control("optflight", f));
    for (const char* n : {"lstwinners", "cmdwinner", "cmdplace", "cmdshow", "txthousepct",
                          "txtmult", "cmdpayoff", "cmdpay"})
        order.push_back(&control(n));
    for (const char* n : kPayoffBoxes) order.push_back(&control(n));
    order.push_back(&control("cmdtrack"));
    order.push_back(&control("cmdreturn"));
    taborder(order);
}

// Checks loaded() because a click can unload the form before picknext runs: enterfinisher unloads
// it on an invalid first-place entry.
void frmpaywinners::picknext() {
    if (loaded()) control("lstwinners").setfocus();
}

void frmpaywinners::Form_Load() {
    Shared& sh = app_.shared();
    control("txtbanner").settext(sh.banner);
    for (int f = 1; f <= nflights; ++f) control("optflight", f).setcaption(sh.flightnames[f]);
    sh.curflight.clear();  // no flight chosen yet: the round option loads nothing
    // When roundindex gives 0, no round option is set.
    if (int r = roundindex(sh.curround)) control("Option" + std::to_string(r)).setvalue(1);
    // Loads frmpay unseen, whose own load resets the position counters: they are set again below.
    resetpayform(app_);
    resetcalc();
    control("lbllist").setcaption("Select a Player/Team");
    control("optflight", 1).setfocus();  // nothing is paid before a flight is chosen
}

// Forgets the finishers, the calculated or typed payoffs and the winning bettors, so nothing of
// one round or flight is ever paid in another; payment blocks still collecting are printed.
void frmpaywinners::resetcalc() {
    Shared& sh = app_.shared();
    // Each counter holds the next slot to fill in its position, so 1 means none entered yet;
    // enterfinisher writes at that slot and then adds one.
    sh.npos1 = sh.npos2 = sh.npos3 = 1;
    for (auto* l : {"lstwinhorse", "lstplacehorse", "lstshowhorse", "lstwinners"})
        control(l).clear();
    sh.winhorses = sh.placehorses = sh.showhorses = {};
    for (auto& row : sh.winningbets) row = {};
    sh.roundedpaid = sh.paidtotal = Money();
    // Zeroes every payoff column from colww to colww2, whether the payoff was calculated or typed.
    for (int col = colww; col <= colww2; ++col) payofcol(sh, col) = 0;
    for (auto* box : kPayoffBoxes) control(box).settext("");
    control("txtwinwin2").settext("");
    control("cmdusing").setvisible(false);
    control("cmdtrack").setvisible(true);
    // Closes any open payment document, as Form_Unload does.
    enddoc();
    sh.winpool = sh.placepool = sh.showpool = Money();
    sh.curticket = 0;
    sh.curbettor.clear();
    for (auto* n : {"cmdpay", "txtwintotal", "txtplacetotal", "txtshowtotal", "txttotaltotal",
                    "txtwinnername", "lblpaywinner", "lbltotal"})
        control(n).setvisible(false);
    // Brings the finisher buttons back, including a PLACE or SHOW that enterfinisher hid for ties.
    for (auto* n : {"cmdpayoff", "cmdwinner", "cmdplace", "cmdshow"}) control(n).setvisible(true);
}

void frmpaywinners::Form_Unload() {
    // Payment blocks still collecting are printed when the screen goes, so no other screen's
    // lines join them.
    enddoc();
}

void frmpaywinners::enddoc() {
    if (!paydoc_) return;
    // The flag is cleared before the host's enddoc runs, so later calls from resetcalc or
    // Form_Unload do nothing until paydoc_ is set again.
    paydoc_ = false;
    app_.enddoc();
}

// Takes the new round and shows its banner. resetcalc clears lstwinners before fillentrylist adds
// to it, as in optflight_Click, so the list never holds two copies of the entries.
void frmpaywinners::Option_Click(int r) {
    Shared& sh = app_.shared();
    sh.setround(r);
    control("txtbanner").settext(sh.banner);
    resetcalc();
    // The chosen flight's bets and pools of the new round, as a flight choice loads them.
    if (sh.curflight.empty()) return;
    resetpayform(app_);
    fillentrylist();
}

// The flight is kept by name and by number; fillentrylist filters entries on the number.
void frmpaywinners::optflight_Click(int f) {
    Shared& sh = app_.shared();
    sh.curflight = sh.flightnames[f];
    sh.curflightnbr = f;
    resetpayform(app_);
    resetcalc();
    fillentrylist();
}

// The chosen flight's entries, as the entry lists of the other screens show them, for the
// operator to pick finishers from; each line carries its entry number.
void frmpaywinners::fillentrylist() {
    Shared& sh = app_.shared();
    Control& list = control("lstwinners");
    for (size_t i = 1; i <= sh.entries.size(); ++i) {
        const Entry& e = sh.entries(i);
        // Entries numbered 999 are left out, along with those of every other flight.
        if (e.number == 999 || e.flight != sh.curflightnbr) continue;
        // The line is the flight name followed directly by the entry name; enterfinisher rebuilds
        // the same text when a line carries no number.
        list.additem(sh.flightnames[e.flight] + e.name);
        list.setitemdata(list.newindex(), e.number);
    }
}

// pos must be 1, 2 or 3: it indexes the three parallel tables below, whose index 0 is unused. The
// track button is hidden before any check, so even a refused entry ends the choice of outside
// payoffs.
void frmpaywinners::enterfinisher(int pos) {
    Shared& sh = app_.shared();
    control("cmdtrack").setvisible(false);
    Control& list = control("lstwinners");
    if (list.listindex() < 0 || list.list(list.listindex()).empty()) {
        app_.msgbox("Must select player/team first");
        return;
    }
    std::array<long, 11>* tables[] = {nullptr, &sh.winhorses, &sh.placehorses, &sh.showhorses};
    long* counters[] = {nullptr, &sh.npos1, &sh.npos2, &sh.npos3};
    const char* lists[] = {"", "lstwinhorse", "lstplacehorse", "lstshowhorse"};
    long& n = *counters[pos];
    // The counter is the slot the new finisher takes, so after ten entries it stands at 11 and an
    // eleventh is refused.
    if (n > 10) {
        app_.msgbox("Up to 10 finishers can be entered in each position");
        return;
    }
    const std::string line = list.list(list.listindex());
    long entry = list.itemdata(list.listindex());
    if (entry <= 0) {
        // A line without an entry number: the first entry whose flight name and name make it.
        for (size_t i = 1; i <= sh.entries.size() && static_cast<long>(i) <= sh.maxplayers; ++i) {
            const Entry& e = sh.entries(i);
            if (isflight(e.flight) && sh.flightnames[e.flight] + e.name == line) {
                entry = e.number;
                break;
            }
        }
    }
    if (entry > 0) (*tables[pos])[n] = entry;
    if (pos == 1) {
        // npos1 has not been raised yet: 2 means one winner is already in, so this entry is a tie
        // for first, and PLACE is hidden.
        if (sh.npos1 == 2) control("cmdplace").setvisible(false);
        // A winner entered after a place finisher when a winner is already in is refused. For
        // example, winner (npos1 becomes 2), then place (npos2 becomes 2), then another winner:
        // both counters are above 1, so the screen unloads and the menu is shown.
        if (sh.npos1 > 1 && sh.npos2 > 1) {
            app_.msgbox("Invalid place winners - please re-enter");
            unload();
            app_.form("frmmenu").show();
            return;
        }
    }
    // Counters start at 1, so a sum above 3 means two finishers are already in first and second
    // place. For example, a winner and then one place make 2 + 2 = 4 when a second place is
    // entered, so SHOW is hidden.
    if (pos <= 2 && sh.npos1 + sh.npos2 > 3) control("cmdshow").setvisible(false);
    // The counter rises and the line is listed only after every check has passed.
    ++n;
    control(lists[pos]).additem(line);
}

void frmpaywinners::txthousepct_KeyPress(int& key) {
    // Only the Enter key acts, and only when the box holds text; typedhousepct decides whether the
    // text is accepted.
    if (key != vbKeyReturn || control("txthousepct").text().empty()) return;
    Money pct;
    if (!typedhousepct(control("txthousepct").text(), pct)) {
        app_.msgbox(kHousePctRefusal, vbOKOnly, "Payoff");
        return;
    }
    app_.msgbox("House percentage set to " + control("txthousepct").text());
}

void frmpaywinners::txtmult_KeyPress(int& key) {
    if (key != vbKeyReturn || control("txtmult").text().empty()) return;
    Money mult;
    // On Enter, the multiplier is handed to takemultiplier with this form and the message title
    // Payoff.
    takemultiplier(app_, *this, true, "Payoff", mult);
}

void frmpaywinners::cmdreturn_Click() {
    Shared& sh = app_.shared();
    // Clears the amounts and resets the odds to "0" for the first maxplayers summary rows,
    // stopping at the rows that exist, before going back to the menu.
    for (long i = 1; i <= sh.maxplayers && static_cast<size_t>(i) <= sh.summ.size(); ++i) {
        SummRow& row = sh.summ(i);
        row.win = row.place = row.show = row.total = Money();
        row.oddswin = row.oddsplace = row.oddsshow = "0";
    }
    unload();
    app_.form("frmmenu").show();
}

void frmpaywinners::cmdtrack_Click() {
    if (app_.msgbox("Use outside payoffs?", vbYesNo, "Outside Payoff") != vbYes) return;
    Shared& sh = app_.shared();
    const int cols[] = {colww, colwp, colws, colpp, colps, colss};
    Money typed[6];
    // All six boxes must pass before any is stored, so a refused entry leaves the payoff columns
    // as they were.
    for (int i = 0; i < 6; ++i) {
        // A payoff pays something, and no more than a bet could ever be. The boxes may hold the
        // payoffs as calculated, in money text.
        if (!Money::parseshown(control(kPayoffBoxes[i]).text(), typed[i]) || typed[i] <= Money() ||
            typed[i] > Money::units(Money::maxbetunits)) {
            app_.msgbox(
                "Missing entry or non-numeric entry - enter an amount in all payoff fields using "
                "only "
                "numbers and decimal points",
                vbOKOnly, "Track Payoff");
            return;
        }
    }
    // The boxes hold payoffs per $2 bet and the columns hold them per dollar: 5.40 typed for win
    // is stored as 2.70.
    for (int i = 0; i < 6; ++i) payofcol(sh, cols[i]) = typed[i].todouble() / 2;
    control("cmdusing").setvisible(true);
    control("cmdtrack").setvisible(false);
}

}  // namespace vt
