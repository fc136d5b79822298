#pragma once
// Engine objects that values can refer to. Every Object owns a slot in one process-wide table;
// a handle is (slot, generation). When the object is destroyed, or renews its handle (an actor
// going back to its recycle pool), the generation moves on, so older handles read as gone
// instead of dangling. Objects may be made and destroyed on any thread; a handle is only
// meaningful while nothing destroys its object at the same time.
#include <cstddef>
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

// A typed handle: a field that refers to an engine object without owning it. It reads as null
// once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : ObjectHandle()) {}

  // Only objects of T are ever stored, and the generation check rules out a recycled slot.
  T* get() const { return static_cast<T*>(handle_.get()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  const ObjectHandle& handle() const { return handle_; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  ObjectHandle handle_;
};

}  // namespace platform
