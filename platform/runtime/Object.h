#pragma once
// Engine objects that values can refer to. Every Object owns a slot in one process-wide table;
// a handle is (slot, generation). When the object is destroyed, or renews its handle (an actor
// going back to its recycle pool), the generation moves on, so older handles read as gone
// instead of dangling. Main thread only.
#include <cstdint>
#include <string>

namespace platform {

class Object;

class ObjectHandle {
 public:
  ObjectHandle() = default;

  // The object, or null when it was destroyed or renewed its handle since.
  Object* get() const;
  bool alive() const { return get() != nullptr; }

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;

 private:
  friend class Object;
  ObjectHandle(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
  uint32_t slot_ = 0;  // 0 is no object
  uint32_t generation_ = 0;
};

class Object {
 public:
  Object();
  // A copy is another object with a slot of its own.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectHandle handle() const { return ObjectHandle(slot_, generation_); }

  // Every handle taken so far reads as gone from now on; handles taken afterwards work.
  void renewHandle();

  // The text form of the object in values.
  virtual std::string toText() const;

 private:
  uint32_t slot_;
  uint32_t generation_;
};

}  // namespace platform
