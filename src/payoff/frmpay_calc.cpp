// CALCULATE PAYOFF: the finish and pools collected from the screen, worked out by the payoff
// rules (payoffrules.h), and the result shown: messages, payoff boxes and the winning bettors.
#include "payoff/frmpay.h"
#include "payoff/payoffrules.h"
#include "platform/text.h"
#include "records/payoffprep.h"
#include "records/payoffsums.h"
#include "records/records.h"
#include "records/summarylists.h"
#include "records/typedinput.h"

namespace vt {

// Returns slot s's entry number. The entry recorded in winnerrow is preferred while its list text
// still equals the box text. Otherwise the first list item with that text is used, so when two
// items share a text, the earlier one wins. An empty box or unmatched text gives 0.
long frmpay::slotentry(int s) {
    Control& box = control("cmbpt", s - 1);
    const std::string text = box.text();
    if (text.empty()) return 0;
    long chosen = sh().winnerrow[s];
    if (chosen != 0) {
        int idx = box.findbydata(chosen);
        if (idx >= 0 && box.list(idx) == text) return chosen;
    }
    for (int i = 0; i < box.listcount(); ++i)
        if (box.list(i) == text) return box.itemdata(i);
    return 0;
}

// The position is set for every slot, even one whose entry is not found. That slot keeps entry 0
// and no money.
Finish frmpay::collectfinish() {
    Shared& s = sh();
    Finish finish;
    for (int slot = 1; slot <= 10; ++slot) {
        FinisherSlot& f = finish[slot];
        f.position = positionof(control("cmbpos", slot - 1).text());
        const long e = slotentry(slot);
        // Only an entry of the current flight is a finisher.
        if (e < 1 || e > s.maxplayers) continue;
        // The scan stops at the first entry with an empty name. If several entries match, the last
        // one found is kept.
        for (long r = 1; r <= static_cast<long>(s.entries.size()); ++r) {
            const Entry& en = s.entries(r);
            if (en.name.empty()) break;
            if (en.number == e && isflight(en.flight) &&
                equalsnocase(s.flightnames[en.flight], s.curflight))
                f.entry = e;
        }
        if (f.entry == 0) continue;
        const SummRow& money = s.summ(f.entry);
        // Index 0 is unused; 1 to 3 hold the money bet on this finisher to win, place and show.
        f.money = {Money(), money.win, money.place, money.show};
    }
    return finish;
}

// The finisher counts are stored even for a refused run. A refunded run still stores the pools and
// shows the house amount and notices, but not the payoffs.
bool frmpay::showrun(const PayoffRun& run) {
    Shared& s = sh();
    s.nwin = run.count[1];
    s.nplace = run.count[2];
    s.nshow = run.count[3];
    if (run.end == PayoffEnd::refused) {
        app_.msgbox(run.refusal);
        return false;
    }
    s.winnerbets = run.winnerbets;
    s.winpool = run.pools[1];
    s.placepool = run.pools[2];
    s.showpool = run.pools[3];
    for (const std::string& notice : run.notices) app_.msgbox(notice);
    control("txthousetot").settext(moneytext(run.house));
    if (run.end == PayoffEnd::refunded) {
        app_.msgbox(run.refusal);
        return false;
    }
    s.payoffs = run.payoffs;
    // Each box shows the stored payoff times the multiplier. For example, 1.55 with a multiplier
    // of 2 shows 3.10.
    const double mult = mult_.todouble();
    for (int slot = 1; slot <= 10; ++slot) {
        for (int t = 1; t <= 3; ++t)
            control("txtpay", slot - 1 + 10 * (t - 1))
                .settext(moneytext(s.payoffs[slot][t] * mult));
        const std::string pos = control("cmbpos", slot - 1).text();
        // A second-place finisher has no WIN box and a third-place finisher shows only SHOW. A row
        // with no position is hidden entirely.
        if (pos == "2") control("txtpay", slot - 1).setvisible(false);
        if (pos == "3") {
            control("txtpay", slot - 1).setvisible(false);
            control("txtpay", slot + 9).setvisible(false);
        }
        if (pos.empty())
            for (Control* b : {&control("txtpay", slot - 1), &control("txtpay", slot + 9),
                               &control("txtpay", slot + 19), &control("cmbpos", slot - 1),
                               &control("cmbpt", slot - 1)})
                b->setvisible(false);
    }
    s.winbets = run.combinations;
    // PAID starts at the house amount as shown.
    control("cmdpay").setvisible(true);
    control("txtbet").settext(moneytext(s.summ(s.maxplayers + 1).total));
    control("txtpaid").settext(moneytext(run.house));
    // paidtotal starts from the house amount, so ROUNDED PAID includes it.
    s.paidtotal += tocents(run.house);
    control("txtrounded").settext(moneytext(roundedpayoff(app_, s.paidtotal)));
    return true;
}

// The three print choices get item data 0. Each winning bettor is added with its bettor number as
// item data, both to the winners list and to the print choices.
void frmpay::listwinners() {
    Shared& s = sh();
    Control& bn = control("cmbbn");
    for (auto* choice :
         {"Detail - All Winners", "Sortable Summary - All Winners", "Cancel Print"}) {
        bn.additem(choice);
        bn.setitemdata(bn.newindex(), 0);
    }
    Control& lst = control("lstwinners");
    const BettorLookup bettors(s);
    for (long b : winningbettors(s.bets.rows, s.winbets)) {
        // A bettor missing from the Bettors file is still paid.
        const Bettor* who = bettors.find(b);
        const std::string name = who ? who->name : "#" + std::to_string(b);
        // The hint is the end of the map. Insertion is correct whatever order winningbettors
        // returns.
        s.winbettors.emplace_hint(s.winbettors.end(), b, name);
        lst.additem(name);
        lst.setitemdata(lst.newindex(), b);
        bn.additem(name);
        bn.setitemdata(bn.newindex(), b);
    }
}

// House percent and multiplier are checked first. mult_ is set before the pools are read, so a
// later failure still leaves the new multiplier. clearpayofftables runs before any work, so a
// failed calculation leaves calculated_ false.
void frmpay::cmdcalc_Click() {
    Shared& s = sh();
    Money pct, mult;
    if (!typedhousepct(control("txthousepct").text(), pct)) {
        app_.msgbox("HOUSE % must be a number from 0 to below 100");
        return;
    }
    if (!takemultiplier(app_, *this, false, "", mult)) return;
    mult_ = mult;
    clearpayofftables();
    for (int i = 0; i < 30; ++i) control("txtpay", i).settext("");
    control("cmdpay").setvisible(false);

    if (!readpools(app_)) return;
    // The summary screen (loaded unseen when needed) shows the same flight's totals.
    fillsummarylists(app_);

    const Finish finish = collectfinish();
    const SummRow& totals = s.summ(s.maxplayers + 1);
    const PayoffRun run =
        calculatepayoffs(finish, {Money(), totals.win, totals.place, totals.show}, pct);
    // Unless refused, each positioned slot's winnerrow becomes the entry found. A slot whose entry
    // was not in the flight is set to 0.
    if (run.end != PayoffEnd::refused)
        for (int slot = 1; slot <= 10; ++slot)
            if (finish[slot].position != 0) s.winnerrow[slot] = finish[slot].entry;
    if (!showrun(run)) return;
    listwinners();
    control("cmdcalc").setvisible(false);
    control("cmdpay").setvisible(true);
    control("cmdprtsumm").setvisible(true);
    // ROUNDED PAID restarts for the payments of this calculation.
    s.roundedpaid = Money();
    calculated_ = true;
}

}  // namespace vt
