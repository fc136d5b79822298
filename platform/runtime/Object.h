#pragma once
// Engine objects that values can refer to. Every Object owns a slot in one process-wide table;
// a handle is (slot, generation). When the object is destroyed, or renews its handle (an actor
// going back to its recycle pool), the generation moves on, so older handles read as gone
// instead of dangling. Objects may be made and destroyed on any thread; a handle is only
// meaningful while nothing destroys its object at the same time.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class Object;

namespace object_slots {

struct Slot {
  std::atomic<Object*> object{nullptr};
  std::atomic<uint32_t> generation{0};
  uint32_t nextFree = 0;
};

// Slots live in fixed pages that never move, so a lookup needs no lock even while another
// thread makes an object; making and destroying objects take the lock (Object.cpp). The page
// table is zero before any code runs, so objects with static storage can use it.
constexpr uint32_t kPageBits = 12;
constexpr uint32_t kPageSize = 1u << kPageBits;
constexpr uint32_t kMaxPages = 1u << 14;
extern std::atomic<Slot*> pages[kMaxPages];

// The slot of a handle that an object gave out (slot 0 included, once any object was made):
// its page was made before the handle existed.
[[gnu::always_inline]] inline Slot& slotOf(uint32_t index) {
  return pages[index >> kPageBits].load(std::memory_order_acquire)[index & (kPageSize - 1)];
}

// The generation a Ref of no object compares with: it always matches, and such a Ref's object
// is null.
inline constinit std::atomic<uint32_t> noObjectGeneration{0};

}  // namespace object_slots

class ObjectHandle {
 public:
  ObjectHandle() = default;

  // The object, or null when it was destroyed or renewed its handle since. Inline: every
  // read of an object value or a Ref goes through it.
  [[gnu::always_inline]] Object* get() const {
    if (slot_ == 0) return nullptr;
    const object_slots::Slot& s = object_slots::slotOf(slot_);
    if (s.generation.load(std::memory_order_acquire) != generation_) return nullptr;
    return s.object.load(std::memory_order_acquire);
  }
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
// once the object is gone, and stands where a plain pointer stood: it converts to T* (null
// when gone), so comparisons and calls taking a T* read the object as it is now. It keeps the
// object's address and where its slot counts generations, so that a read is one load and one
// comparison more than a plain pointer's.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object == nullptr) return;
    object_ = object;
    handle_ = static_cast<const Object*>(object)->handle();
    generation_ = &object_slots::slotOf(handle_.slot()).generation;
  }

  // The slot's generation moves on when the object is freed (or renews its handle).
  [[gnu::always_inline]] T* get() const {
    return generation_->load(std::memory_order_acquire) == handle_.generation() ? object_ : nullptr;
  }
  [[gnu::always_inline]] T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  [[gnu::always_inline]] operator T*() const { return get(); }
  const ObjectHandle& handle() const { return handle_; }
  // It was given an object that has been freed since (null was never given).
  bool gone() const { return object_ != nullptr && get() == nullptr; }

 private:
  T* object_ = nullptr;
  const std::atomic<uint32_t>* generation_ = &object_slots::noObjectGeneration;
  ObjectHandle handle_;
};

}  // namespace platform
