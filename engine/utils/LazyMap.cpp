#include "engine/utils/LazyMap.h"

namespace kettrin::utils {

using platform::Value;

namespace {

using platform::argAt;

// The members of both kinds by name, keys converted to the kind's key type.
template <class C, class K>
void describeLazyMap(platform::ClassBuilder<C>& c) {
  using Conv = platform::ValueConvert<K>;
  // The built entries by name, read as a new map; the lazy map owns them, so `map` is read only.
  c.readOnly("map", [](const C& m) { return m.mapByName(); }, "map");
  c.property(
      "initializer", [](const C& m) { return m.initializerByName(); },
      [](C& m, const Value& v) { m.setInitializerByName(v); }, "function");
  c.method("get", [](C& m, std::span<const Value> a) { return m.getByName(Conv::from(argAt(a, 0))); });
  c.method("set", [](C& m, std::span<const Value> a) {
    m.setByName(Conv::from(argAt(a, 0)), argAt(a, 1));
    return Value();
  });
  c.method("exists", [](C& m, std::span<const Value> a) { return Value(m.existsByName(Conv::from(argAt(a, 0)))); });
  c.method("remove", [](C& m, std::span<const Value> a) { return Value(m.removeByName(Conv::from(argAt(a, 0)))); });
  c.method("keys", [](C& m, std::span<const Value>) { return m.keysByName(); });
  c.method("iterator", [](C& m, std::span<const Value>) { return m.valuesByName(); });
}

}  // namespace

KETTRIN_REGISTER(LazyIntMapByName, "com.kettrin.utils.LazyIntMap", ::platform::NoBase) {
  describeLazyMap<LazyIntMapByName, int32_t>(c);
}

KETTRIN_REGISTER(LazyStringMapByName, "com.kettrin.utils.LazyStringMap", ::platform::NoBase) {
  describeLazyMap<LazyStringMapByName, std::string>(c);
}

}  // namespace kettrin::utils
