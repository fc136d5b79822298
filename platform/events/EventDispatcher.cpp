#include "platform/events/EventDispatcher.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform {

namespace {

// Counts the walks begun, stamping each entry with the count when it was added: a walk runs
// only the entries older than itself. Main thread only, like every dispatch.
uint64_t gWalks = 0;

}  // namespace

EventDispatcher::EventDispatcher() : alive_(makePooled<bool>(true)) {}

EventDispatcher::~EventDispatcher() { *alive_ = false; }

void EventDispatcher::addEventListener(const std::string& type, ListenerPtr listener, int priority) {
  if (!listener) return;
  List& list = lists_[type];
  for (const Entry& e : list.entries) {
    if (!e.removed && e.fn == listener) return;
  }
  const bool wasEmpty = list.live == 0;
  // After every entry of the same or higher priority: ties keep registration order.
  auto at = std::find_if(list.entries.begin(), list.entries.end(),
                         [&](const Entry& e) { return e.priority < priority; });
  const auto position = static_cast<std::size_t>(at - list.entries.begin());
  list.entries.insert(at, Entry{std::move(listener), priority, gWalks});
  ++list.live;
  // Walks under way stay on the entry they are at.
  for (Walk* w = list.walks; w != nullptr; w = w->outer) {
    if (position <= w->index) ++w->index;
  }
  if (wasEmpty) listenersChanged(type, true);
}

void EventDispatcher::removeEventListener(const std::string& type, const ListenerPtr& listener) {
  auto it = lists_.find(type);
  if (it == lists_.end()) return;
  List& list = it->second;
  for (auto e = list.entries.begin(); e != list.entries.end(); ++e) {
    if (!e->removed && e->fn == listener) {
      --list.live;
      if (list.walks != nullptr) {
        e->removed = true;
        list.removedDuringWalk = true;
      } else {
        list.entries.erase(e);
      }
      break;
    }
  }
  if (list.live == 0) {
    if (list.walks == nullptr) lists_.erase(it);
    listenersChanged(type, false);
  }
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
  auto it = lists_.find(type);
  return it != lists_.end() && it->second.live > 0;
}

void EventDispatcher::compact(Lists::iterator it) {
  List& list = it->second;
  if (list.walks != nullptr) return;
  if (list.removedDuringWalk) {
    std::erase_if(list.entries, [](const Entry& e) { return e.removed; });
    list.removedDuringWalk = false;
  }
  if (list.entries.empty()) lists_.erase(it);
}

bool EventDispatcher::runListeners(Event& e) {
  auto it = lists_.find(e.type());
  if (it == lists_.end()) return true;
  std::weak_ptr<bool> alive = alive_;
  e.currentTarget_ = this;
  Walk walk;
  walk.stamp = ++gWalks;
  walk.outer = it->second.walks;
  it->second.walks = &walk;
  // Ends the walk however it is left, unless the dispatcher went with a listener.
  struct End {
    EventDispatcher* self;
    Lists::iterator it;
    Walk* walk;
    std::weak_ptr<bool>* alive;
    ~End() {
      auto token = alive->lock();
      if (!token || !*token) return;
      it->second.walks = walk->outer;
      self->compact(it);
    }
  } end{this, it, &walk, &alive};
  for (; walk.index < it->second.entries.size(); ++walk.index) {
    const Entry& entry = it->second.entries[walk.index];
    if (entry.removed || entry.stamp >= walk.stamp) continue;
    ListenerPtr fn = entry.fn;  // keeps the callable alive while it runs
    (*fn)(e);
    auto token = alive.lock();
    if (!token || !*token) return false;
  }
  return true;
}

bool EventDispatcher::dispatchEvent(Event& e) {
  e.target_ = this;
  if (!e.bubbles()) {
    runListeners(e);
    e.currentTarget_ = nullptr;
    return !e.isDefaultPrevented();
  }
  // The path is fixed when the dispatch starts; nodes destroyed meanwhile are skipped. It is
  // held on the stack (a deeper tree goes on in a vector).
  using Node = std::pair<EventDispatcher*, std::weak_ptr<bool>>;
  constexpr std::size_t kOnStack = 24;
  std::array<Node, kOnStack> near;
  std::vector<Node> far;
  std::size_t length = 0;
  for (EventDispatcher* p = this; p; p = p->bubbleParent()) {
    if (length < kOnStack) {
      near[length] = Node(p, p->alive_);
    } else {
      far.emplace_back(p, p->alive_);
    }
    ++length;
  }
  for (std::size_t i = 0; i < length; ++i) {
    auto& [node, token] = i < kOnStack ? near[i] : far[i - kOnStack];
    auto alive = token.lock();
    if (!alive || !*alive) continue;
    node->runListeners(e);
  }
  e.currentTarget_ = nullptr;
  return !e.isDefaultPrevented();
}

}  // namespace platform
