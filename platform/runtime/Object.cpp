/*
 * Hands each Object a numbered slot and keeps the generation counts that decide whether a handle
 * still refers to it. Construction takes a slot from the free list, or else the next fresh one,
 * and destruction puts it back, both under the table's mutex. Lookups through slotOf skip that
 * mutex and rely on the atomics stored here.
 */
#include "platform/runtime/Object.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform {

namespace object_slots {
constinit std::atomic<Slot*> pages[kMaxPages] = {};
}  // namespace object_slots

namespace {

using object_slots::kMaxPages;
using object_slots::kPageBits;
using object_slots::kPageSize;
using object_slots::pages;
using object_slots::Slot;
using object_slots::slotOf;

struct SlotTable {
  std::mutex mutex;
  uint32_t nextFresh = 1;  // slot 0 stays empty: it is the handle of no object
  uint32_t freeHead = 0;
};

// Never destroyed, so objects with static storage may outlive every other static.
SlotTable& table() {
  static SlotTable* t = new SlotTable;
  return *t;
}

uint32_t acquire(Object* o, uint32_t& generation) {
  SlotTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  uint32_t index;
  if (t.freeHead != 0) {
    index = t.freeHead;
    t.freeHead = slotOf(index).nextFree;
  } else {
    index = t.nextFresh++;
    uint32_t page = index >> kPageBits;
    if (page >= kMaxPages) throw std::length_error("too many engine objects");
    // Release order makes the new slots visible no later than the page pointer that slotOf loads
    // without the lock.
    if (!pages[page].load(std::memory_order_relaxed)) pages[page].store(new Slot[kPageSize], std::memory_order_release);
  }
  Slot& s = slotOf(index);
  s.nextFree = 0;
  // The count goes on across reuse: a slot's first object gets 1, its destruction makes 2 and the
  // next object gets 3, so a handle holding 1 does not match the newcomer.
  generation = s.generation.load(std::memory_order_relaxed) + 1;
  s.generation.store(generation, std::memory_order_release);
  s.object.store(o, std::memory_order_release);
  return index;
}

}  // namespace

Object::Object() { slot_ = acquire(this, generation_); }

Object::Object(const Object&) : Object() {}

Object::~Object() {
  SlotTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot& s = slotOf(slot_);
  s.object.store(nullptr, std::memory_order_release);
  // A Ref compares only this count, so clearing the pointer alone would not make it read as null.
  s.generation.fetch_add(1, std::memory_order_acq_rel);
  s.nextFree = t.freeHead;
  t.freeHead = slot_;
}

void Object::renewHandle() {
  generation_ = slotOf(slot_).generation.fetch_add(1, std::memory_order_acq_rel) + 1;
}

std::string Object::toText() const { return "[object]"; }

}  // namespace platform
