#pragma once
// Listener lists and their one walk.
//
// A list holds callbacks; a callback's identity is its shared_ptr, so it can be found and
// removed again, and duplicates are allowed. A callback receives the event's values and then
// the list it was called from, so that it can remove itself (removeCurrent, or remove with
// its own pointer). Lists are owned by shared_ptr so that an actor can record the lists its
// scripts joined.
//
// The walk (invokeListeners .. invokeListeners6): by index, the length read anew before each
// call; after a call the index advances only when the callback is still in the list, so a
// callback that removes itself does not make the walk skip its successor, and one added
// during the walk runs in it. A thrown ScriptError is logged and the walk goes on; any
// other exception leaves the walk and reaches the caller. A null entry is logged as
// "Null Function Pointer" and skipped. The walk allocates nothing.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/runtime/Errors.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SourceLoc.h"

namespace platform {

// What every list offers regardless of the values its callbacks take.
class ListenerListBase {
 public:
  virtual ~ListenerListBase() = default;
  virtual std::size_t size() const = 0;
  // Removes the first entry with this identity; false when there is none.
  virtual bool removeIdentity(const void* identity) = 0;
  virtual bool containsIdentity(const void* identity) const = 0;
};

template <class... Args>
class ListenerList : public ListenerListBase {
 public:
  using Fn = std::function<void(Args..., ListenerList&)>;
  using Callback = std::shared_ptr<Fn>;

  static std::shared_ptr<ListenerList> create() { return std::make_shared<ListenerList>(); }
  static Callback callback(Fn fn) { return std::make_shared<Fn>(std::move(fn)); }

  void add(Callback cb) { entries_.push_back(std::move(cb)); }
  // Makes the callback from a callable and returns it, for later removal.
  template <class F>
    requires(std::is_constructible_v<Fn, F> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             !std::is_same_v<std::decay_t<F>, Callback>)
  Callback add(F&& f) {
    Callback cb = callback(Fn(std::forward<F>(f)));
    entries_.push_back(cb);
    return cb;
  }

  bool remove(const Callback& cb) { return removeIdentity(cb.get()); }
  bool removeIdentity(const void* identity) override {
    auto it = std::find_if(entries_.begin(), entries_.end(), [identity](const Callback& c) { return c.get() == identity; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  // Removes the callback that the innermost running walk of this list is calling.
  bool removeCurrent() { return current_ != nullptr && removeIdentity(current_); }

  bool contains(const Callback& cb) const { return containsIdentity(cb.get()); }
  bool containsIdentity(const void* identity) const override {
    return std::any_of(entries_.begin(), entries_.end(), [identity](const Callback& c) { return c.get() == identity; });
  }

  std::size_t size() const override { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const Callback& at(std::size_t i) const { return entries_.at(i); }
  void clear() { entries_.clear(); }

  // The walk; `at` is where the walk was asked for, for the log line of a thrown text.
  void walk(const SourceLoc& at, Args... args) {
    walkNotifying(at, [](const Callback&) {}, args...);
  }

  // The same walk; `removed(callback)` runs after a call from which the callback came back
  // no longer in the list (it removed itself, or was removed), before the walk goes on.
  template <class Removed>
  void walkNotifying(const SourceLoc& at, Removed&& removed, Args... args) {
    const void* outer = current_;
    std::size_t i = 0;
    try {
      while (i < entries_.size()) {
        // Held for the call: the callback may remove itself and so drop the list's reference.
        Callback cb = entries_[i];
        if (!cb || !*cb) {
          log::write("Null Function Pointer", false, at);
          ++i;
          continue;
        }
        current_ = cb.get();
        try {
          (*cb)(args..., *this);
        } catch (const ScriptError& e) {
          log::write(e.what(), false, at);
          ++i;
          continue;
        }
        // Still in the list: move on. Gone: the entry that moved into its place is next.
        if ((i < entries_.size() && entries_[i].get() == cb.get()) || containsIdentity(cb.get())) {
          ++i;
        } else {
          current_ = outer;
          removed(cb);
        }
      }
    } catch (...) {
      current_ = outer;
      throw;
    }
    current_ = outer;
  }

 private:
  std::vector<Callback> entries_;
  const void* current_ = nullptr;
};

// The walk of a list; the list is kept alive for the walk even when a callback drops it from
// its owner. A null list does nothing.
template <class... Args, class... Vals>
void walkListeners(const SourceLoc& at, const std::shared_ptr<ListenerList<Args...>>& list, Vals&&... vals) {
  if (!list) return;
  std::shared_ptr<ListenerList<Args...>> hold = list;
  hold->walk(at, std::forward<Vals>(vals)...);
}

template <class L>
void invokeListeners(const std::shared_ptr<L>& list, SourceLoc at = SourceLoc::current()) {
  walkListeners(at, list);
}
template <class L, class A>
void invokeListeners2(const std::shared_ptr<L>& list, A&& a, SourceLoc at = SourceLoc::current()) {
  walkListeners(at, list, std::forward<A>(a));
}
template <class L, class A, class B>
void invokeListeners3(const std::shared_ptr<L>& list, A&& a, B&& b, SourceLoc at = SourceLoc::current()) {
  walkListeners(at, list, std::forward<A>(a), std::forward<B>(b));
}
template <class L, class A, class B, class C>
void invokeListeners4(const std::shared_ptr<L>& list, A&& a, B&& b, C&& c, SourceLoc at = SourceLoc::current()) {
  walkListeners(at, list, std::forward<A>(a), std::forward<B>(b), std::forward<C>(c));
}
template <class L, class A, class B, class C, class D>
void invokeListeners5(const std::shared_ptr<L>& list, A&& a, B&& b, C&& c, D&& d, SourceLoc at = SourceLoc::current()) {
  walkListeners(at, list, std::forward<A>(a), std::forward<B>(b), std::forward<C>(c), std::forward<D>(d));
}
template <class L, class A, class B, class C, class D, class E>
void invokeListeners6(const std::shared_ptr<L>& list, A&& a, B&& b, C&& c, D&& d, E&& e,
                      SourceLoc at = SourceLoc::current()) {
  walkListeners(at, list, std::forward<A>(a), std::forward<B>(b), std::forward<C>(c), std::forward<D>(d),
                std::forward<E>(e));
}

}  // namespace platform
