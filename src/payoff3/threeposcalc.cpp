#include "payoff3/threeposcalc.h"

#include "platform/text.h"
#include "records/shared.h"

namespace vt {

namespace {

int count(const std::array<long, 11>& a) {
    int n = 0;
    for (int i = 1; i <= 10; ++i)
        if (a[i] > 0) ++n;
    return n;
}

// The money of slots 1..10, as a double for the shares.
double sum(const std::array<Money, 11>& a) {
    Money s;
    for (int i = 1; i <= 10; ++i) s += a[i];
    return s.todouble();
}

double d(Money m) { return m.todouble(); }

// x / y, or 0 when nothing was bet.
double share(double x, double y) { return y > 0 ? x / y : 0; }

// The money on each category's winning combinations, as doubles: the shares are ratios of
// money, while the pools stay exact.
struct Backed {
    double ww, wp, ws, pp, ps, ss;
};

// The pools as left to their own categories, and what each category gets on top from the pools
// moved to it because their own categories hold no bets.
struct Carried {
    double winp, placep, showp;
    double ww = 0, ww2 = 0, wp = 0, pp = 0, ws = 0, ps = 0, ss = 0;
};

// The WIN pool goes to the first category, in this order, that holds bets.
void carrywin(const Backed& t, Carried& c) {
    if (t.ww != 0) return;
    double* to = t.wp > 0   ? &c.wp
                 : t.ws > 0 ? &c.ws
                 : t.pp > 0 ? &c.pp
                 : t.ps > 0 ? &c.ps
                 : t.ss > 0 ? &c.ss
                            : nullptr;
    if (to) {
        *to += c.winp;
        c.winp = 0;
    }
}

// The PLACE pool: half to each of its categories, or elsewhere when neither holds bets.
void carryplace(const Backed& t, Carried& c) {
    if (t.wp == 0 && t.pp > 0) c.pp += c.placep / 2, c.wp = 0;
    if (t.pp == 0 && t.wp > 0) c.wp += c.placep / 2, c.pp = 0;
    if (t.wp != 0 || t.pp != 0) return;
    if (t.ws > 0 && t.ps > 0) {
        c.ws += c.placep * t.ws / (t.ws + t.ps);
        c.ps += c.placep * t.ps / (t.ws + t.ps);
    } else if (t.ws == 0 && t.ps > 0) {
        c.ps += c.placep;
    } else if (t.ws > 0 && t.ps == 0) {
        c.ws += c.placep;
    } else if (t.ss > 0) {
        c.ss += c.placep;
    } else if (t.ww > 0) {
        c.ww += c.placep;
    }
    if (t.ws > 0 || t.ps > 0 || t.ss > 0 || t.ww > 0) c.placep = 0;
}

// The SHOW pool: a third to each of its categories; a third without bets is shared by the others
// in proportion to their money, or the whole pool goes on when none holds bets.
void carryshow(const Backed& t, Carried& c) {
    const double third = c.showp / 3;
    if (t.ws == 0 && t.ps > 0 && t.ss > 0)
        c.ps += third * t.ps / (t.ps + t.ss), c.ss += third * t.ss / (t.ps + t.ss);
    if (t.ps == 0 && t.ws > 0 && t.ss > 0)
        c.ws += third * t.ws / (t.ws + t.ss), c.ss += third * t.ss / (t.ws + t.ss);
    if (t.ss == 0 && t.ws > 0 && t.ps > 0)
        c.ws += third * t.ws / (t.ws + t.ps), c.ps += third * t.ps / (t.ws + t.ps);
    if (t.ws == 0 && t.ps == 0 && t.ss > 0) c.ss += 2 * third;
    if (t.ws == 0 && t.ps > 0 && t.ss == 0) c.ps += 2 * third;
    if (t.ws > 0 && t.ps == 0 && t.ss == 0) c.ws += 2 * third;
    if (t.ws == 0 && t.ps == 0 && t.ss == 0) {
        double* to = t.pp > 0 ? &c.pp : t.wp > 0 ? &c.wp : t.ww > 0 ? &c.ww : nullptr;
        if (to) {
            *to += c.showp;
            c.showp = 0;
        }
    }
}

// What each category pays per dollar before the house cut: its pool's share and what was carried
// to it, over the money on its finishers, as the finish (its dead heats) divides the pools.
std::array<double, 9> pershare(const ThreePosCalc& k, Carried c) {
    std::array<double, 9> g{};
    const double half = c.placep / 2, sthird = c.showp / 3;
    if (k.W == 1 && k.P == 1 && k.S == 1) {
        g[colww] = share(c.winp + c.ww, d(k.ww[1]));
        g[colwp] = share(half + c.wp, d(k.wp[1]));
        g[colpp] = share(half + c.pp, d(k.pp[1]));
        g[colws] = share(sthird + c.ws, d(k.ws[1]));
        g[colps] = share(sthird + c.ps, d(k.ps[1]));
        g[colss] = share(sthird + c.ss, d(k.ss[1]));
    } else if (k.W == 2 && k.S > 0) {
        // Half the WIN pool to each winner's backers, all of it to the one winner backed.
        if (d(k.ww[1]) == 0) c.ww2 += c.winp / 2 + c.ww, c.ww = 0;
        if (d(k.ww[2]) == 0) c.ww += c.winp / 2;
        g[colww] = share(c.winp / 2 + c.ww, d(k.ww[1]));
        g[colww2] = share(c.winp / 2 + c.ww2, d(k.ww[2]));
        g[colwp] = share(half + c.wp, d(k.wp[1]) + d(k.wp[2]));
        g[colpp] = share(half + c.pp, d(k.pp[1]) + d(k.pp[2]));
        g[colws] = share(sthird + c.ws, d(k.ws[1]) + d(k.ws[2]));
        g[colps] = share(sthird + c.ps, d(k.ps[1]) + d(k.ps[2]));
        g[colss] = share(sthird + c.ss, sum(k.ss));
    } else if (k.W > 2) {
        g[colww] = share(c.winp + c.ww, sum(k.ww));
        g[colwp] = g[colpp] = share(c.placep + c.wp + c.pp, sum(k.wp) + sum(k.pp));
        g[colws] = g[colps] = g[colss] =
            share(c.showp + c.ws + c.ps + c.ss, sum(k.ws) + sum(k.ps) + sum(k.ss));
    } else if (k.W == 1 && k.P > 1) {
        g[colww] = share(c.winp + c.ww, d(k.ww[1]));
        g[colwp] = share(half + c.wp, d(k.wp[1]));
        g[colws] = share(sthird + c.ws, d(k.ws[1]));
        g[colpp] = share(half + c.pp, sum(k.pp));
        g[colps] = g[colss] = share(2 * sthird + c.ps + c.ss, sum(k.ps) + sum(k.ss));
    } else if (k.W == 1 && k.P == 1 && k.S > 1) {
        g[colww] = share(c.winp + c.ww, d(k.ww[1]));
        g[colwp] = share(half + c.wp, d(k.wp[1]));
        g[colpp] = share(half + c.pp, d(k.pp[1]));
        g[colws] = share(sthird + c.ws, d(k.ws[1]));
        g[colps] = share(sthird + c.ps, d(k.ps[1]));
        g[colss] = share(sthird + c.ss, sum(k.ss));
    }
    return g;
}

}  // namespace

void ThreePosCalc::setfinishers(const std::array<long, 11>& w, const std::array<long, 11>& p,
                                const std::array<long, 11>& s) {
    win = w;
    place = p;
    show = s;
    W = count(win);
    P = count(place);
    S = count(show);
    // Tied winners are also the place finishers; tied place finishers are also show finishers.
    if (W == 2 && S > 0) {
        place[1] = win[1];
        place[2] = win[2];
    }
    if (W == 1 && P > 1) show = place;
    if (W > 2) {
        place = win;
        show = win;
    }
}

void ThreePosCalc::addbet(long b, long e, long t, Money a) {
    auto put = [&](int col, std::array<Money, 11>& slots, int k) {
        winning[b][col] += a;
        slots[k] += a;
        total[col == colww2 ? colww : col] += a;
    };
    for (int k = 1; k <= 10; ++k) {
        if (t == 1 && W != 2 && e == win[k]) put(colww, ww, 1);
        if (t == 1 && W == 2 && k == 1 && e == win[1]) put(colww, ww, 1);
        if (t == 1 && W == 2 && k == 1 && e == win[2]) put(colww2, ww, 2);
        if (t == 2 && e == win[k]) put(colwp, wp, k);
        if (t == 3 && e == win[k]) put(colws, ws, k);
        if (t == 2 && e == place[k]) put(colpp, pp, k);
        if (t == 3 && e == place[k]) put(colps, ps, k);
        if (t == 3 && e == show[k]) put(colss, ss, k);
    }
}

void ThreePosCalc::computepayoffs(double pct) {
    const Backed t{d(total[colww]), d(total[colwp]), d(total[colws]),
                   d(total[colpp]), d(total[colps]), d(total[colss])};
    Carried c{d(winpool), d(placepool), d(showpool)};
    carrywin(t, c);
    carryplace(t, c);
    carryshow(t, c);
    nowinningbets = t.ww == 0 && t.wp == 0 && t.ws == 0 && t.pp == 0 && t.ps == 0 && t.ss == 0;
    const std::array<double, 9> g = pershare(*this, c);
    for (int col = colww; col <= colww2; ++col) pay[col] = g[col] * (1 - pct / 100);
    // Only moved to nothing or kept whole: exact both ways.
    winpool = Money::fromdouble(c.winp);
    placepool = Money::fromdouble(c.placep);
    showpool = Money::fromdouble(c.showp);
}

double& payofcol(Shared& sh, int col) {
    switch (col) {
        case colww:
            return sh.paywinwin;
        case colwp:
            return sh.paywinplace;
        case colws:
            return sh.paywinshow;
        case colpp:
            return sh.payplaceplace;
        case colps:
            return sh.payplaceshow;
        case colss:
            return sh.payshowshow;
        default:
            return sh.paywinwin2;
    }
}

Money paidincol(Money bet, double payoff) { return bet.times(payoff); }

bool haswinnings(const WinningRow& row) {
    Money s;
    for (int col = colww; col <= colww2; ++col) s += row[col];
    return s != Money();
}

Money bettorpayout(Shared& sh, const WinningRow& row) {
    Money total;
    for (int c = colww; c <= colww2; ++c) total += paidincol(row[c], payofcol(sh, c));
    return total;
}

}  // namespace vt
