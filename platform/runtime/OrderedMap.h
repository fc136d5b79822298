#pragma once
// A string-keyed map that walks its entries in insertion order. Replacing the value of a key
// keeps the key's place; removing a key closes the gap.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool contains(std::string_view key) const { return index_.find(key) != index_.end(); }

  // The value under a key, or null when there is none.
  V* find(std::string_view key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  const V* find(std::string_view key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }

  // Stores a value; a new key goes last.
  V& set(std::string_view key, V value) {
    auto it = index_.find(key);
    if (it != index_.end()) return entries_[it->second].second = std::move(value);
    index_.emplace(std::string(key), entries_.size());
    entries_.emplace_back(std::string(key), std::move(value));
    return entries_.back().second;
  }

  // The value under a key, stored default-made at the end when missing.
  V& operator[](std::string_view key) {
    auto it = index_.find(key);
    if (it != index_.end()) return entries_[it->second].second;
    return set(key, V{});
  }

  bool remove(std::string_view key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    std::size_t pos = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
    for (auto& [k, i] : index_) {
      if (i > pos) --i;
    }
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
  std::vector<Entry> entries_;
  std::map<std::string, std::size_t, std::less<>> index_;
};

}  // namespace platform
