#pragma once
// The shared body of LazyIntMap and LazyStringMap: a keyed store whose missing entries are
// built on first use by an initializer and kept.
#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Log.h"

namespace kettrin::utils {

template <class K, class T>
class LazyMap {
 public:
  using Map = std::map<K, T>;
  using Initializer = std::function<T(const K&)>;

  // The entries built or set so far; the owner may read and write it directly.
  Map map;
  Initializer initializer;

  LazyMap(Map m, Initializer init) : map(std::move(m)), initializer(std::move(init)) {}

  // The value for `key`, built with the initializer when the key holds none (or holds null).
  // An initializer that asks, directly or not, for the key it is building gets null and a log
  // line instead of recursing without end.
  T get(const K& key) {
    auto it = map.find(key);
    if (it != map.end() && !isNull(it->second)) return it->second;
    if (std::find(building_.begin(), building_.end(), key) != building_.end()) {
      KLOG_ERROR("The value of key " + keyText(key) + " depends on itself; giving null");
      return T{};
    }
    if (!initializer) throw std::runtime_error("No initializer to build key " + keyText(key));
    building_.push_back(key);
    struct Pop {
      std::vector<K>& keys;
      ~Pop() { keys.pop_back(); }
    } pop{building_};
    T value = initializer(key);
    map[key] = value;
    return value;
  }

  void set(const K& key, T value) { map[key] = std::move(value); }
  bool exists(const K& key) const { return map.find(key) != map.end(); }
  bool remove(const K& key) { return map.erase(key) > 0; }

  // Snapshots, so that a caller may change the map while walking them.
  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(map.size());
    for (const auto& entry : map) out.push_back(entry.first);
    return out;
  }
  std::vector<T> iterator() const {
    std::vector<T> out;
    out.reserve(map.size());
    for (const auto& entry : map) out.push_back(entry.second);
    return out;
  }

 private:
  static bool isNull(const T& v) {
    if constexpr (requires { v == nullptr; }) {
      return v == nullptr;
    } else if constexpr (requires { v.isNull(); }) {
      return v.isNull();
    } else {
      return false;
    }
  }
  static std::string keyText(const K& key) {
    std::ostringstream out;
    out << key;
    return out.str();
  }

  std::vector<K> building_;
};

}  // namespace kettrin::utils
