#pragma once
// Identities and the sets of them a file keeps: thousands of random 64-bit numbers, sorted,
// merged and looked up many times per write.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vt {

using Identity = uint64_t;

// A set of identities: sorted, each once, however they were given. A file's thousands of random
// ones are sorted in a few passes over them and merged with another set in one.
class IdentitySet {
  public:
    using const_iterator = std::vector<Identity>::const_iterator;
    using iterator = const_iterator;
    using value_type = Identity;

    IdentitySet() = default;
    // From identities in any order, each taken once.
    explicit IdentitySet(std::vector<Identity> ids);
    IdentitySet(std::initializer_list<Identity> ids) : IdentitySet(std::vector<Identity>(ids)) {}

    bool has(Identity id) const;
    void add(Identity id);
    void add(const IdentitySet& more);
    // Takes out the identities of `taken` (in any order).
    void remove(const std::vector<Identity>& taken);
    void remove(const IdentitySet& taken);
    // The identities of this set that `live` (in any order) holds.
    IdentitySet within(const std::vector<Identity>& live) const;
    IdentitySet within(const IdentitySet& other) const;

    size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }
    void clear() { ids_.clear(); }
    const_iterator begin() const { return ids_.begin(); }
    const_iterator end() const { return ids_.end(); }
    bool operator==(const IdentitySet&) const = default;

  private:
    std::vector<Identity> ids_;  // sorted, each once
};

// A set of identities looked up in constant time: a file's thousands of identities are checked
// against another list without a search each.
class IdSet {
  public:
    explicit IdSet(size_t expected) {
        size_t size = 16;
        while (size < expected * 2) size <<= 1;
        slots_.assign(size, 0);
        mask_ = size - 1;
    }
    explicit IdSet(const std::vector<Identity>& ids) : IdSet(ids.size()) {
        for (Identity id : ids) insert(id);
    }
    explicit IdSet(const IdentitySet& ids) : IdSet(ids.size()) {
        for (Identity id : ids) insert(id);
    }
    // False when the set held it already.
    bool insert(Identity id) {
        if (id == 0) return !std::exchange(zero_, true);
        size_t i = slot(id);
        for (; slots_[i] != 0; i = (i + 1) & mask_)
            if (slots_[i] == id) return false;
        slots_[i] = id;
        return true;
    }
    bool has(Identity id) const {
        if (id == 0) return zero_;
        for (size_t i = slot(id); slots_[i] != 0; i = (i + 1) & mask_)
            if (slots_[i] == id) return true;
        return false;
    }

  private:
    std::vector<Identity> slots_;  // 0: empty
    size_t mask_ = 0;
    bool zero_ = false;
    size_t slot(Identity id) const { return size_t((id * 0x9e3779b97f4a7c15ull) >> 32) & mask_; }
};

}  // namespace vt
