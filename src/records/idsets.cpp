/*
 * Keeps each IdentitySet as a sorted vector holding each identity once. The constructor sorts (a
 * byte-wise radix sort for 256 or more identities) and then drops repeats. Unions and
 * intersections walk two sorted vectors in one pass. Lists in no order are looked up through a
 * hashed IdSet instead of being sorted first.
 */
#include "records/idsets.h"

#include <algorithm>
#include <iterator>

namespace vt {

namespace {

// Sorts identities: a file's thousands of random ones byte by byte, in a few passes over them.
void sortids(std::vector<Identity>& v) {
    size_t n = v.size();
    if (std::is_sorted(v.begin(), v.end())) return;
    if (n < 256) return std::sort(v.begin(), v.end());
    std::vector<Identity> other(n);
    Identity* from = v.data();
    Identity* to = other.data();
    // A least-significant-byte radix sort in eight passes. Counts sit one slot up, so after the
    // running sum counts[b] is where byte value b's bucket starts. For example, two zeros and one
    // 1 give counts {0,2,1}, which becomes {0,2,3}.
    for (int shift = 0; shift < 64; shift += 8) {
        size_t counts[257] = {};
        for (size_t i = 0; i < n; ++i) ++counts[((from[i] >> shift) & 255) + 1];
        // When every identity shares this byte, the pass would keep the order as it is, so the
        // buffers are not swapped.
        if (counts[((from[0] >> shift) & 255) + 1] == n) continue;  // one byte value: in place
        for (size_t b = 1; b < 257; ++b) counts[b] += counts[b - 1];
        for (size_t i = 0; i < n; ++i) to[counts[(from[i] >> shift) & 255]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of swapped passes the sorted identities lie in `other`.
    if (from != v.data()) v.swap(other);
}

}  // namespace

IdentitySet::IdentitySet(std::vector<Identity> ids) : ids_(std::move(ids)) {
    sortids(ids_);
    ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
}

bool IdentitySet::has(Identity id) const {
    return std::binary_search(ids_.begin(), ids_.end(), id);
}

void IdentitySet::add(Identity id) {
    auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    // Inserting at the lower bound keeps the order. A duplicate is left out.
    if (at == ids_.end() || *at != id) ids_.insert(at, id);
}

void IdentitySet::add(const IdentitySet& more) {
    if (more.empty()) return;
    if (empty()) {
        ids_ = more.ids_;
        return;
    }
    std::vector<Identity> both;
    both.reserve(size() + more.size());
    std::set_union(ids_.begin(), ids_.end(), more.begin(), more.end(), std::back_inserter(both));
    ids_.swap(both);
}

void IdentitySet::remove(const std::vector<Identity>& taken) {
    if (empty() || taken.empty()) return;
    // The hashed set makes each membership check take constant time, so `taken` needs no sorting.
    IdSet back(taken);
    ids_.erase(std::remove_if(ids_.begin(), ids_.end(), [&](Identity id) { return back.has(id); }),
               ids_.end());
}

void IdentitySet::remove(const IdentitySet& taken) {
    if (empty() || taken.empty()) return;
    ids_.erase(std::remove_if(ids_.begin(), ids_.end(), [&](Identity id) { return taken.has(id); }),
               ids_.end());
}

IdentitySet IdentitySet::within(const std::vector<Identity>& live) const {
    IdentitySet out;
    if (empty() || live.empty()) return out;
    // Sorted input allows a one-pass intersection. Otherwise each identity is looked up in a
    // hashed set.
    if (std::is_sorted(live.begin(), live.end())) {
        std::set_intersection(begin(), end(), live.begin(), live.end(),
                              std::back_inserter(out.ids_));
        return out;
    }
    IdSet held(live);
    for (Identity id : ids_)
        if (held.has(id)) out.ids_.push_back(id);
    return out;
}

IdentitySet IdentitySet::within(const IdentitySet& other) const {
    IdentitySet out;
    std::set_intersection(begin(), end(), other.begin(), other.end(), std::back_inserter(out.ids_));
    return out;
}

}  // namespace vt
