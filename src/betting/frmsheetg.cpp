/*
 * The bet-sheet screen builds its controls in code, lists bettors and players/teams sorted and
 * narrowed by typed text, and keeps a signed amount step in betamount. Form_Load reads the entries
 * and bettors into the shared state and fills both lists. Choosing a bettor, by list click or by
 * ticket and Enter, sets sh_.curticket and empties the sheet totals; choosing a player/team sets
 * selnumber and seltext. Each click on a WIN, PLACE or SHOW box adds the step to that box, its
 * sheet total and both total boxes. These amounts live only as box text, read back through
 * shownamount, until cmdplacebets_Click writes the next-bet row.
 */
#include "betting/frmsheetg.h"

#include <algorithm>

#include "betting/betfiles.h"
#include "betting/bettorentry.h"
#include "platform/text.h"
#include "records/moneytext.h"
#include "records/records.h"

namespace vt {

namespace {

// Colours of the sign and step boxes: black while the sign is "+", red while it is "-" (see
// setsign).
constexpr uint32_t kBlack = 0x000000, kRed = 0xFF0000;

// A line of a sorted list: its key (the line's text) and its number (the item data).
struct Keyed {
    std::string key;
    long number;
    long flight = 0;
};

// Keys in character-code order; equal keys keep their table order.
void sortkeys(std::vector<Keyed>& rows) {
    // A stable sort keeps duplicate names in their table order, so two bettors with one name are
    // listed in the order they were read.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
}

}  // namespace

// The controls must exist before buildtaborder, which looks each one up by name, including those
// that buildbetrows creates.
frmsheetg::frmsheetg(Host& app) : Form(app, "frmsheetg"), app_(app), sh_(app.shared()) {
    caption = "Form1";
    buildcontrols();
    buildbetrows();
    buildtaborder();
}

// Tab follows a sheet's steps: the bettor, the player/team, the amount, the WIN, PLACE and SHOW
// boxes, Place Next Bet; then the flights and the rest. The amount boxes are one stop, the
// three bet boxes another.
void frmsheetg::buildtaborder() {
    // The step box, the sign box and the five txtamt boxes (indices 0 to 4) form the amount group.
    std::vector<Control*> amount{&control("txtbetamt"), &control("txtplus")};
    for (int i = 0; i < 5; ++i) amount.push_back(&control("txtamt", i));
    std::vector<Control*> bets{&control("txtwin"), &control("txtplace"), &control("txtshow")};
    grouptabs(amount);
    grouptabs(bets);
    std::vector<Control*> order;
    for (const char* n : {"txtname", "lstentries", "txtticket", "txtplayer", "lstplayers"})
        order.push_back(&control(n));
    for (auto* group : {&amount, &bets}) order.insert(order.end(), group->begin(), group->end());
    order.push_back(&control("cmdplacebets"));
    order.push_back(&control("cmdclrentries"));
    // Check1 indices 0 to 14 are the fifteen flight boxes, placed after the sheet's steps.
    for (int c = 0; c <= 14; ++c) order.push_back(&control("Check1", c));
    taborder(order);
}

void frmsheetg::buildcontrols() {
    auto& banner = add(Kind::TextBox, "txtbanner", "", 8, 6, 600, 30);
    banner.fontsize = 14;
    banner.fontbold = true;
    banner.showonly();
    add(Kind::Label, "lblcopyr", "", 8, 40, 600, 18);
    auto& round = add(Kind::Frame, "Round", "Round", 620, 0, 280, 44);
    const char* captions[nrounds + 1] = {"", "1", "2", "3", "Final"};
    for (int k = 1; k <= nrounds; ++k) {
        auto& o = add(Kind::OptionButton, "Option" + std::to_string(k), captions[k],
                      630 + (k - 1) * 64, 18, 60, 20);
        // Each round option is placed inside the Round frame.
        container[&o] = &round;
        o.Click = [this, k] { Option_Click(k); };
    }
    auto& flights = add(Kind::TextBox, "Text2", "Check Flights to \r\ndisplay", 8, 62, 112, 72);
    flights.multiline = true;
    flights.locked = true;
    // Fifteen boxes in three rows of five: column c % 5 and row c / 5, so c = 7 sits at x = 126 +
    // 2 * 126 = 378 and y = 64 + 24 = 88.
    for (int c = 0; c <= 14; ++c) {
        auto& box =
            add(Kind::CheckBox, "Check1", c, "", 126 + (c % 5) * 126, 64 + (c / 5) * 24, 122, 22);
        // The boxes of the first two flights (c = 0 and 1) start ticked.
        if (c <= 1) box.setvalue(1);
        box.Click = [this] {
            // Ticking or unticking a flight relists the players/teams, unless quiet_ is set.
            if (!quiet_) cmdresetp_Click();
        };
    }

    // The bettor.
    add(Kind::Label, "lblbettor", "ENTER BETTOR NAME", 8, 140, 300, 18);
    auto& name = add(Kind::TextBox, "txtname", "", 8, 158, 300, 24);
    name.tooltip =
        "Enter the first few characters of the bettor name until the bettor name appears below or "
        "click "
        "on a name below once it is visible ";
    // The key is passed by reference so the handler can set it to 0 and keep the box from handling
    // it.
    name.KeyPress = [this](int& k) { search_KeyPress("txtname", k); };
    add(Kind::Label, "Label7", "CLICK ON BETTOR NAME", 8, 188, 300, 18);
    auto& bettors = add(Kind::ListBox, "lstentries", "", 8, 206, 300, 194);
    bettors.tooltip = "click to select a bettor name";
    bettors.Click = [this] { lstentries_Click(); };
    auto& resetb = add(Kind::CommandButton, "cmdresetb", "Reset Bettor List", 8, 406, 150, 28);
    resetb.tooltip = "Click to point to top of bettor list";
    resetb.Click = [this] { cmdresetb_Click(); };
    add(Kind::Label, "Label11", "- OR -", 8, 440, 300, 18);
    add(Kind::Label, "Label10", "ENTER TICKET NUMBER ", 8, 458, 300, 18);
    auto& ticket = add(Kind::TextBox, "txtticket", "", 8, 476, 300, 24);
    ticket.tooltip =
        "Enter ticket number or bettor name (last name-first name) and press enter. Creates new "
        "bettor "
        "with this number or name if necessary.";
    ticket.KeyPress = [this](int& k) { txtticket_KeyPress(k); };

    // The player/team.
    add(Kind::Label, "Label1", "ENTER PLAYER/TEAM NAME", 320, 140, 340, 18);
    auto& player = add(Kind::TextBox, "txtplayer", "", 320, 158, 340, 24);
    player.tooltip =
        "Enter the first few characters of the player/team name until the player/team name appears "
        "below or click on a name below once it is visible ";
    player.KeyPress = [this](int& k) { search_KeyPress("txtplayer", k); };
    add(Kind::Label, "Label6", "CLICK ON PLAYER/TEAM", 320, 188, 340, 18);
    auto& players = add(Kind::ListBox, "lstplayers", "", 320, 206, 340, 194);
    players.fontname = "Courier New";
    players.tooltip = "click to select a player/team name";
    players.Click = [this] { lstplayers_Click(); };
    auto& resetp = add(Kind::CommandButton, "cmdresetp", "Reset Player List", 320, 406, 150, 28);
    resetp.tooltip = "Click to point to top of player list";
    resetp.Click = [this] { cmdresetp_Click(); };

    auto& help = add(Kind::TextBox, "Text1", "", 8, 510, 652, 250);
    help.multiline = true;
    help.locked = true;
    const char* lines[] = {">Check flights to be displayed",
                           "",
                           ">Enter ticket number or bettor name (last name-first name)  ",
                           "-or- ",
                           "enter the first few characters of bettor name and click ",
                           "on bettor name to select",
                           "",
                           ">Enter first few characters of player/team and click on ",
                           "player/team",
                           "",
                           ">Click  amounts to change Bet Amount",
                           "",
                           ">Click on win,place, and show fields to enter bets",
                           "",
                           ">Click on Place Next Bet to enter these bets"};
    std::string text;
    // Every line, the last included, ends in "\r\n" for the multiline box.
    for (const char* l : lines) text += std::string(l) + "\r\n";
    help.setcaption(text);

    auto& menu = add(Kind::CommandButton, "cmdmainmenu", "MAIN MENU", 848, 690, 168, 36);
    menu.tooltip = "Return to the bet screen.";
    menu.Click = [this] { cmdmainmenu_Click(); };
}

void frmsheetg::buildbetrows() {
    auto& title = add(Kind::TextBox, "Text4", "   Bet Amount", 672, 140, 110, 24);
    title.locked = true;
    // Text boxes used as buttons: a click, or Enter or Space on the focused box, adds or sets.
    auto& amt = add(Kind::TextBox, "txtbetamt", "", 786, 140, 110, 24);
    amt.asbutton();
    amt.tooltip =
        "Sets amount used for each click in Next Bet. Click to increase this amount by $1";
    amt.Click = [this] { txtbetamt_Click(); };
    auto& plus = add(Kind::TextBox, "txtplus", "+", 900, 140, 30, 24);
    plus.asbutton();
    plus.tooltip = "Click to change the bet amount from plus to minus";
    plus.Click = [this] { txtplus_Click(); };
    // The captions are parsed as amounts by txtamt_Click; index 4, " C", is not parsed: it clears
    // the step instead.
    const char* steps[5] = {".25", "1", "5", "25", " C"};
    for (int i = 0; i < 5; ++i) {
        // Buttons sit 68 apart from x = 672, so index 2 is at 808.
        auto& b = add(Kind::TextBox, "txtamt", i, steps[i], 672 + i * 68, 170, 64, 24);
        b.asbutton();
        b.tooltip = i == 4 ? "Click to set the current Bet Amount to $0"
                           : "Click to add this amount to the Bet Amount";
        b.Click = [this, i] { txtamt_Click(i); };
    }

    const char* heads[4] = {"$WIN", "$PLACE", "$SHOW", "$TOTAL"};
    const char* nexttitles[4] = {"Label16", "Label15", "Label14", "Label13"};
    const char* tottitles[4] = {"Label2", "Label3", "Label4", "Label5"};
    const char* nextboxes[4] = {"txtwin", "txtplace", "txtshow", "txttotal"};
    const char* totboxes[4] = {"txtwintot", "txtplacetot", "txtshowtot", "txttotaltot"};
    auto& next = add(Kind::Label, "Label12", "Next Bet ", 672, 226, 84, 18);
    next.tooltip =
        "Next potential bet for this bettor on the selected player/team. Added to current bets by "
        "Placing "
        "Next Bet.";
    add(Kind::Label, "Label8", "SHEET TOTALS", 672, 290, 84, 18);
    // Four columns 64 apart from x = 760 (WIN 760, PLACE 824, SHOW 888, TOTAL 952), with the
    // next-bet boxes at y = 222 and the sheet totals at y = 286.
    for (int i = 0; i < 4; ++i) {
        int x = 760 + i * 64;
        add(Kind::Label, nexttitles[i], heads[i], x, 204, 60, 18);
        auto& box = add(Kind::TextBox, nextboxes[i], "", x, 222, 60, 24);
        box.locked = true;
        add(Kind::Label, tottitles[i], heads[i], x, 268, 60, 18);
        auto& tot = add(Kind::TextBox, totboxes[i], "", x, 286, 60, 24);
        tot.locked = true;
        tot.fontname = "Times New Roman";
    }
    control("txtwintot").tooltip =
        "Total win, place, and show bets for the current entry. Should correspond to bet sheet "
        "totals.";
    // Only the three bet boxes take clicks; txttotal and the sheet totals stay locked and change
    // only through the handlers.
    for (const char* n : {"txtwin", "txtplace", "txtshow"}) control(n).asbutton();
    // Each bet box is paired with its own sheet-total column.
    control("txtwin").Click = [this] { column_Click("txtwin", "txtwintot"); };
    control("txtplace").Click = [this] { column_Click("txtplace", "txtplacetot"); };
    control("txtshow").Click = [this] { column_Click("txtshow", "txtshowtot"); };

    auto& clr = add(Kind::CommandButton, "cmdclrentries", "Clear Next Bet", 672, 322, 168, 30);
    clr.tooltip = "Clear the current bet entries";
    clr.Click = [this] { cmdclrentries_Click(); };
    auto& place = add(Kind::CommandButton, "cmdplacebets", "Place Next Bet", 848, 322, 168, 30);
    place.tooltip = "Click to place bets entered on this screen";
    place.Click = [this] { cmdplacebets_Click(); };
    add(Kind::Label, "Label9", "CURRENT BETS FOR THIS BETTOR", 672, 364, 344, 18);
    auto& bets = add(Kind::ListBox, "lstbets", "", 672, 382, 344, 290);
    bets.fontname = "Courier New";
    bets.tooltip =
        "List of current bets by this bettor. Does not include prior bets by this bettor.";
}

void frmsheetg::Form_Load() {
    control("lblcopyr")
        .setcaption("Key in the bets of a bettor's paper bet sheet, one player/team at a time");
    sh_.crlf = "\r\n";
    control("txtbanner").settext(sh_.banner);
    // A round name that roundindex maps to 0 leaves every round option unset.
    if (int k = roundindex(sh_.curround)) control("Option" + std::to_string(k)).setvalue(1);
    // The step starts at $1 with the sign "+".
    betamount = Money::dollars(1);
    control("txtplus").settext("+");
    showstep("$#,##0.00");
    emptytotals();
    // The choice of bettor and player/team starts empty on every visit.
    sh_.curticket = 0;
    selnumber = 0;
    seltext.clear();
    // Box c is captioned with flight c + 1, the same offset fillplayers uses when it tests a
    // flight's box.
    for (int c = 0; c <= 14; ++c) control("Check1", c).setcaption(sh_.flightnames[c + 1]);
    // Entries and bettors are read from their files before the lists are filled from the shared
    // tables.
    readentries(app_);
    readbettors(app_);
    fillbettors(control("txtname").text());
    fillplayers(control("txtplayer").text(), false);
}

void frmsheetg::Option_Click(int k) {
    sh_.chooseround(k);
    control("txtbanner").settext(sh_.banner);
    resetsumm(sh_);
    // The flight's bets are summed again only when the current flight number is a valid flight.
    if (isflight(sh_.curflightnbr)) sumbets(app_);
}

void frmsheetg::fillbettors(const std::string& search) {
    std::vector<Keyed> rows;
    for (long i = 1; i <= sh_.maxbettors; ++i) {
        const Bettor& b = sh_.bettors(i);
        // The table is read up to its first empty name.
        if (b.name.empty()) break;
        rows.push_back({b.name, b.number});
    }
    sortkeys(rows);
    auto first = std::find_if(rows.begin(), rows.end(), [&](const Keyed& r) {
        // Compares only the first search.size() characters. Example: search "SM" over "ADAMS",
        // "SMITH", "TAYLOR" gives "AD", "SM", "TA"; the first at or after "SM" is SMITH, so SMITH
        // and TAYLOR are listed. An empty search matches the first name, so every name is listed.
        return Left(r.key, static_cast<long>(search.size())) >= search;
    });
    // When no name reaches the search text, the list keeps its earlier lines.
    if (first == rows.end()) return;  // nothing at or after the search text: the list stays
    Control& lst = control("lstentries");
    lst.clear();
    for (auto it = first; it != rows.end(); ++it) {
        lst.additem(it->key);
        // The item data holds the bettor's number, which lstentries_Click hands on as the ticket.
        lst.setitemdata(lst.newindex(), it->number);
    }
}

void frmsheetg::fillplayers(const std::string& search, bool byname) {
    std::vector<Keyed> rows;
    for (long i = 1; i <= sh_.maxplayers; ++i) {
        const Entry& e = sh_.entries(i);
        // The table ends at entry number 999 or at the first empty name.
        if (e.number == 999 || e.name.empty()) break;
        if (!isflight(e.flight)) continue;  // no flight label to list it under
        // The key is the flight label followed by the name, so the list is ordered by flight
        // first.
        rows.push_back({sh_.flightnames[e.flight] + e.name, e.number, e.flight});
    }
    sortkeys(rows);
    const long n = static_cast<long>(search.size());
    // By name, the n characters starting at position 11 of the key are compared instead of its
    // first n characters.
    auto part = [&](const std::string& key) { return byname ? Mid(key, 11, n) : Left(key, n); };
    auto first = std::find_if(rows.begin(), rows.end(),
                              [&](const Keyed& r) { return part(r.key) >= search; });
    if (first == rows.end()) return;
    Control& lst = control("lstplayers");
    lst.clear();
    for (auto it = first; it != rows.end(); ++it) {
        // Without a name search, lines of a flight whose box (index flight - 1) is not ticked are
        // left out; a name search lists every flight.
        if (!byname && control("Check1", static_cast<int>(it->flight) - 1).value() != 1) continue;
        lst.additem(it->key);
        lst.setitemdata(lst.newindex(), it->number);
    }
}

void frmsheetg::cmdresetp_Click() {
    control("txtplayer").settext("");
    // The entries are read from their file again before the whole list is shown.
    readentries(app_);
    fillplayers("", false);
}

// The chosen bettor stays chosen: the list only starts from the top again.
void frmsheetg::cmdresetb_Click() {
    control("txtname").settext("");
    readbettors(app_);
    fillbettors("");
}

void frmsheetg::lstentries_Click() {
    Control& lst = control("lstentries");
    int i = lst.listindex();
    // A list index below 0 means no line is chosen.
    if (i < 0) return;
    // A bettor chosen from the list clears any ticket text typed before.
    control("txtticket").settext("");
    choosebettor(lst.itemdata(i), lst.list(i));
}

// A new sheet: the bettor's list of bets and the sheet totals start empty.
void frmsheetg::choosebettor(long ticket, const std::string& name) {
    control("lstbets").clear();
    emptytotals();
    sh_.curticket = ticket;
    sh_.curbettor = name;
    control("txtname").settext(name);
    // Relisting from the chosen name moves it to the top of the list.
    fillbettors(name);
}

void frmsheetg::lstplayers_Click() {
    Control& lst = control("lstplayers");
    int i = lst.listindex();
    if (i < 0) return;
    selnumber = lst.itemdata(i);
    // A line with item data 0 gives an empty choice.
    seltext = selnumber ? lst.list(i) : "";
    control("txtplayer").settext(seltext);
    // Searching by the full line, not by name, starts the list at the chosen line within the
    // ticked flights.
    fillplayers(seltext, false);
}

// Typing into a search box: the text in upper case, the caret at its end, the list following it.
// Control keys other than Backspace are ignored.
void frmsheetg::search_KeyPress(const std::string& box, int& key) {
    // Backspace is left to the box; every other key is swallowed by setting it to 0, and printable
    // ones (32 to 255) are added by hand.
    if (key == vbKeyBack) return;
    int typed = key;
    key = 0;
    if (typed < 32 || typed > 255) return;
    Control& c = control(box);
    // The character is always added at the end, whatever the caret position. Example: "SM" and the
    // key 'a' give "SMa", shown as "SMA".
    keytext = c.text() + static_cast<char>(typed);
    c.settext(ucase(keytext));
    c.setfocus();
    c.movecaretend();
    if (box == "txtname") {
        // Typing a bettor name empties the sheet totals, since no bettor is chosen yet.
        emptytotals();
        fillbettors(c.text());
    } else {
        fillplayers(c.text(), true);
    }
}

void frmsheetg::txtticket_KeyPress(int& key) {
    Control& box = control("txtticket");
    // Only Enter on a nonempty box acts; other keys reach the box unchanged.
    if (key != vbKeyReturn || box.text().empty()) return;
    key = 0;
    std::string text = ucase(box.text());
    box.settext(text);
    readbettors(app_);
    long ticket = 0;
    std::string name = text;
    // An existing bettor is found by the upper-cased text; otherwise a new bettor is added with
    // that text.
    if (long row = findbettor(sh_, text)) {
        ticket = sh_.bettors(row).number;
        name = sh_.bettors(row).name;
    } else {
        ticket = addbettor(app_, text, "Bet Sheet");
        // A ticket of 0 from addbettor stops here, leaving the text in the box.
        if (!ticket) return;
    }
    box.settext("");
    choosebettor(ticket, name);
    control("txtplayer").setfocus();  // the sheet's first player/team
}

// Every amount on the sheet is kept only as box text and parsed again on each read.
Money frmsheetg::amountof(const std::string& box) { return shownamount(control(box).text()); }

void frmsheetg::setamount(const std::string& box, Money m) { control(box).settext(m.tostring()); }

void frmsheetg::showstep(const std::string& pattern) {
    control("txtbetamt").settext(Format(betamount, pattern));
}

void frmsheetg::setsign(const std::string& sign, uint32_t colour) {
    control("txtplus").settext(sign);
    control("txtplus").forecolor = colour;
    control("txtbetamt").forecolor = colour;
}

void frmsheetg::txtbetamt_Click() {
    // The sign box decides the direction; while it shows "-" betamount is already negative, so -$5
    // becomes -$6 and its size grows by $1. Only this handler shows the step as "$##.00".
    betamount += control("txtplus").text() == "-" ? -Money::dollars(1) : Money::dollars(1);
    showstep("$##.00");
}

void frmsheetg::txtamt_Click(int index) {
    // Index 4 sets the step to $0 and the sign back to "+".
    if (index == 4) {
        betamount = Money{};
        setsign("+", kBlack);
    } else {
        Money step = shownamount(control("txtamt", index).text());
        // Example: a step of -$1.00 with the sign "-" and the ".25" button gives -$1.25.
        betamount += control("txtplus").text() == "-" ? -step : step;
    }
    showstep("$#,##0.00");
}

void frmsheetg::txtplus_Click() {
    // Negating and flipping together keep the step's sign in line with the sign box: $5 becomes
    // -$5 with a red "-".
    betamount = -betamount;
    if (control("txtplus").text() == "+")
        setsign("-", kRed);
    else
        setsign("+", kBlack);
    showstep("$#,##0.00");
}

void frmsheetg::column_Click(const std::string& box, const std::string& total) {
    // The step is added to the column box, its sheet total, the next-bet total and the sheet grand
    // total. Example: a $5 step and two WIN clicks on empty boxes leave all four at $10; a
    // negative step subtracts.
    for (const std::string& b : {box, total, std::string("txttotal"), std::string("txttotaltot")})
        setamount(b, amountof(b) + betamount);
}

void frmsheetg::cmdclrentries_Click() {
    // The next-bet amounts are taken back out of the sheet totals before the row is emptied,
    // undoing the column clicks.
    const Money win = amountof("txtwin"), place = amountof("txtplace"), show = amountof("txtshow");
    setamount("txtwintot", amountof("txtwintot") - win);
    setamount("txtplacetot", amountof("txtplacetot") - place);
    setamount("txtshowtot", amountof("txtshowtot") - show);
    setamount("txttotaltot", amountof("txttotaltot") - (win + place + show));
    emptynextbet();
    // Only the step box's text is cleared; betamount keeps its value.
    control("txtbetamt").settext("");
}

void frmsheetg::emptytotals() {
    for (const char* b : {"txtwintot", "txtplacetot", "txtshowtot", "txttotaltot"})
        control(b).settext("");
}

void frmsheetg::emptynextbet() {
    for (const char* b : {"txtwin", "txtplace", "txtshow", "txttotal"}) control(b).settext("");
}

void frmsheetg::cmdmainmenu_Click() {
    // The screen is unloaded before the menu is shown.
    unload();
    app_.form("frmmenu").show();
}

}  // namespace vt
