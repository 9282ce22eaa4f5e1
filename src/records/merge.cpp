#include "records/merge.h"

#include <algorithm>
#include <tuple>

#include "platform/fileerror.h"
#include "records/boxnames.h"
#include "records/filelines.h"

namespace vt {

FlightSet::FlightSet(const std::string& file, std::vector<Bet> rows, std::vector<std::string> texts,
                     BetIdentities ids)
    : rows_(std::move(rows)), texts_(std::move(texts)), ids_(std::move(ids)) {
    if (ids_.live.size() != rows_.size() || texts_.size() != rows_.size()) throwfileerror(13, file);
}

namespace {

// ---- Bettors ----

bool shares(const std::vector<Identity>& a, const std::vector<Identity>& b) {
    for (Identity id : b)
        if (std::find(a.begin(), a.end(), id) != a.end()) return true;
    return false;
}

bool shares(const IdentitySet& a, const std::vector<Identity>& b) {
    for (Identity id : b)
        if (a.has(id)) return true;
    return false;
}

// The working state of the bettor merge: the plan it grows and the look-ups it makes.
class BettorMerger {
  public:
    BettorMerger(BettorPlan& plan, const BettorTables& tables) : plan_(plan), tables_(tables) {}

    // The row of the first live bettor `pred` holds for; npos when none.
    template <class Pred>
    size_t find(Pred pred) const {
        for (size_t i = 0; i < plan_.merged.size(); ++i) {
            const Bettor& b = plan_.merged[i];
            if (b.number != 999 && !b.name.empty() && pred(b)) return i;
        }
        return std::string::npos;
    }
    bool numbered(long number) const {
        return find([&](const Bettor& b) { return b.number == number; }) != std::string::npos;
    }
    // The next bettor number no bettor, record or identity file here names.
    long freeticket() {
        long& t = plan_.nextticket;
        while (t == 999 || t == 9999 || tables_.inuse.count(t) || numbered(t)) ++t;
        return t++;
    }
    // A bettor row put in number order (after the rows of lower numbers); false when full.
    bool insert(const Bettor& b) {
        if (plan_.merged.size() >= tables_.capacity) return !(plan_.full = true);
        auto at = std::find_if(plan_.merged.begin(), plan_.merged.end(),
                               [&](const Bettor& row) { return row.number > b.number; });
        plan_.merged.insert(at, b);
        return true;
    }
    // The drive's bettor `from` is the local bettor `to` from now on, also for the next imports.
    void link(long from, long to, const std::vector<Identity>& theirs) {
        plan_.links.local[from] = to;
        std::vector<Identity>& list = plan_.ids.live[to];
        for (Identity id : theirs)
            if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
        if (list.empty() && tables_.newidentity) list.push_back(tables_.newidentity());
    }
    const std::vector<Identity>& theirs(long number) const {
        static const std::vector<Identity> none;
        auto it = tables_.driveids.live.find(number);
        return it == tables_.driveids.live.end() ? none : it->second;
    }

