/*
 * Keeps a stack of projection records for reuse and opens both to by-name code. A record goes out
 * through getCollisionInfo and comes back through recycle, with infoArray as the one store between
 * them. Neither step clears the fields, so a user who needs the defaults calls reset first.
 */
#include "engine/models/collision/CollisionInfo.h"

#include "engine/models/collision/Mask.h"

namespace kettrin::models::collision {

std::vector<std::shared_ptr<CollisionInfo>> CollisionInfo::infoArray;

void CollisionInfo::reset() {
  max = 0;
  min = 0;
  maskA = nullptr;
  maskB = nullptr;
  solidCollision = true;
}

std::shared_ptr<CollisionInfo> CollisionInfo::getCollisionInfo() {
  if (infoArray.empty()) return std::make_shared<CollisionInfo>();
  auto info = std::move(infoArray.back());
  infoArray.pop_back();
  return info;
}

// Null is dropped here and in the by-name setter of infoArray, so getCollisionInfo can return the
// top entry without a test. Hand a record back once only: pushed twice, it would go out to two
// users.
void CollisionInfo::recycle(std::shared_ptr<CollisionInfo> info) {
  if (info) infoArray.push_back(std::move(info));
}

void CollisionInfo::resetStatics() { infoArray.clear(); }

// By name: the record's fields, reset, and the pool's statics; a record given to recycle by
// name goes back to the pool when the value keeps it (one made or handed out by name).
KETTRIN_REGISTER(CollisionInfo, "com.kettrin.models.collision.CollisionInfo", ::platform::NoBase) {
  using platform::Value;
  c.field("max", &CollisionInfo::max);
  c.field("min", &CollisionInfo::min);
  c.property(
      "maskA", [](const CollisionInfo& i) { return Value(i.maskA.get()); },
      [](CollisionInfo& i, const Value& v) { i.maskA = v.as<Mask>(); }, "object");
  c.property(
      "maskB", [](const CollisionInfo& i) { return Value(i.maskB.get()); },
      [](CollisionInfo& i, const Value& v) { i.maskB = v.as<Mask>(); }, "object");
  c.field("solidCollision", &CollisionInfo::solidCollision);
  c.method("reset", &CollisionInfo::reset);
  c.staticProperty(
      "infoArray",
      []() {
        // Built anew on each read, so adding to the list returned leaves the pool alone.
        Value out = Value::newList();
        for (const auto& info : CollisionInfo::infoArray) out.list()->push_back(Value(info));
        return out;
      },
      [](const Value& v) {
        // Emptied first, so a value that is no list leaves an empty pool; items that give no
        // record are skipped.
        CollisionInfo::infoArray.clear();
        if (const platform::ListPtr& l = v.list()) {
          for (const Value& item : *l) {
            if (auto info = platform::ValueConvert<std::shared_ptr<CollisionInfo>>::from(item)) {
              CollisionInfo::infoArray.push_back(std::move(info));
            }
          }
        }
      },
      "list");
  c.staticMethod("getCollisionInfo", +[]() { return Value(CollisionInfo::getCollisionInfo()); });
  c.staticMethod("recycle", +[](Value info) {
    CollisionInfo::recycle(platform::ValueConvert<std::shared_ptr<CollisionInfo>>::from(info));
  });
  c.staticMethod("resetStatics", &CollisionInfo::resetStatics);
}

}  // namespace kettrin::models::collision
