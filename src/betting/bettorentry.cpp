/*
 * Resolves a typed bettor, by name or by ticket number, to a row of the shared bettors table, and
 * adds a new bettor with the next free ticket number. The table is scanned only up to its first
 * empty name.
 */
#include "betting/bettorentry.h"

#include <set>

#include "platform/text.h"
#include "records/filelines.h"
#include "records/host.h"
#include "records/records.h"
#include "records/typedinput.h"

namespace vt {

namespace {

bool alldigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Returns the bettor's row, or 0 when none matches. A name match wins over a ticket match, and
// empty text or text with any non-digit is never tried as a ticket.
long findbettor(const Shared& sh, const std::string& text) {
    for (long i = 1; i <= sh.maxbettors; ++i) {
        if (sh.bettors(i).name.empty()) break;
        if (sh.bettors(i).name == text) return i;
    }
    long long ticket = 0;
    if (!alldigits(text) || !parseint(text, ticket)) return 0;
    return BettorLookup(sh).row(ticket);
}

long addbettor(Host& app, const std::string& name, const std::string& title) {
    Shared& sh = app.shared();
    if (std::string refusal = namerefusal(name, "bettor name"); !refusal.empty()) {
        app.msgbox(refusal, vbOKOnly, title);
        return 0;
    }
    // One row is held back. With maxbettors 500, adding is refused once 499 bettors exist.
    if (sh.nbettors >= sh.maxbettors - 1) {
        app.msgbox("Maximum number of bettors exceeded. Increase number of bettors on Setup screen",
                   vbOKOnly, "Max Bettor Error");
        return 0;
    }
    // The next ticket number, passing over numbers any record names and the 999 / 9999 markers.
    NumbersInUse used;
    if (!numbersinuse(app, used)) return 0;
    for (long i = 1; i <= sh.nbettors; ++i) used.bettors.insert(sh.bettors(i).number);
    long ticket = freenumber(used.bettors, sh.nextticket, 2);
    const long row = sh.nbettors + 1;
    sh.bettors(row) = Bettor{ticket, name};
    // Refused, with a message, after a reading that stopped early.
    if (!writebettors(app)) {
        // Emptying the row again keeps the table from holding a bettor the file lacks.
        sh.bettors(row) = Bettor{};
        return 0;
    }
    app.msgbox(name + " added", vbOKOnly, title);
    return ticket;
}

}  // namespace vt
