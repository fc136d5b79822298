#pragma once
// The shared body of LazyIntMap and LazyStringMap: a keyed store whose missing entries are
// built on first use by an initializer and kept.
#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/Callbacks.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Reflected.h"
#include "platform/runtime/ValueConvert.h"

namespace kettrin::utils {

// What a lazy map offers by name, whatever its value type: the operations on keys and values
// as script values (a value type without a value form reads as null and is not written).
template <class K>
class LazyMapByName : public platform::Reflected {
 public:
  virtual platform::Value getByName(const K& key) = 0;
  virtual void setByName(const K& key, const platform::Value& value) = 0;
  virtual bool existsByName(const K& key) const = 0;
  virtual bool removeByName(const K& key) = 0;
  virtual platform::Value keysByName() const = 0;
  virtual platform::Value valuesByName() const = 0;
  virtual platform::Value mapByName() const = 0;
  virtual platform::Value initializerByName() const = 0;
  virtual void setInitializerByName(const platform::Value& fn) = 0;
};

// The by-name faces of the two kinds, registered as "com.kettrin.utils.LazyIntMap" and
// "com.kettrin.utils.LazyStringMap".
class LazyIntMapByName : public LazyMapByName<int32_t> {
  KETTRIN_REFLECTED(LazyIntMapByName)
};
class LazyStringMapByName : public LazyMapByName<std::string> {
  KETTRIN_REFLECTED(LazyStringMapByName)
};

template <class T>
concept HasValueForm = requires(const T& t, const platform::Value& v) {
  { platform::ValueConvert<T>::to(t) };
  { platform::ValueConvert<T>::from(v) };
};

template <class K, class T>
class LazyMap : public std::conditional_t<std::is_same_v<K, int32_t>, LazyIntMapByName, LazyStringMapByName> {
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

  platform::Value getByName(const K& key) override { return valueOf(get(key)); }
  void setByName(const K& key, const platform::Value& value) override {
    if constexpr (HasValueForm<T>) set(key, platform::ValueConvert<T>::from(value));
  }
  bool existsByName(const K& key) const override { return exists(key); }
  bool removeByName(const K& key) override { return remove(key); }
  platform::Value keysByName() const override {
    platform::Value out = platform::Value::newList();
    for (const auto& entry : map) out.list()->push_back(platform::Value(entry.first));
    return out;
  }
  platform::Value valuesByName() const override {
    platform::Value out = platform::Value::newList();
    for (const auto& entry : map) out.list()->push_back(valueOf(entry.second));
    return out;
  }
  // The entries as a map value, the keys in their text form.
  platform::Value mapByName() const override {
    platform::Value out = platform::Value::newMap();
    for (const auto& entry : map) out.map()->set(keyText(entry.first), valueOf(entry.second));
    return out;
  }

  platform::Value initializerByName() const override {
    return platform::callbackToValue<InitializerByName>(initializer);
  }
  // A function value as the initializer; its results are converted to the value type.
  void setInitializerByName(const platform::Value& fn) override {
    if constexpr (HasValueForm<T>) initializer = platform::callbackFromValue<InitializerByName, Initializer>(fn);
  }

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
  // The initializer by name: called with the key, giving the value.
  struct InitializerByName {
    static T callScript(const platform::Function& f, const K& key) {
      const platform::Value a[] = {platform::Value(key)};
      if constexpr (HasValueForm<T>) {
        return platform::ValueConvert<T>::from(f(a));
      } else {
        f(a);
        return T();
      }
    }
    static platform::Value callNative(const Initializer& init, std::span<const platform::Value> args) {
      return valueOf(init(platform::ValueConvert<K>::from(platform::argAt(args, 0))));
    }
  };

  static platform::Value valueOf(const T& v) {
    if constexpr (HasValueForm<T>) {
      return platform::ValueConvert<T>::to(v);
    } else {
      return platform::Value();
    }
  }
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
