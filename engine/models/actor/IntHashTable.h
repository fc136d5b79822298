#pragma once
// The integer-keyed table of an actor's contacts and collision records. Entries are walked
// in insertion order; replacing a key keeps its place. Small by nature (a handful of
// contacts), so lookups scan. The room for `slots` entries is taken at the first entry: most
// actors never collide, and their tables then hold no storage.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kettrin::models::actor {

template <class V>
class IntHashTable {
 public:
  explicit IntHashTable(std::size_t slots = 16) : slots_(slots) {}

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  bool has(int32_t key) const { return indexOf(key) >= 0; }
  // The value under key, or null.
  V* get(int32_t key) {
    auto i = indexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
  }
  const V* get(int32_t key) const {
    auto i = indexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
  }
  void set(int32_t key, V value) {
    auto i = indexOf(key);
    if (i >= 0) {
      entries_[static_cast<std::size_t>(i)].second = std::move(value);
    } else {
      if (entries_.capacity() == 0) entries_.reserve(slots_);
      entries_.emplace_back(key, std::move(value));
    }
  }
  // True when an entry was removed.
  bool unset(int32_t key) {
    auto i = indexOf(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    return true;
  }
  void clear() { entries_.clear(); }

  // A copy of the keys, for walks that may change the table.
  std::vector<int32_t> keys() const {
    std::vector<int32_t> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }
  const std::vector<std::pair<int32_t, V>>& entries() const { return entries_; }

 private:
  std::ptrdiff_t indexOf(int32_t key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
  }
  std::vector<std::pair<int32_t, V>> entries_;
  std::size_t slots_;
};

}  // namespace kettrin::models::actor
