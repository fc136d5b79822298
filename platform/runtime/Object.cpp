#include "platform/runtime/Object.h"

#include <vector>

namespace platform {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
  uint32_t nextFree = 0;
};

struct SlotTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty
  uint32_t freeHead = 0;
};

// Never destroyed, so objects with static storage may outlive every other static.
SlotTable& table() {
  static SlotTable* t = new SlotTable;
  return *t;
}

uint32_t acquire(Object* o, uint32_t& generation) {
  SlotTable& t = table();
  uint32_t slot;
  if (t.freeHead != 0) {
    slot = t.freeHead;
    t.freeHead = t.slots[slot].nextFree;
  } else {
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[slot];
  s.object = o;
  s.generation += 1;
  s.nextFree = 0;
  generation = s.generation;
  return slot;
}

}  // namespace

Object* ObjectHandle::get() const {
  if (slot_ == 0) return nullptr;
  const SlotTable& t = table();
  if (slot_ >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot_];
  return s.generation == generation_ ? s.object : nullptr;
}

Object::Object() { slot_ = acquire(this, generation_); }

Object::Object(const Object&) : Object() {}

Object::~Object() {
  SlotTable& t = table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  s.generation += 1;
  s.nextFree = t.freeHead;
  t.freeHead = slot_;
}

void Object::renewHandle() {
  Slot& s = table().slots[slot_];
  s.generation += 1;
  generation_ = s.generation;
}

std::string Object::toText() const { return "[object]"; }

}  // namespace platform
