#pragma once
// A string-keyed map that walks its entries in insertion order. Replacing the value of a key
// keeps the key's place; removing a key closes the gap.
//
// Most maps hold a handful of keys (an actor's animations, a behaviour's attributes): those are
// looked up by walking the entries, with no index to build. A map that grows to kIndexFrom
// keys gets a hashed index (the order lives in the entries; the index's own order is never
// walked).
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  static constexpr std::size_t kIndexFrom = 12;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(std::string_view key) const { return position(key) != kNone; }

  // Room for `count` entries without growing (the index, when there is one, is not sized).
  void reserve(std::size_t count) { entries_.reserve(count); }

  // The value under a key, or null when there is none.
  V* find(std::string_view key) {
    const std::size_t at = position(key);
    return at == kNone ? nullptr : &entries_[at].second;
  }
  const V* find(std::string_view key) const {
    const std::size_t at = position(key);
    return at == kNone ? nullptr : &entries_[at].second;
  }

  // Stores a value; a new key goes last.
  V& set(std::string_view key, V value) {
    const std::size_t at = position(key);
    if (at != kNone) return entries_[at].second = std::move(value);
    return append(key, std::move(value));
  }

  // The value under a key, stored default-made at the end when missing.
  V& operator[](std::string_view key) {
    const std::size_t at = position(key);
    if (at != kNone) return entries_[at].second;
    return append(key, V{});
  }

  bool remove(std::string_view key) {
    const std::size_t pos = position(key);
    if (pos == kNone) return false;
    if (!index_.empty()) {
      index_.erase(index_.find(key));
      for (auto& [k, i] : index_) {
        if (i > pos) --i;
      }
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
  }

  void clear() {
    entries_.clear();
    index_.clear();
  }

  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The place of a key in `entries_`, or kNone.
  std::size_t position(std::string_view key) const {
    if (!index_.empty()) {
      auto it = index_.find(key);
      return it == index_.end() ? kNone : it->second;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].first == key) return i;
    }
    return kNone;
  }

  V& append(std::string_view key, V value) {
    if (!index_.empty()) {
      index_.emplace(std::string(key), entries_.size());
    } else if (entries_.size() + 1 >= kIndexFrom) {
      // The index is made once, for every key, when the map reaches the size that wants it.
      for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
      index_.emplace(std::string(key), entries_.size());
    }
    entries_.emplace_back(std::string(key), std::move(value));
    return entries_.back().second;
  }

  std::vector<Entry> entries_;
  // Key to place in `entries_`; empty until the map first holds kIndexFrom keys. After a
  // removal takes it below that size it is kept, so a map never falls back to the walk with
  // a stale index.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  std::unordered_map<std::string, std::size_t, KeyHash, std::equal_to<>> index_;
};

}  // namespace platform
