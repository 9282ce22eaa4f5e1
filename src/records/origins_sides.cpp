#include "records/origins_sides.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "records/filelines.h"

namespace vt::sides {

using namespace idfile;

namespace {

// True when an identity file tells of its data file `data` as it stands, record for record.
bool tellsexactly(const Side& s, const Contents& data) {
    if (s.earlier) return true;  // trusted only so
    if (s.kind == Kind::bettors) {
        auto recs = bettorrecords(data.bytes);
        if (recs.size() != s.bettors.size()) return false;
        for (const BettorLine& l : s.bettors) {
            auto it = recs.find(l.number);
            if (it == recs.end() || it->second != l.record) return false;
        }
        return true;
    }
    std::vector<std::string_view> recs = records(data.bytes);
    if (recs.size() != s.bets.size()) return false;
    for (size_t i = 0; i < recs.size(); ++i)
        if (recs[i] != s.bets[i].record) return false;
    return true;
}

}  // namespace

// ---- Matching records by their text ----

// For each of the records `now`, the one of `was` it is (kNone: none), matched in order by text.
// Records kept at the start and at the end, and records left out in between (a bet removed, a
// bettor's or an entry's bets refunded), are seen in one pass; otherwise records moved too, and
// each takes the first record of its text not taken yet.
std::vector<size_t> align(const std::vector<std::string_view>& was,
                          const std::vector<std::string_view>& now) {
    std::vector<size_t> from(now.size(), kNone);
    size_t head = 0;
    while (head < was.size() && head < now.size() && was[head] == now[head]) {
        from[head] = head;
        ++head;
    }
    size_t tail = 0;
    while (tail < was.size() - head && tail < now.size() - head &&
           was[was.size() - 1 - tail] == now[now.size() - 1 - tail]) {
        from[now.size() - 1 - tail] = was.size() - 1 - tail;
        ++tail;
    }
    const size_t wend = was.size() - tail, nend = now.size() - tail;
    size_t i = head, j = head;
    for (; j < nend; ++j, ++i) {
        while (i < wend && was[i] != now[j]) ++i;
        if (i == wend) break;
        from[j] = i;
    }
    if (j == nend) return from;
    // Moved: the first record of each text not taken, then the next of that text.
    std::unordered_map<std::string_view, size_t> first;
    std::vector<size_t> next(was.size(), kNone);
    for (size_t k = wend; k-- > head;) {
        auto [it, fresh] = first.try_emplace(was[k], k);
        if (!fresh) next[k] = std::exchange(it->second, k);
    }
    for (j = head; j < nend; ++j) {
        auto it = first.find(now[j]);
        from[j] = it == first.end() ? kNone : it->second;
        if (it != first.end() && it->second != kNone) it->second = next[it->second];
    }
    return from;
}

// The records of `was` that no record of `now` is: for each, whether it is left.
std::vector<bool> leftover(size_t was, const std::vector<size_t>& from) {
    std::vector<bool> left(was, true);
    for (size_t k : from)
        if (k != kNone) left[k] = false;
    return left;
}

// ---- Whose identity files ----

// True while a drive set's identity files are at stake: its own checks are what it has.
bool ondrive(const State& st, const std::string& logical) {
    return !st.driveroot.empty() && checkfolder(checkkey(logical)) == st.driveroot;
}

// What a transaction noted is forgotten when the next begins.
void freshen(const Files& files, State& st) {
    if (files.transactions() == st.tx) return;
    st.tx = files.transactions();
    st.written.clear();
    st.fresh.clear();
}

// True when the data file's identity file was staged in the open transaction.
bool writtennow(const Files& files, const State& st, const std::string& logical) {
    return files.staging() && st.tx == files.transactions() && st.written.count(logical);
}

// The bettors of a Bettors file: each number's record text (the first line of a number counts).
std::map<long long, std::string_view> bettorrecords(const std::string& bytes) {
    std::map<long long, std::string_view> out;
    LineCursor lines(bytes, FileKind::Bettors);
    FileLine line;
    while (lines.next(line)) {
        long long n;
        if (line.readable && wholenumber(line.fields[0], n))
            out.emplace(n, std::string_view(bytes).substr(line.begin, line.text.size()));
    }
    return out;
}

// The identity file of a data file as read: trusted only when whole and, beside this folder's
// files, the one this folder last wrote there (sidechecks.h).
void vouchfor(State& st, const std::string& logical, const Contents& data, Side& s) {
    if (!s.trusted || ondrive(st, logical)) return;
    std::string side = sidecarof(logical);
    if (st.checks.kept(side) ? !st.checks.own(side, s.bodycheck()) : !tellsexactly(s, data))
        distrust(s);
}

Side readown(const Files& files, State& st, const std::string& logical, const Contents& data) {
    Side s = readside(files, logical, data);
    vouchfor(st, logical, data, s);
    return s;
}

// Stages an identity file (text "" removes it) and, beside this folder's files, its check; the
// change it tells of is told once the transaction is committed.
void stageside(Files& files, State* st, const std::string& logical, const std::string& text,
               std::string_view check) {
    writeside(files, logical, text);
    if (!st || ondrive(*st, logical)) return;
    auto adopted = [&](const std::string& side) {
        std::string data = describedby(side);
        Side s = readown(files, *st, data, contentsof(files, data));
        return s.trusted ? std::string(s.bodycheck()) : std::string();
    };
    st->checks.staged(sidecarof(logical), text.empty() ? std::string_view() : check, adopted);
    freshen(files, *st);
    st->written.insert(logical);
}

// What a reading of a data file of this folder found changed outside the program, kept until it
// is told; a reading of what this transaction staged finds nothing new.
void notefound(const Files& files, State& st, const std::string& logical, OutsideChange change) {
    if (ondrive(st, logical) || writtennow(files, st, logical)) return;
    change.file = logical;
    if (change.empty())
        st.found.erase(logical);
    else
        st.found[logical] = std::move(change);
}

const Side* Vouchers::side(bool anyrecord) {
    if (own_.trusted) return &own_;
    return anyrecord && pair().trusted ? &*pairside_ : nullptr;
}

const Side& Vouchers::pair() {
    if (!pairside_) pairside_ = readown(files_, st_, pair_, contentsof(files_, pair_));
    return *pairside_;
}

bool Vouchers::tells(const Side* side) const {
    return side == &own_ || !writtennow(files_, st_, pair_);
}

// ---- Changes made outside the program ----

// The records `told` (what an identity file said a file held) that `now` no longer holds and the
// records of `now` none of them is (from: as align() gives it); a record in place of one told of,
// between the same records kept, is that record changed.
OutsideChange changesof(const std::vector<std::string_view>& told,
                        const std::vector<std::string_view>& now, const std::vector<size_t>& from) {
    OutsideChange out;
    std::vector<bool> left = leftover(told.size(), from), paired(told.size(), false);
    // Where the next record kept stands in `told`, for each record of `now`.
    std::vector<size_t> nextkept(now.size() + 1, told.size());
    for (size_t j = now.size(); j-- > 0;)
        nextkept[j] = from[j] != kNone ? from[j] : nextkept[j + 1];
    size_t after = 0;
    for (size_t j = 0; j < now.size(); ++j) {
        if (from[j] != kNone) {
            after = std::max(after, from[j] + 1);
            continue;
        }
        size_t k = after;
        while (k < nextkept[j] && !(left[k] && !paired[k])) ++k;
        if (k < nextkept[j]) {
            paired[k] = true;
            after = k + 1;
            out.changed.emplace_back(told[k], now[j]);
        } else {
            out.added.emplace_back(now[j]);
        }
    }
    for (size_t k = 0; k < told.size(); ++k)
        if (left[k] && !paired[k]) out.removed.emplace_back(told[k]);
    return out;
}

// A file put back (Use Backup Files) holds again what a change outside took out of it, and no
// longer holds what one added: neither is told.
void asputback(OutsideChange& c, const std::vector<std::string_view>& before,
               const std::vector<std::string_view>& after) {
    std::unordered_map<std::string_view, long> back, held;
    for (std::string_view t : after) ++back[t], ++held[t];
    for (std::string_view t : before) --back[t];
    auto take = [](std::unordered_map<std::string_view, long>& from, const std::string& t) {
        auto it = from.find(t);
        return it != from.end() && it->second-- > 0;
    };
    std::erase_if(c.removed, [&](const std::string& t) { return take(back, t); });
    std::erase_if(c.changed, [&](const auto& was) {
        if (!take(back, was.first)) return false;
        c.added.push_back(was.second);
        return true;
    });
    std::erase_if(c.added, [&](const std::string& t) { return !take(held, t); });
}

}  // namespace vt::sides