  private:
    BettorPlan& plan_;
    const BettorTables& tables_;
};

// Phase 1 of a drive bettor: the same person as a bettor here, or one deleted here, by identity.
bool byidentity(BettorPlan& plan, BettorMerger& m, long number,
                const std::vector<Identity>& theirs) {
    for (auto& [local, list] : plan.ids.live)
        if (shares(list, theirs)) {
            m.link(number, static_cast<long>(local), theirs);
            ++plan.known;
            return true;
        }
    for (auto& [local, list] : plan.ids.deleted)
        if (shares(list, theirs)) {
            plan.links.deleted[number] = static_cast<long>(local);
            ++plan.deleted;
            return true;
        }
    return false;
}

// Who a drive bettor named `name` is here, by the local number he would have (`number`): the
// bettor here of that number and name is he; another bettor here of the name is asked about, and
// a name two people share is made new ("1" added) until it is free. The local number of the
// bettor he is, or 0 with `name` the name he is to have here.
long samebettor(BettorPlan& plan, BettorMerger& m, BettorQuestions& ask, long number,
                std::string& name) {
    for (;;) {
        size_t bynumber = m.find([&](const Bettor& r) { return r.number == number; });
        if (bynumber != std::string::npos && plan.merged[bynumber].name == name) return number;
        size_t byname = m.find([&](const Bettor& r) { return r.name == name; });
        if (byname == std::string::npos) return 0;
        if (!ask.twobettors(name)) return plan.merged[byname].number;
        name += "1";
        ask.renamed(name);
    }
}

// Phase 2: by number and name, or by name where the cashier says the two are one person.
// Otherwise the bettor is added.
bool bynameoradd(BettorPlan& plan, BettorMerger& m, BettorQuestions& ask, const Bettor& b,
                 const std::vector<Identity>& theirs) {
    std::string name = b.name;
    if (long same = samebettor(plan, m, ask, b.number, name)) {
        m.link(b.number, same, theirs);
        ++plan.known;
        return true;
    }
    long to = m.freeticket();
    if (!m.insert(Bettor{to, name})) return false;
    m.link(b.number, to, theirs);
    ++plan.added;
    return true;
}

}  // namespace

BettorPlan mergebettors(const BettorTables& tables, BettorQuestions& ask) {
    BettorPlan plan;
    plan.merged = tables.here;
    plan.ids = tables.hereids;
    plan.nextticket = tables.nextticket;
    BettorMerger m(plan, tables);
    for (const Bettor& b : tables.drive) {
        const std::vector<Identity>& theirs = m.theirs(b.number);
        if (!byidentity(plan, m, b.number, theirs) && !bynameoradd(plan, m, ask, b, theirs)) break;
    }
    return plan;
}

bool bringback(BettorPlan& plan, const BettorTables& tables, long drivenumber,
               BettorQuestions& ask) {
    BettorMerger m(plan, tables);
    long local = plan.links.deleted.at(drivenumber);
    auto drive = std::find_if(tables.drive.begin(), tables.drive.end(),
                              [&](const Bettor& b) { return b.number == drivenumber; });
    std::string name = drive == tables.drive.end() ? std::string() : drive->name;
    // His name taken here meanwhile (he was added again by name) is asked about, as for any
    // bettor of the drive: the same person takes the bets, another one makes his name new.
    long to = samebettor(plan, m, ask, local, name);
    if (!to) {
        to = local == 999 || local == 9999 || m.numbered(local) ? m.freeticket() : local;
        if (!m.insert(Bettor{to, name})) return false;
    }
    IdentitySet mine = plan.ids.deleted[local];
    if (to == local)
        plan.ids.deleted.erase(local);
    else
        plan.ids.deleted[local].clear();  // his old number stays in use
    std::vector<Identity>& live = plan.ids.live[to];
    live.insert(live.end(), mine.begin(), mine.end());
    plan.links.deleted.erase(drivenumber);
    --plan.deleted;
    m.link(drivenumber, to, m.theirs(drivenumber));
    return true;
}

// ---- Bets ----

namespace {

// What a bet holds, its bettor by local number: bets given their identity late are matched by it.
using Holds = std::tuple<long, long, long, int64_t>;

Holds holds(long bettor, const Bet& b) { return {bettor, b.entry, b.type, b.amount.units()}; }

// The rows of one holding not matched yet: unvouched and vouched ones apart, each taken from the
// front.
struct Candidates {
    std::vector<size_t> unvouched, vouched;
    size_t u = 0, v = 0;
    bool take(bool alsovouched, size_t& row) {
        if (u < unvouched.size()) {
            row = unvouched[u++];
            return true;
        }
        if (alsovouched && v < vouched.size()) {
            row = vouched[v++];
            return true;
        }
        return false;
    }
};

// One flight's merge, step by step; each step is a method, called in order by planflight().
class FlightMerge {
  public:
    FlightMerge(const FlightSet& local, const FlightSet& drive, const BettorLinks& links)
        : local_(local),
          drive_(drive),
          links_(links),
          rows_(local.rows().size()),
          n_(drive.rows().size()),
          ids_(local.ids().live),
          unvouched_(rows_),
          keep_(rows_, true),
          fate_(n_, Fate::fresh) {
        for (size_t i = 0; i < rows_; ++i) unvouched_[i] = local.ids().unvouched.has(ids_[i]);
    }

