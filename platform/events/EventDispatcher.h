#pragma once
// Listener lists by event type.
//
// A listener is identified by its shared_ptr: adding the same (type, listener) again does
// nothing. Higher priority runs first; ties run in registration order. Each node's list is
// taken as it stands when its turn in a dispatch starts: listeners added meanwhile wait for the
// next dispatch, and removed ones not yet run are skipped. An exception from a listener leaves
// the dispatch (the caller decides what to do with it).
//
// The walk copies nothing: it goes through the list itself by index, skipping the entries
// added after it started (by their stamp) and those removed (only marked while a walk of the
// list runs, dropped when the last one ends), so a dispatch allocates nothing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events/Event.h"
#include "platform/runtime/BlockPool.h"

namespace platform {

using Listener = std::function<void(Event&)>;
using ListenerPtr = std::shared_ptr<const Listener>;

// Wraps a callable as a listener with an identity.
template <class F>
ListenerPtr makeListener(F&& f) {
  return std::make_shared<const Listener>(std::forward<F>(f));
}

class EventDispatcher {
 public:
  EventDispatcher();
  virtual ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  void addEventListener(const std::string& type, ListenerPtr listener, int priority = 0);
  void removeEventListener(const std::string& type, const ListenerPtr& listener);
  bool hasEventListener(std::string_view type) const;

  // Runs the listeners of the target and, for a bubbling event, of its ancestors.
  // Returns false when the default was prevented.
  bool dispatchEvent(Event& e);
  bool dispatchEvent(Event&& e) { return dispatchEvent(e); }

  // A token that reads false once this dispatcher is destroyed: walks use it so a listener
  // may destroy the object it listens on.
  std::weak_ptr<const bool> aliveToken() const { return alive_; }

 protected:
  // The next node of a bubbling event; display objects answer their parent.
  virtual EventDispatcher* bubbleParent() const { return nullptr; }
  // Called when the first listener of a type is added and when the last one is removed.
  virtual void listenersChanged(const std::string& type, bool has) { (void)type; (void)has; }

 private:
  struct Entry {
    ListenerPtr fn;
    int priority;
    uint64_t stamp;  // the dispatch count when it was added
    bool removed = false;
  };
  // A walk of a list under way: the entry it is at. Walks of one list nest (a listener may
  // dispatch again), innermost first.
  struct Walk {
    std::size_t index = 0;
    uint64_t stamp = 0;
    Walk* outer = nullptr;
  };
  // The lists and their entries take their memory from the blocks of those freed: an object
  // made for a moment (a sound's channel) and given its listener allocates nothing.
  struct List {
    std::vector<Entry, PoolAllocator<Entry>> entries;
    std::size_t live = 0;  // entries not removed
    Walk* walks = nullptr;
    bool removedDuringWalk = false;
  };

  // Runs this node's listeners; false when this dispatcher was destroyed meanwhile.
  bool runListeners(Event& e);
  // After the last walk of a list: drops its removed entries, and the list once empty.
  using Lists = std::map<std::string, List, std::less<>, PoolAllocator<std::pair<const std::string, List>>>;
  void compact(Lists::iterator it);

  Lists lists_;
  std::shared_ptr<bool> alive_;
};

}  // namespace platform
