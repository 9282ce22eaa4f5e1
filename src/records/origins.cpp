#include "records/origins.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "records/filelines.h"
#include "records/identityfile.h"
#include "records/origins_sides.h"

namespace vt {

namespace {

using namespace idfile;
using namespace sides;

// ---- Bets ----

// The identities a trusted identity file gives the records `recs` of its data file (or of the
// other file of its pair): records it tells of keep theirs, records it tells of that are no
// longer there are deleted, with what they held, as taken out by a change made outside. The
// records it does not tell of are left for the caller (`loose`, their identity 0), and what the
// file no longer holds as it said is `change`.
BetIdentities fromside(const Side& side, const std::vector<std::string_view>& recs,
                       std::vector<size_t>& loose, OutsideChange& change) {
    std::vector<std::string_view> told;
    told.reserve(side.bets.size());
    for (const BetLine& l : side.bets) told.push_back(l.record);
    // The earlier form gives no record texts, and is trusted only where it describes its data
    // file byte for byte: its records are the data file's.
    if (side.earlier)
        told = side.bets.size() == recs.size() ? recs : std::vector<std::string_view>{};
    BetIdentities out;
    std::vector<size_t> from = align(told, recs);
    std::vector<Identity> late, deleted, outside;
    out.live.reserve(recs.size());
    for (size_t j = 0; j < recs.size(); ++j) {
        size_t k = from[j];
        if (k != kNone && k < side.bets.size()) {
            out.live.push_back(side.bets[k].id);
            if (side.bets[k].unvouched) late.push_back(side.bets[k].id);
        } else {
            out.live.push_back(0);
            loose.push_back(j);
        }
    }
    std::vector<bool> left = leftover(side.bets.size(), from);
    for (size_t k = 0; k < side.bets.size(); ++k)
        if (left[k] || k >= told.size()) {
            deleted.push_back(side.bets[k].id);
            if (k >= told.size()) continue;
            out.deletedholds.emplace(side.bets[k].id, told[k]);
            outside.push_back(side.bets[k].id);
        }
    out.described = loose.empty() && deleted.empty();
    if (!out.described && !side.earlier) change = changesof(told, recs, from);
    for (auto& [id, held] : side.deletedbets) {
        deleted.push_back(id);
        if (!held.empty()) out.deletedholds.emplace(id, held);
    }
    out.unvouched = IdentitySet(std::move(late));
    out.deleted = IdentitySet(std::move(deleted));
    out.outside = IdentitySet(std::move(outside));
    out.outside.add(side.outsidebets);
    return out;
}

// The records no identity file of their own told of take, by text and in order, the identities
// the other file of the pair gives records of the same text that this file does not know by
// identity; `loose` keeps the others.
void takefrompair(BetIdentities& ids, const std::vector<std::string_view>& recs,
                  std::vector<size_t>& loose, const Side& pair) {
    if (!pair.trusted || pair.earlier) return;
    IdSet known(ids.live.size() + ids.deleted.size());
    for (Identity id : ids.live) known.insert(id);
    for (Identity id : ids.deleted) known.insert(id);
    std::unordered_map<std::string_view, std::vector<const BetLine*>> bytext;
    for (const BetLine& l : pair.bets)
        if (!l.record.empty() && !known.has(l.id)) bytext[l.record].push_back(&l);
    std::unordered_map<std::string_view, size_t> taken;
    std::vector<size_t> still;
    std::vector<Identity> late;
    for (size_t j : loose) {
        auto it = bytext.find(recs[j]);
        size_t& n = taken[recs[j]];
        if (it == bytext.end() || n >= it->second.size()) {
            still.push_back(j);
            continue;
        }
        const BetLine& l = *it->second[n++];
        ids.live[j] = l.id;
        if (l.unvouched) late.push_back(l.id);
    }
    ids.unvouched.add(IdentitySet(std::move(late)));
    loose = std::move(still);
}

// The identities of a Bets file whose records are `recs` and whose own identity file reads as
// `own`: its own identity file's, else (cut, lost, not this folder's) its pair's; a record
// neither tells of is given a new, unvouched identity. An identity file that cannot be trusted
// deletes nothing. What a file of this folder was found to have changed is kept (notefound).
BetIdentities readbets(const Files& files, State& st, const std::string& betsfile, const Side& own,
                       const std::vector<std::string_view>& recs) {
    BetIdentities out;
    std::vector<size_t> loose;
    OutsideChange change;
    Vouchers by(files, st, betsfile, own);
    const Side* side = by.side(!recs.empty());
    if (side) {
        out = fromside(*side, recs, loose, change);
        if (!loose.empty() && side == &own) takefrompair(out, recs, loose, by.pair());
    } else {
        out.live.assign(recs.size(), 0);
        for (size_t j = 0; j < recs.size(); ++j) loose.push_back(j);
        out.described = recs.empty() && !own.exists;
    }
    std::vector<Identity> given;
    for (size_t j : loose) {
        out.live[j] = st.random();
        given.push_back(out.live[j]);
    }
    out.given = IdentitySet(std::move(given));
    out.unvouched.add(out.given);
    if (by.tells(side)) notefound(files, st, betsfile, change);
    return out;
}

BetIdentities readbets(const Files& files, State& st, const std::string& betsfile,
                       const Contents& data) {
    return readbets(files, st, betsfile, readown(files, st, betsfile, data), records(data.bytes));
}

// What the deleted bets held, and which a change outside took out, is kept only for the bets
// deleted.
void onlydeleted(BetIdentities& ids) {
    auto d = ids.deleted.begin();
    for (auto it = ids.deletedholds.begin(); it != ids.deletedholds.end();) {
        d = std::lower_bound(d, ids.deleted.end(), it->first);
        it = d != ids.deleted.end() && *d == it->first ? std::next(it) : ids.deletedholds.erase(it);
    }
    ids.outside = ids.outside.within(ids.deleted);
}

// A Bets identity file as staged: the lines after its first and their check ("" when the file
// was removed: it would have remembered nothing). The unvouched identities are live ones.
struct StagedBets {
    std::string body, bodycheck;
};

StagedBets stagebets(Files& files, State* st, const std::string& betsfile,
                     const std::vector<std::string_view>& recs, const BetIdentities& ids) {
    // Identities that are not one for each record would leave records without one, or tell of
    // records the file does not hold: refused, never written cut to fit.
    if (ids.live.size() != recs.size()) throwfileerror(13, betsfile);
    StagedBets out;
    if (!ids.live.empty() || !ids.deleted.empty()) {
        std::optional<IdSet> late;
        if (!ids.unvouched.empty()) late.emplace(ids.unvouched);
        out.body = betsbody(
            BetsText{ids.live, late ? &*late : nullptr, ids.deleted, ids.deletedholds, ids.outside},
            recs);
        out.bodycheck = hashhex({out.body});
    }
    stageside(files, st, betsfile,
              out.body.empty() ? std::string() : sidetext(betsfile, out.body, out.bodycheck),
              out.bodycheck);
    return out;
}

// Stages the identity file of a Bets file (contents `bytes`, nullptr: none) that says exactly
// `ids`, its unvouched and deleted ones kept to its records.
void stageidentified(Files& files, State* st, const std::string& betsfile, const std::string* bytes,
                     const BetIdentities& ids) {
    BetIdentities out = ids;
    out.unvouched = out.unvouched.within(out.live);
    onlydeleted(out);
    stagebets(files, st, betsfile, records(bytes ? *bytes : std::string()), out);
}

// ---- Bettors ----

void forget(BettorIdentities& into, long long number, const std::vector<Identity>& ids) {
    into.deleted[number].add(IdentitySet(ids));
}

void forget(BettorIdentities& into, long long number, const IdentitySet& ids) {
    into.deleted[number].add(ids);
}

// As fromside() for bettors: a bettor keeps his identities where the identity file gives his
// number with his record unchanged; the others are left for the caller (`loose`), and what the
// file no longer holds as it said is `change`.
BettorIdentities frombettorside(const Side& side, const std::map<long long, std::string_view>& recs,
                                std::vector<long long>& loose, OutsideChange& change) {
    BettorIdentities out;
    std::map<long long, const BettorLine*> told;
    for (const BettorLine& l : side.bettors) told.emplace(l.number, &l);
    bool exact = told.size() == recs.size();
    for (auto& [number, text] : recs) {
        auto it = told.find(number);
        // The earlier form gives no record, and is trusted only where it describes its file.
        if (it != told.end() && (it->second->record.empty() || it->second->record == text)) {
            out.live[number] = it->second->ids;
            told.erase(it);
            continue;
        }
        loose.push_back(number);
        exact = false;
        if (it == told.end()) {
            change.added.emplace_back(text);
            continue;
        }
        change.changed.emplace_back(it->second->record, text);
        forget(out, number, it->second->ids);
        told.erase(it);
    }
    for (auto& [number, line] : told) {
        if (!line->record.empty()) change.removed.emplace_back(line->record);
        forget(out, number, line->ids);
    }
    for (auto& [number, ids] : side.deletedbettors) forget(out, number, ids);
    out.described = exact && told.empty();
    return out;
}

// The bettors no identity file of their own told of take the identities the other file of the
// pair gives the same number with the same record, where this file knows none of them.
void takebettorsfrompair(BettorIdentities& ids, const std::map<long long, std::string_view>& recs,
                         std::vector<long long>& loose, const Side& pair) {
    if (!pair.trusted || pair.earlier) return;
    std::vector<Identity> all;
    for (auto& [number, list] : ids.live) all.insert(all.end(), list.begin(), list.end());
    for (auto& [number, list] : ids.deleted) all.insert(all.end(), list.begin(), list.end());
    IdSet known(all);
    std::vector<long long> still;
    for (long long number : loose) {
        auto line = std::find_if(pair.bettors.begin(), pair.bettors.end(),
                                 [&](const BettorLine& l) { return l.number == number; });
        bool take = line != pair.bettors.end() && line->record == recs.at(number);
        for (size_t k = 0; take && k < line->ids.size(); ++k) take = !known.has(line->ids[k]);
        if (take)
            ids.live[number] = line->ids;
        else
            still.push_back(number);
    }
    loose = std::move(still);
}

BettorIdentities readbettors(const Files& files, State& st, const std::string& bettorsfile,
                             const Contents& data) {
    auto recs = bettorrecords(data.bytes);
    Side own = readown(files, st, bettorsfile, data);
    Vouchers by(files, st, bettorsfile, own);
    const Side* side = by.side(!recs.empty());
    BettorIdentities out;
    std::vector<long long> loose;
    OutsideChange change;
    if (side) {
        out = frombettorside(*side, recs, loose, change);
        if (!loose.empty() && side == &own) takebettorsfrompair(out, recs, loose, by.pair());
    } else {
        // Known by new identities, never by what an untrusted file says (that could make two
        // people one).
        for (auto& [number, text] : recs) loose.push_back(number);
        out.described = recs.empty() && !own.exists;
    }
    for (long long number : loose) out.live[number] = {st.random()};
    // Every number an untrusted file named stays in use.
    for (long long number : own.numbers)
        if (!out.live.count(number)) out.deleted[number];
    if (by.tells(side)) notefound(files, st, bettorsfile, change);
    return out;
}

// The text of a Bettors identity file (contents `bytes`, nullptr: none) that says exactly `ids`;
// "" when it would remember nothing.
std::string bettorstext(const std::string& bettorsfile, const std::string* bytes,
                        const BettorIdentities& ids) {
    std::string data = bytes ? *bytes : std::string();
    auto recs = bettorrecords(data);
    BettorIdentities out;
    // A bettor no longer in the file is deleted; one back in it (a backup restored) is not.
    for (auto& [number, list] : ids.live)
        if (recs.count(number) && !list.empty())
            out.live[number] = list;
        else
            forget(out, number, list);
    std::vector<Identity> all;
    for (auto& [number, list] : out.live) all.insert(all.end(), list.begin(), list.end());
    const IdentitySet live(std::move(all));
    for (auto& [number, list] : ids.deleted) {
        IdentitySet kept = list;
        kept.remove(live);
        if (!kept.empty() || !out.live.count(number)) forget(out, number, kept);
    }
    bool none = out.live.empty() && out.deleted.empty();
    return none ? std::string() : sidetext(bettorsfile, bettorsbody(out.live, out.deleted, recs));
}

void stagebettors(Files& files, State* st, const std::string& bettorsfile, const std::string* bytes,
                  const BettorIdentities& ids) {
    std::string text = bettorstext(bettorsfile, bytes, ids);
    stageside(files, st, bettorsfile, text, linescheck(text));
}

// A Random that draws from a generator seeded once: a fresh random device per bet costs more than
// the rest of a rewrite that gives a whole old file its identities.
Random systemrandom() {
    std::random_device rd;
    uint64_t seed = (uint64_t(rd()) << 32) ^ rd();
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

}  // namespace

// ---- What the files say ----

size_t listedrecords(const Files& files, const std::string& betsfile) {
    for (const std::string& file : {betsfile, pairof(betsfile)}) {
        Side s = readside(files, file, contentsof(files, file));
        if (s.trusted) return s.bets.size();
    }
    return 0;
}

bool hasidentityfile(const Files& files, const std::string& logical) {
    std::string side = sidecarof(logical);
    return !side.empty() && files.exists(side);
}

std::vector<long long> namedbettornumbers(const Files& files, const std::string& bettorsfile) {
    Side s = readside(files, bettorsfile, contentsof(files, bettorsfile));
    std::vector<long long> out = s.numbers;
    for (const BettorLine& l : s.bettors) out.push_back(l.number);
    for (auto& [number, ids] : s.deletedbettors) out.push_back(number);
    return out;
}

void stagebetidentities(Files& files, const std::string& betsfile, const std::string* bytes,
                        const BetIdentities& ids) {
    stageidentified(files, nullptr, betsfile, bytes, ids);
}

void stagebettoridentities(Files& files, const std::string& bettorsfile, const std::string* bytes,
                           const BettorIdentities& ids) {
    stagebettors(files, nullptr, bettorsfile, bytes, ids);
}

// ---- Origins ----

Origins::Origins(Files& files, std::function<Identity()> random)
    : files_(files),
      state_(std::make_unique<State>(files, random ? std::move(random) : systemrandom())) {
    files_.companion = this;
}

Origins::~Origins() {
    if (files_.companion == this) files_.companion = nullptr;
}

Identity Origins::newidentity() { return state_->random(); }

BetIdentities Origins::bets(const std::string& betsfile) {
    return readbets(files_, *state_, betsfile, contentsof(files_, betsfile));
}

BetIdentities Origins::bets(const std::string& betsfile, const Contents& data) {
    return readbets(files_, *state_, betsfile, data);
}

BettorIdentities Origins::bettors(const std::string& bettorsfile) {
    return readbettors(files_, *state_, bettorsfile, contentsof(files_, bettorsfile));
}

void Origins::writeidentified(const std::string& betsfile, const std::string* bytes,
                              const BetIdentities& ids) {
    struct Handed {
        State& st;
        const std::string& file;
        ~Handed() { st.bets.erase(file); }
    } handed{*state_, betsfile};
    state_->bets[betsfile] = ids;
    writeorremove(betsfile, bytes);
}

void Origins::writeidentified(const std::string& bettorsfile, const std::string* bytes,
                              const BettorIdentities& ids) {
    Carried carried(*this, bettorsfile, ids);
    writeorremove(bettorsfile, bytes);
}

void Origins::writeorremove(const std::string& logical, const std::string* bytes) {
    if (bytes)
        files_.replacefile(logical, *bytes);
    else if (files_.exists(logical))
        files_.remove(logical);
    else
        changing(logical, nullptr, "");  // only its identity file changes
}

Origins::Carried::Carried(Origins& origins, const std::string& logical, const BettorIdentities& ids)
    : origins_(origins), logical_(logical) {
    origins_.state_->bettors[logical_] = ids;
}

Origins::Carried::~Carried() { origins_.state_->bettors.erase(logical_); }

Origins::Transfer::Transfer(Origins& origins, const std::string& root) : origins_(origins) {
    origins_.state_->driveroot = checkfolder(checkkey(root + "x"));
}

Origins::Transfer::~Transfer() { origins_.state_->driveroot.clear(); }

std::vector<OutsideChange> Origins::takechanges() {
    State& st = *state_;
    std::vector<OutsideChange> out;
    if (st.tx != files_.transactions() || files_.staging()) return out;
    for (const std::string& file : st.written)
        if (auto it = st.found.find(file); it != st.found.end()) {
            out.push_back(std::move(it->second));
            st.found.erase(it);
        }
    st.written.clear();
    return out;
}

void Origins::changing(const std::string& logical, const std::string* bytes,
                       const std::string& from) {
    freshen(files_, *state_);
    switch (kindof(logical)) {
        case Kind::bets:
            keepbets(logical, bytes, from);
            break;
        case Kind::bettors:
            keepbettors(logical, bytes, from);
            break;
        case Kind::none:
            break;
    }
}

namespace {

// One write of a Bets file (bytes: its new contents, nullptr when it is removed), in the steps
// Origins::keepbets() takes them.
class BetsWrite {
  public:
    BetsWrite(Files& files, State& st, const std::string& logical, const std::string* bytes,
              const std::string& from)
        : files_(files), st_(st), logical_(logical), bytes_(bytes), from_(from) {}