    // The bets here the other computer deleted go; by identity only, never by what they hold.
    // Those a change made outside the program took out there are named.
    void removedeletions() {
        for (size_t i = 0; i < rows_; ++i)
            if (drive_.ids().deleted.has(ids_[i])) {
                keep_[i] = false;
                ++plan_.removed;
                plan_.ids.deletedholds.emplace(ids_[i], local_.texts()[i]);
                if (drive_.ids().outside.has(ids_[i]))
                    plan_.removedoutside.push_back(local_.rows()[i]);
            }
    }

    // Each drive row whose identity is known here: a bet here, or one deleted here.
    void knownbyidentity() {
        std::vector<Identity> live, gone;
        for (size_t i = 0; i < rows_; ++i) (keep_[i] ? live : gone).push_back(ids_[i]);
        livehere_ = IdentitySet(std::move(live));
        deletedhere_ = IdentitySet(std::move(gone));
        deletedhere_.add(local_.ids().deleted);
        for (size_t j = 0; j < n_; ++j) {
            Identity id = drive_.ids().live[j];
            if (livehere_.has(id)) {
                fate_[j] = Fate::here;
            } else if (deletedhere_.has(id)) {
                fate_[j] = Fate::deleted;
                if (local_.ids().outside.has(id) && known(drive_.rows()[j])) {
                    Bet b = drive_.rows()[j];
                    b.bettor = bettorof(b);
                    plan_.deletedoutside.push_back(b);
                }
            }
        }
    }

    // A drive row unknown here may still be a bet here, where one of the two was given its
    // identity late: an unvouched row matches any bet here of the same holdings that the drive
    // does not know, a vouched one only an unvouched bet here. Each bet here is matched once; the
    // vouched drive rows go first, as they can take only unvouched bets here, so that as many are
    // matched as can be, as the other computer will match them.
    void matchbycontent() {
        IdentitySet drivelive(drive_.ids().live);
        std::map<Holds, Candidates> byholds;
        for (size_t i = 0; i < rows_; ++i) {
            if (!keep_[i] || drivelive.has(ids_[i])) continue;
            Candidates& c = byholds[holds(local_.rows()[i].bettor, local_.rows()[i])];
            (unvouched_[i] ? c.unvouched : c.vouched).push_back(i);
        }
        for (bool late : {false, true})
            for (size_t j = 0; j < n_; ++j) {
                const Bet& bet = drive_.rows()[j];
                Identity id = drive_.ids().live[j];
                if (fate_[j] != Fate::fresh || isunvouched(j) != late || returning(bet)) continue;
                auto c = byholds.find(holds(bettorof(bet), bet));
                size_t row;
                if (c == byholds.end() || !c->second.take(late, row)) continue;
                fate_[j] = Fate::matched;
                plan_.matchedbets.push_back(local_.rows()[row]);
                // Settled: a bet given its identity late takes the one it was made with; two
                // late ones agree on the smaller, as the other computer will.
                if (unvouched_[row] && !late) {
                    ids_[row] = id;
                    unvouched_[row] = false;
                } else if (unvouched_[row]) {
                    ids_[row] = std::min(ids_[row], id);
                }
            }
    }

