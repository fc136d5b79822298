#pragma once
// The collision area of an actor that does without the physics engine: by default the
// parent's whole box. A test between two masks is chosen by the class names of both.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/runtime/Reflected.h"

namespace platform {
class Graphics;
}
namespace kettrin::models {
class Actor;
}

namespace kettrin::models::collision {

class CollisionInfo;
class Masklist;
class Pixelmask;

// Masks are held by shared pointers (actors, lists, values made by name), so that a mask met
// by name as a handle can be shared again with the holder that keeps it.
class Mask : public platform::Reflected, public std::enable_shared_from_this<Mask> {
  KETTRIN_REFLECTED(Mask)
  static constexpr const char* kMaskClass = "com.kettrin.models.collision.Mask";
  static constexpr const char* kHitboxClass = "com.kettrin.models.collision.Hitbox";
  static constexpr const char* kGridClass = "com.kettrin.models.collision.Grid";
  static constexpr const char* kPixelmaskClass = "com.kettrin.models.collision.Pixelmask";
  static constexpr const char* kMasklistClass = "com.kettrin.models.collision.Masklist";

  // A test this mask runs on another mask, found by the other's class name.
  struct Check {
    const char* className = nullptr;
    bool (*test)(Mask& self, Mask* other) = nullptr;
  };

  platform::Ref<Actor> parent;
  // -1000 stands for the parent's group.
  int32_t groupID = 0;
  Masklist* list = nullptr;
  platform::Rectangle lastBounds;
  // This mask or a member of its list; a member taken out of the list may be freed since.
  platform::Ref<Mask> lastCheckedMask;
  int32_t lastColID = -1;
  bool solid = true;
  std::vector<int32_t> collideTypes;
  std::string _class;
  // Class name of the other mask -> the test run by this mask, in the order of the names: one
  // table for each class, shared by all its masks.
  std::span<const Check> _check;

  Mask();
  ~Mask() override = default;
  Mask(const Mask&) = delete;
  Mask& operator=(const Mask&) = delete;

  // Throws "Mask must be attached to a parent Entity" without a parent.
  virtual bool collide(Mask* mask);
  virtual bool collideMask(Mask* other);
  virtual bool collideMasklist(Masklist* other);
  virtual void assignTo(Actor* parent);
  virtual void update();

  void debugDraw(platform::Graphics* graphics, double scaleX, double scaleY);
  void projectMask(const platform::Point& axis, CollisionInfo& info);

  // The box a hitbox-like mask covers, relative to the parent's corner; the plain mask has none.
  virtual bool isHitbox() const { return false; }
  // This mask as a pixel mask or a mask list, or null. `_class` is written by name, so the
  // tests found by class name check the other mask's real class with these.
  virtual Pixelmask* asPixelmask() { return nullptr; }
  virtual Masklist* asMasklist() { return nullptr; }

  // The test of `_check` for a mask of that class name, or null.
  const Check* findCheck(std::string_view className) const;
  // The entries every mask's table has: another plain mask, and a mask list.
  static bool checkMask(Mask& self, Mask* other);
  static bool checkMasklist(Mask& self, Mask* other);

 protected:

  // Sets the class name after the derived constructor ran.
  explicit Mask(const char* className);
};

}  // namespace kettrin::models::collision
