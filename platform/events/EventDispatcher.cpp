#include "platform/events/EventDispatcher.h"

#include <algorithm>

namespace platform {

EventDispatcher::EventDispatcher() : alive_(std::make_shared<bool>(true)) {}

EventDispatcher::~EventDispatcher() { *alive_ = false; }

void EventDispatcher::addEventListener(const std::string& type, ListenerPtr listener, int priority) {
  if (!listener) return;
  List& list = lists_[type];
  for (const auto& e : list) {
    if (e->fn == listener) return;
  }
  bool wasEmpty = list.empty();
  auto entry = std::make_shared<Entry>(Entry{std::move(listener), priority});
  // After every entry of the same or higher priority: ties keep registration order.
  auto at = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->priority < priority; });
  list.insert(at, std::move(entry));
  if (wasEmpty) listenersChanged(type, true);
}

void EventDispatcher::removeEventListener(const std::string& type, const ListenerPtr& listener) {
  auto it = lists_.find(type);
  if (it == lists_.end()) return;
  List& list = it->second;
  for (auto e = list.begin(); e != list.end(); ++e) {
    if ((*e)->fn == listener) {
      (*e)->removed = true;
      list.erase(e);
      break;
    }
  }
  if (list.empty()) {
    lists_.erase(it);
    listenersChanged(type, false);
  }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  auto it = lists_.find(type);
  return it != lists_.end() && !it->second.empty();
}

bool EventDispatcher::runListeners(Event& e) {
  auto it = lists_.find(e.type());
  if (it == lists_.end()) return true;
  List snapshot = it->second;
  std::weak_ptr<bool> alive = alive_;
  e.currentTarget_ = this;
  for (const auto& entry : snapshot) {
    if (entry->removed) continue;
    ListenerPtr fn = entry->fn;  // keeps the callable alive while it runs
    (*fn)(e);
    auto token = alive.lock();
    if (!token || !*token) return false;
  }
  return true;
}

bool EventDispatcher::dispatchEvent(Event& e) {
  e.target_ = this;
  // The path is fixed when the dispatch starts; nodes destroyed meanwhile are skipped.
  std::vector<std::pair<EventDispatcher*, std::weak_ptr<bool>>> path;
  path.emplace_back(this, alive_);
  if (e.bubbles()) {
    for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) path.emplace_back(p, p->alive_);
  }
  for (auto& [node, token] : path) {
    auto alive = token.lock();
    if (!alive || !*alive) continue;
    node->runListeners(e);
  }
  e.currentTarget_ = nullptr;
  return !e.isDefaultPrevented();
}

}  // namespace platform
