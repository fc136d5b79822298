/*
 * Carries a script from its pooled memory to its destruction, with its attribute names,
 * property-change lists and member tweens in between. Registrations and tasks are noted in weak
 * records as they are made, and the destructor walks those records, because the callbacks and
 * tasks run code that refers to the script. Class name tables are filled at start-up, and each
 * instance then only points at them. Property callbacks stay dormant until the first registration
 * sets the flag that propertyChanged tests.
 */
#include "engine/behavior/Script.h"

#include <deque>
#include <mutex>
#include <new>
#include <typeinfo>
#include <vector>
#include <unordered_map>
#include <utility>

#include "engine/behavior/Behavior.h"
#include "engine/utils/motion/TweenFloat.h"
#include "engine/utils/motion/TweenManager.h"
#include "platform/runtime/BlockPool.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Numbers.h"

namespace kettrin::behavior {

using platform::Value;
using utils::motion::TweenFloat;
using utils::motion::TweenManager;

namespace {

// Freed scripts' blocks by size (a game has a few dozen script classes), at most kMostKept of
// each size. Never destroyed: a script freed during static destruction still finds it.
class ScriptBlocks {
 public:
  static ScriptBlocks& get() {
    static ScriptBlocks* blocks = new ScriptBlocks();
    return *blocks;
  }
  void* take(std::size_t size) {
    // take and give test the same constant, so with keeping switched off both go straight to the
    // heap and no list is touched.
    if constexpr (!platform::kKeepFreedBlocks) return ::operator new(size);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (std::vector<void*>* list = find(size); list != nullptr && !list->empty()) {
        void* p = list->back();
        list->pop_back();
        return p;
      }
    }
    // Reached when no freed block of exactly this size is waiting; the lock is already released
    // here.
    return ::operator new(size);
  }
  void give(void* p, std::size_t size) {
    if constexpr (!platform::kKeepFreedBlocks) {
      ::operator delete(p);
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      std::vector<void*>* list = find(size);
      // A new size gets a list only while fewer than 256 sizes are known. A block of any further
      // size, or one that finds 64 already kept, falls through to the heap.
      if (list == nullptr && sizes_.size() < kMostSizes) {
        sizes_.emplace_back(size, std::vector<void*>());
        list = &sizes_.back().second;
      }
      if (list != nullptr && list->size() < kMostKept) {
        list->push_back(p);
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  static constexpr std::size_t kMostKept = 64;
  static constexpr std::size_t kMostSizes = 256;
  // Call with mutex_ held. The scan compares exact sizes, so a block is reused only for a request
  // of the size it was made for.
  std::vector<void*>* find(std::size_t size) {
    for (auto& [s, list] : sizes_)
      if (s == size) return &list;
    return nullptr;
  }
  std::mutex mutex_;
  // A deque, because adding at its end leaves the existing entries where they are and a list
  // pointer from find stays good.
  std::deque<std::pair<std::size_t, std::vector<void*>>> sizes_;
};

using NameTable = std::vector<std::pair<std::string, std::string>>;

// The storage of the records of scripts destroyed, for the scripts made next. Their weak
// references are dropped with the records, so that the blocks of the callbacks and tasks they
// named go back to their pools for the new script's.
using SpareJoined = platform::SpareStorage<script_records::Joined, 64, 1024>;
using SpareTasks = platform::SpareStorage<script_records::Tasks, 64, 1024>;

// Makes room for one more record: the storage of a script destroyed for a record that has
// none yet, the ended entries dropped from a full one.
template <class Spare, class Record, class Ended>
void makeRoom(Record& record, Ended ended) {
  // Only a record without storage or a full one needs work. A full record of 8 with 3 ended
  // entries shrinks to 5 and takes the next without growing; if none has ended, the vector grows
  // as usual.
  if (record.capacity() == 0) {
    Spare::takeLast(record);
  } else if (record.size() == record.capacity()) {
    std::erase_if(record, ended);
  }
}

// Display name -> member name, per script class; filled by the class tables at start-up.
std::unordered_map<std::type_index, NameTable>& nameTables() {
  // Scripts keep pointers to the tables in here, which stay good as classes are added, since an
  // unordered_map does not move its elements when it rehashes.
  static std::unordered_map<std::type_index, NameTable> tables;
  return tables;
}

}  // namespace

Engine* Script::engine = nullptr;
platform::Ref<models::Actor> Script::lastCreatedActor;
platform::Ref<physics::KpJoint> Script::lastCreatedJoint;
platform::Ref<models::Region> Script::lastCreatedRegion;
platform::Ref<models::Terrain> Script::lastCreatedTerrainRegion;
double Script::mpx = 0;
double Script::mpy = 0;
double Script::mrx = 0;
double Script::mry = 0;
physics::KpVec2 Script::dummyVec(0, 0);
bool Script::imageApiAutoscale = true;

Script::Script() = default;
Script::Script(std::span<const Value>) {}
Script::Script(ScriptArgs) {}
Script::~Script() {
  for (const auto& [list, fn] : joined_) {
    // Both are locked for the whole removal, so neither the list nor the callback whose address is
    // compared can go away midway. If either has already gone, there is nothing to take out.
    std::shared_ptr<platform::ListenerListBase> l = list.lock();
    std::shared_ptr<const void> f = fn.lock();
    if (!l || !f) continue;
    // Repeated until nothing more is found, as the same callback may have been added to one list
    // several times.
    while (l->removeIdentity(f.get())) {
    }
  }
  for (const auto& t : tasks_) {
    // The task is only marked here, not taken out of any list, and one already freed is skipped.
    if (std::shared_ptr<TimedTask> task = t.lock()) task->done = true;
  }
  SpareJoined::give(joined_);
  SpareTasks::give(tasks_);
}

void Script::recordJoined(std::weak_ptr<platform::ListenerListBase> list, std::weak_ptr<const void> fn) {
  makeRoom<SpareJoined>(joined_, [](const auto& j) { return j.first.expired() || j.second.expired(); });
  joined_.emplace_back(std::move(list), std::move(fn));
}

std::shared_ptr<TimedTask> Script::ownTask(std::shared_ptr<TimedTask> task) {
  // A null task is handed back unrecorded.
  if (!task) return task;
  makeRoom<SpareTasks>(tasks_, [](const auto& t) { return t.expired(); });
  tasks_.push_back(task);
  return task;
}

void* Script::operator new(std::size_t size) { return ScriptBlocks::get().take(size); }
// The destructor is virtual, so deleting through a Script pointer passes the size of the most
// derived class, and the block returns to the list that serves that size.
void Script::operator delete(void* p, std::size_t size) noexcept {
  if (p != nullptr) ScriptBlocks::get().give(p, size);
}

void Script::forwardMessage(const std::string&) {}
void Script::init() {}

std::string Script::toText() const {
  const std::string& name = classInfo().name();
  const std::size_t dot = name.rfind('.');
  // "scripts.Design_178_178_Walking" gives "Design_178_178_Walking"; a name without a dot is given
  // whole.
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

void Script::resetStatics() {
  engine = nullptr;
  lastCreatedActor = nullptr;
  lastCreatedJoint = nullptr;
  lastCreatedRegion = nullptr;
  lastCreatedTerrainRegion = nullptr;
  mpx = mpy = mrx = mry = 0;
  imageApiAutoscale = true;
  Behavior::missingClasses.clear();
}

void Script::addDisplayName(std::type_index cls, std::string_view displayName, std::string_view memberName) {
  NameTable& table = nameTables()[cls];
  for (auto& entry : table) {
    if (entry.first == displayName) {
      // A display name entered again for the same class takes the new member name in place, so a
      // table holds each display name once.
      entry.second = std::string(memberName);
      return;
    }
  }
  table.emplace_back(std::string(displayName), std::string(memberName));
}

void Script::fillNameMap(std::type_index cls) {
  auto it = nameTables().find(cls);
  // A class without attributes has no table and uses up no slot.
  if (it == nameTables().end()) return;
  // Base constructors run first, so a base class's table lands in a lower slot than its
  // subclass's. A fifth table finds no slot and goes into nameMap, which is read first, so the
  // most derived class still wins.
  for (const DisplayNames*& slot : classNames) {
    if (slot == nullptr) {
      slot = &it->second;
      return;
    }
  }
  // A deeper chain of classes than the slots hold: the rest is copied.
  for (const auto& [display, member] : it->second) nameMap[display] = member;
}

const std::string& Script::internalName(const std::string& displayName) const {
  auto it = nameMap.find(displayName);
  if (it != nameMap.end()) return it->second;
  // Read from the last slot back: when a base in slot 0 and a subclass in slot 1 both name
  // "Speed", the subclass's member is found.
  for (auto table = classNames.rbegin(); table != classNames.rend(); ++table) {
    if (*table == nullptr) continue;
    for (const auto& [display, member] : **table) {
      if (display == displayName) return member;
    }
  }
  // The result can be the argument itself, so a caller passing a temporary must not keep the
  // reference beyond that expression.
  return displayName;
}

std::map<std::string, std::string, std::less<>> Script::allNames() const {
  std::map<std::string, std::string, std::less<>> all;
  // Written from weakest to strongest, each overwriting the last, with nameMap at the end; this
  // gives the same winners as internalName.
  for (const DisplayNames* table : classNames) {
    if (table == nullptr) continue;
    for (const auto& [display, member] : *table) all[display] = member;
  }
  for (const auto& [display, member] : nameMap) all[display] = member;
  return all;
}

// ---- property changes ----

void Script::clearListeners() { propertyChangeListeners.clear(); }

void Script::addPropertyChangeListener(const std::string& name, const std::optional<std::string>& name2,
                                       ListenerArg<PropertyListeners> fn) {
  PropertyListenersPtr& first = propertyChangeListeners[name];
  if (!first) first = PropertyListeners::create();
  PropertyListenersPtr second;
  if (name2) {
    PropertyListenersPtr& slot = propertyChangeListeners[*name2];
    if (!slot) slot = PropertyListeners::create();
    second = slot;
  }
  first->add(fn.callback);
  if (second) {
    second->add(fn.callback);
    // Keyed by the callback's address, so that propertyChanged can find the other list when the
    // callback leaves one of them.
    equalityPairs[fn.callback.get()] = {first, second};
  }
  // These lists belong to the script itself, so the registration goes to recordListener but not
  // into joined_.
  recordListener(first, fn.callback);
  if (second) recordListener(second, fn.callback);
  checkProperties = true;
}

void Script::propertyChanged(const std::string& name, const Value& value) {
  if (!checkProperties) return;
  auto it = propertyChangeListeners.find(name);
  if (it == propertyChangeListeners.end() || !it->second) return;
  // This copy keeps the list alive during the walk, even if a callback clears or replaces the
  // script's map of lists.
  PropertyListenersPtr list = it->second;
  list->walkNotifying(
      KETTRIN_HERE,
      [this, &list](const PropertyListeners::Callback& cb) {
        // A callback registered under two names that left this list leaves the other too.
        auto pair = equalityPairs.find(cb.get());
        // A callback registered under a single name has no pair and needs no further removal.
        if (pair == equalityPairs.end()) return;
        for (const PropertyListenersPtr& other : pair->second) {
          if (other && other != list) other->remove(cb);
        }
        // Erased only after the loop, which reads the lists stored in this entry.
        equalityPairs.erase(pair);
      },
      value);
}

// ---- animated members ----

void Script::tweenNumber(const std::string& fieldName, double toValue, double duration,
                         const utils::motion::CurveRef& easing) {
  const platform::ClassInfo::Field* field = classInfo().findField(fieldName);
  if (field == nullptr) {
    // Refused here rather than failing in every step of the tween engine.
    KLOG("tweenNumber: " + classInfo().name() + " has no member " + fieldName + " to tween");
    return;
  }
  // Seconds become whole milliseconds: 1.5 gives 1500.
  int32_t durationMs = platform::toInt(duration * 1000);
  // One tween per member, made once and used again, so a second call redirects the existing tween
  // and two never write the same member.
  std::unique_ptr<TweenFloat>& slot = attributeTweens[fieldName];
  if (!slot) {
    slot = std::make_unique<TweenFloat>();
    TweenFloat* tween = slot.get();
    // The name is captured by value, as the callback outlives the caller's string. The raw tween
    // pointer is good because the tween itself holds this callback.
    tween->doOnUpdate([this, tween, fieldName] { setField(fieldName, Value(tween->value)); });
  }
  // The tween starts from the member's present value, or from 0 when it is null.
  Value current = getField(fieldName);
  double start = current.isNull() ? 0.0 : platform::asNumber(current);
  slot->tween(start, toValue, easing, durationMs);
}

void Script::abortTweenNumber(const std::string& fieldName) {
  auto it = attributeTweens.find(fieldName);
  // The entry stays in the map, so the next tweenNumber for this member uses the same tween again.
  if (it != attributeTweens.end() && it->second) TweenManager::cancel(it->second.get());
}

void Script::pauseTweens() {
  // The flag goes on the tweens that exist now, running or not; one first made after this call is
  // not covered by it.
  for (auto& [name, tween] : attributeTweens) {
    if (tween) tween->paused = true;
  }
}

void Script::unpauseTweens() {
  for (auto& [name, tween] : attributeTweens) {
    if (tween) tween->paused = false;
  }
}

// Where this empty version applies, the script's own joined_ record is what takes its callbacks
// out of outside lists.
void Script::recordListener(const std::shared_ptr<platform::ListenerListBase>&, const std::shared_ptr<void>&) {}

}  // namespace kettrin::behavior
