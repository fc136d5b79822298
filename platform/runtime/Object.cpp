#include "platform/runtime/Object.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace platform {
namespace {

struct Slot {
  std::atomic<Object*> object{nullptr};
  std::atomic<uint32_t> generation{0};
  uint32_t nextFree = 0;
};

// Slots live in fixed pages that never move, so a lookup needs no lock even while another
// thread makes an object; making and destroying objects take the lock.
constexpr uint32_t kPageBits = 12;
constexpr uint32_t kPageSize = 1u << kPageBits;
constexpr uint32_t kMaxPages = 1u << 14;

struct SlotTable {
  std::mutex mutex;
  std::atomic<Slot*> pages[kMaxPages] = {};
  uint32_t nextFresh = 1;  // slot 0 stays empty: it is the handle of no object
  uint32_t freeHead = 0;
};

// Never destroyed, so objects with static storage may outlive every other static.
SlotTable& table() {
  static SlotTable* t = new SlotTable;
  return *t;
}

Slot* slotAt(uint32_t index) {
  Slot* page = table().pages[index >> kPageBits].load(std::memory_order_acquire);
  return page ? &page[index & (kPageSize - 1)] : nullptr;
}

// The slot of a live object, whose page was made before the object took the slot.
Slot& liveSlot(uint32_t index) {
  return table().pages[index >> kPageBits].load(std::memory_order_acquire)[index & (kPageSize - 1)];
}

uint32_t acquire(Object* o, uint32_t& generation) {
  SlotTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  uint32_t index;
  if (t.freeHead != 0) {
    index = t.freeHead;
    t.freeHead = slotAt(index)->nextFree;
  } else {
    index = t.nextFresh++;
    uint32_t page = index >> kPageBits;
    if (page >= kMaxPages) throw std::length_error("too many engine objects");
    if (!t.pages[page].load(std::memory_order_relaxed)) t.pages[page].store(new Slot[kPageSize], std::memory_order_release);
  }
  Slot* s = slotAt(index);
  s->nextFree = 0;
  generation = s->generation.load(std::memory_order_relaxed) + 1;
  s->generation.store(generation, std::memory_order_release);
  s->object.store(o, std::memory_order_release);
  return index;
}

}  // namespace

Object* ObjectHandle::get() const {
  if (slot_ == 0) return nullptr;
  Slot* s = slotAt(slot_);
  if (!s || s->generation.load(std::memory_order_acquire) != generation_) return nullptr;
  return s->object.load(std::memory_order_acquire);
}

Object::Object() { slot_ = acquire(this, generation_); }

Object::Object(const Object&) : Object() {}

Object::~Object() {
  SlotTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Slot& s = liveSlot(slot_);
  s.object.store(nullptr, std::memory_order_release);
  s.generation.fetch_add(1, std::memory_order_acq_rel);
  s.nextFree = t.freeHead;
  t.freeHead = slot_;
}

void Object::renewHandle() {
  generation_ = liveSlot(slot_).generation.fetch_add(1, std::memory_order_acq_rel) + 1;
}

std::string Object::toText() const { return "[object]"; }

}  // namespace platform