    // The pair of the Bets file written last, in step with it and written with the same bytes:
    // its identity file is the one staged for the other's records. False when it is not that.
    bool pairinstep();
    // What the file holds before the write: its records and their identities, taken as this
    // run staged them while both files are as staged, else read.
    void readbefore();
    // The identities of the records the write puts in the file, and which old records it drops.
    void carryover();
    // What the dropped records held is remembered with the deletions.
    void forgetdropped();
    // The identity file staged, and kept for the next write of the file and for its pair.
    void stage();

  private:
    Files& files_;
    State& st_;
    const std::string& logical_;
    const std::string* bytes_;
    const std::string& from_;
    Contents old_;
    std::optional<std::string> raw_;  // the identity file's bytes
    std::vector<std::string_view> oldrecs_, newrecs_;
    std::string oldbody_, oldbodycheck_;
    BetIdentities was_, now_;
    std::vector<bool> dropped_;
    // A file put back: its records take the identities of the file it is a copy of.
    bool putback(const std::string& source);
    // The identity of a record the write adds.
    Identity added(std::string_view record);
};

}  // namespace

bool BetsWrite::pairinstep() {
    old_ = contentsof(files_, logical_);
    std::string side = sidecarof(logical_);
    raw_ = files_.readown(side);
    const State::LastBets& last = st_.last;
    if (!bytes_ || !from_.empty() || last.file != pairof(logical_) || *bytes_ != last.newbytes ||
        old_.bytes != last.oldbytes || !raw_ ||
        !issidetext(*raw_, logical_, last.oldbody, last.oldbodycheck))
        return false;
    const State::Staged& pair = st_.staged.at(last.file);
    stageside(files_, &st_, logical_, sidetext(logical_, pair.body, pair.bodycheck),
              pair.bodycheck);
    // Its lines were its pair's: so is what a change outside did to them.
    if (auto found = st_.found.find(last.file); found != st_.found.end()) {
        OutsideChange same = found->second;
        same.file = logical_;
        st_.found[logical_] = std::move(same);
    } else {
        st_.found.erase(logical_);
    }
    st_.last.file.clear();
    return true;
}

void BetsWrite::readbefore() {
    oldrecs_ = records(old_.bytes);
    auto kept = st_.staged.find(logical_);
    if (kept != st_.staged.end() && raw_ &&
        issidetext(*raw_, logical_, kept->second.body, kept->second.bodycheck) &&
        hashhex({old_.bytes}) == kept->second.datacheck) {
        was_ = std::move(kept->second.ids);
        oldbody_ = std::move(kept->second.body);
        oldbodycheck_ = std::move(kept->second.bodycheck);
        notefound(files_, st_, logical_, {});
    } else {
        Side own = raw_ ? parseside(logical_, std::move(*raw_), old_) : Side{};
        vouchfor(st_, logical_, old_, own);
        if (own.trusted) {
            oldbody_ = own.bytes->substr(own.body);
            oldbodycheck_ = own.bodycheck();
        }
        was_ = readbets(files_, st_, logical_, own, oldrecs_);
    }
    if (kept != st_.staged.end()) st_.staged.erase(kept);
}

bool BetsWrite::putback(const std::string& source) {
    if (source.empty() || kindof(source) != Kind::bets || !pairholds(files_, source, *bytes_))
        return false;
    now_ = readbets(files_, st_, source, contentsof(files_, source));
    // Where the source's identity file did not tell of them all, it is written too, with the
    // identities given now: a record in both files has one identity.
    if (!now_.described && !writtennow(files_, st_, source))
        stageidentified(files_, &st_, source, bytes_, now_);
    if (auto found = st_.found.find(logical_); source == from_ && found != st_.found.end()) {
        asputback(found->second, oldrecs_, newrecs_);
        if (found->second.empty()) st_.found.erase(found);
    }
    // Identities given just now are written nowhere else: none of them is a deletion.
    IdSet kept(now_.live), given(was_.given);
    for (size_t i = 0; i < oldrecs_.size(); ++i)
        dropped_[i] = !kept.has(was_.live[i]) && !given.has(was_.live[i]);
    // A bet back in the file (a backup restored) is no longer deleted.
    was_.deleted.remove(now_.live);
    return true;
}

Identity BetsWrite::added(std::string_view record) {
    // The other file of the pair, written before it in this transaction, gave the same new
    // record its identity.
    auto& pair = st_.fresh[pairof(logical_)];
    Identity id;
    if (auto it = pair.find(std::string(record)); it != pair.end()) {
        id = it->second;
        pair.erase(it);
    } else {
        id = st_.random();
        st_.fresh[logical_].emplace(record, id);
    }
    return id;
}

void BetsWrite::carryover() {
    dropped_.assign(oldrecs_.size(), !bytes_);
    if (!bytes_) return;
    newrecs_ = records(*bytes_);
    // A copy takes the copied file's identities, a file written with its pair's bytes its
    // pair's; any other write keeps the identities of the records it keeps.
    if (putback(from_) || putback(pairof(logical_))) return;
    now_ = BetIdentities{};
    std::vector<size_t> at = align(oldrecs_, newrecs_);
    for (size_t j = 0; j < at.size(); ++j)
        now_.live.push_back(at[j] == kNone ? added(newrecs_[j]) : was_.live[at[j]]);
    dropped_ = leftover(oldrecs_.size(), at);
    // A record kept stays unvouched until an import settles it.
    now_.unvouched = was_.unvouched.within(now_.live);
}

void BetsWrite::forgetdropped() {
    now_.deleted.add(was_.deleted);
    for (auto& [id, held] : was_.deletedholds) now_.deletedholds.insert({id, std::move(held)});
    now_.outside.add(was_.outside);
    std::vector<Identity> gone;
    for (size_t i = 0; i < oldrecs_.size(); ++i)
        if (dropped_[i]) {
            gone.push_back(was_.live[i]);
            now_.deletedholds.insert({was_.live[i], std::string(oldrecs_[i])});
        }
    now_.deleted.add(IdentitySet(std::move(gone)));
    onlydeleted(now_);
}

void BetsWrite::stage() {
    StagedBets staged = stagebets(files_, &st_, logical_, newrecs_, now_);
    st_.last = {};
    if (!bytes_ || staged.body.empty()) return;
    now_.given.clear();
    st_.staged[logical_] = {std::move(staged.body), std::move(staged.bodycheck), hashhex({*bytes_}),
                            std::move(now_)};
    st_.last = {logical_, std::move(old_.bytes), std::move(oldbody_), std::move(oldbodycheck_),
                *bytes_};
}

// A Bets file about to be written: its identity file follows it.
void Origins::keepbets(const std::string& logical, const std::string* bytes,
                       const std::string& from) {
    if (auto given = state_->bets.find(logical); given != state_->bets.end()) {
        stageidentified(files_, state_.get(), logical, bytes, given->second);
        state_->last = {};
        return;
    }
    BetsWrite write(files_, *state_, logical, bytes, from);
    if (write.pairinstep()) return;
    write.readbefore();
    write.carryover();
    write.forgetdropped();
    write.stage();
}

// A Bettors file about to be written.
void Origins::keepbettors(const std::string& logical, const std::string* bytes,
                          const std::string& from) {
    State& st = *state_;
    if (auto given = st.bettors.find(logical); given != st.bettors.end()) {
        stagebettors(files_, &st, logical, bytes, given->second);
        return;
    }
    Contents old = contentsof(files_, logical);
    BettorIdentities was = readbettors(files_, st, logical, old), now;
    now.deleted = was.deleted;
    if (bytes) {
        bool taken = false;
        for (const std::string& other : {from, pairof(logical)})
            if (!taken && !other.empty() && kindof(other) == Kind::bettors &&
                pairholds(files_, other, *bytes)) {
                // Put back: the identities of the file it is a copy of, written there too where
                // its identity file did not tell of them all.
                BettorIdentities source = readbettors(files_, st, other, Contents{true, *bytes});
                if (!source.described && !writtennow(files_, st, other))
                    stagebettors(files_, &st, other, bytes, source);
                if (auto found = st.found.find(logical); other == from && found != st.found.end()) {
                    auto texts = [](const std::string& b) {
                        std::vector<std::string_view> out;
                        for (auto& [number, text] : bettorrecords(b)) out.push_back(text);
                        return out;
                    };
                    asputback(found->second, texts(old.bytes), texts(*bytes));
                    if (found->second.empty()) st.found.erase(found);
                }
                taken = true;
                now.live = source.live;
                for (auto& [number, ids] : source.deleted) forget(now, number, ids);
            }
        if (!taken) {
            // A bettor keeps his identities while his number and record stay; any other is new.
            auto oldrecs = bettorrecords(old.bytes);
            for (auto& [number, text] : bettorrecords(*bytes)) {
                auto it = oldrecs.find(number);
                bool same = it != oldrecs.end() && it->second == text && was.live.count(number);
                now.live[number] = same ? was.live[number] : std::vector<Identity>{newidentity()};
            }
        }
    }
    for (auto& [number, ids] : was.live) {
        auto it = now.live.find(number);
        if (it == now.live.end() || it->second.empty() || it->second[0] != ids[0])
            forget(now, number, ids);
    }
    stagebettors(files_, &st, logical, bytes, now);
}

}  // namespace vt