    // A bet kept beside a like bet deleted on the other side, whose identity this side never
    // knew, stays (a deletion removes by identity only), and is named to be checked.
    void notebesidedeletions() {
        std::set<Holds> gonehere, gonethere;
        for (auto& [id, held] : local_.ids().deletedholds) {
            Bet b;
            if (betofline(held, b)) gonehere.insert(holds(b.bettor, b));
        }
        for (auto& [id, held] : drive_.ids().deletedholds) {
            Bet b;
            if (deletedhere_.has(id) || livehere_.has(id) || !betofline(held, b) || !known(b))
                continue;
            gonethere.insert(holds(bettorof(b), b));
            b.bettor = bettorof(b);
            std::string text = betrecord(b);
            plan_.ids.deletedholds.emplace(id, text.substr(0, text.size() - 2));
        }
        for (size_t j = 0; j < n_; ++j)
            if (fate_[j] == Fate::fresh &&
                gonehere.count(holds(bettorof(drive_.rows()[j]), drive_.rows()[j]))) {
                Bet b = drive_.rows()[j];
                b.bettor = bettorof(b);
                plan_.besidedeletion.push_back(b);
            }
        for (size_t i = 0; i < rows_; ++i)
            if (keep_[i] && gonethere.count(holds(local_.rows()[i].bettor, local_.rows()[i])))
                plan_.besidedeletion.push_back(local_.rows()[i]);
    }

    // The rows left are new here: added after the bets kept, with their identities.
    FlightPlan finish() {
        std::vector<Identity> addedids, late;
        for (size_t j = 0; j < n_; ++j) {
            switch (fate_[j]) {
                case Fate::here:
                    ++plan_.here;
                    continue;
                case Fate::deleted:
                    ++plan_.deletedhere;
                    continue;
                case Fate::matched:
                    ++plan_.matched;
                    continue;
                case Fate::fresh:
                    break;
            }
            plan_.added.push_back(drive_.rows()[j]);
            plan_.returning.push_back(returning(drive_.rows()[j]));
            addedids.push_back(drive_.ids().live[j]);
            if (isunvouched(j)) late.push_back(drive_.ids().live[j]);
            ++plan_.newbets;
        }
        BetIdentities& out = plan_.ids;
        for (size_t i = 0; i < rows_; ++i)
            if (keep_[i]) {
                plan_.kept.push_back(i);
                out.live.push_back(ids_[i]);
                if (unvouched_[i]) late.push_back(ids_[i]);
            }
        out.live.insert(out.live.end(), addedids.begin(), addedids.end());
        out.unvouched = IdentitySet(std::move(late));
        out.deleted = deletedhere_;
        out.deleted.add(drive_.ids().deleted);
        for (auto& [id, held] : local_.ids().deletedholds) out.deletedholds.emplace(id, held);
        out.outside = local_.ids().outside;
        out.outside.add(drive_.ids().outside);
        out.outside = out.outside.within(out.deleted);
        // A file whose identity file did not tell of it as it stands gets it told.
        plan_.changed = plan_.removed || plan_.newbets || !local_.ids().described ||
                        out.live != local_.ids().live || out.deleted != local_.ids().deleted ||
                        out.unvouched != local_.ids().unvouched ||
                        out.outside != local_.ids().outside;
        return std::move(plan_);
    }

  private:
    enum class Fate { fresh, here, deleted, matched };
    const FlightSet& local_;
    const FlightSet& drive_;
    const BettorLinks& links_;
    const size_t rows_, n_;
    FlightPlan plan_;
    std::vector<Identity> ids_;  // the local rows' identities, settled where matched
    std::vector<bool> unvouched_, keep_;
    std::vector<Fate> fate_;  // per drive row
    IdentitySet livehere_, deletedhere_;

    bool isunvouched(size_t j) const { return drive_.ids().unvouched.has(drive_.ids().live[j]); }
    bool returning(const Bet& bet) const { return bet.bettor && links_.deleted.count(bet.bettor); }
    bool known(const Bet& bet) const {
        return !bet.bettor || links_.local.count(bet.bettor) || links_.deleted.count(bet.bettor);
    }
    // A drive bet's bettor by local number.
    long bettorof(const Bet& bet) const {
        if (!bet.bettor) return 0;
        auto gone = links_.deleted.find(bet.bettor);
        return gone != links_.deleted.end() ? gone->second : links_.local.at(bet.bettor);
    }
};

}  // namespace

FlightPlan planflight(const FlightSet& local, const FlightSet& drive, const BettorLinks& links) {
    FlightMerge merge(local, drive, links);
    merge.removedeletions();
    merge.knownbyidentity();
    merge.matchbycontent();
    merge.notebesidedeletions();
    return merge.finish();
}

}  // namespace vt
