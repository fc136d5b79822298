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
// call, so one added during the walk runs in it. An entry removed while a walk of its list is
// running is only marked, and skipped; the marked entries are dropped when the outermost walk
// ends. So no removal during a walk, of the callback itself or of any other, makes the walk
// skip a callback that is still in the list. A thrown ScriptError is logged and the walk goes
// on; any other exception leaves the walk and reaches the caller. A null entry is logged as
// "Null Function Pointer" and skipped. The walk allocates nothing.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/runtime/BlockPool.h"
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
  // From the pool of callbacks' blocks: the listeners a recycled actor's behaviours register
  // again take up the blocks of those its last life dropped.
  static Callback callback(Fn fn) { return makePooled<Fn>(std::move(fn)); }

  void add(Callback cb) { entries_.push_back(Entry{std::move(cb), false}); }
  // Makes the callback from a callable and returns it, for later removal.
  template <class F>
    requires(std::is_constructible_v<Fn, F> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             !std::is_same_v<std::decay_t<F>, Callback>)
  Callback add(F&& f) {
    Callback cb = callback(Fn(std::forward<F>(f)));
    entries_.push_back(Entry{cb, false});
    return cb;
  }

  bool remove(const Callback& cb) { return removeIdentity(cb.get()); }
  bool removeIdentity(const void* identity) override {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (!entries_[i].removed && entries_[i].cb.get() == identity) {
        removeAt(i);
        return true;
      }
    }
    return false;
  }
  // Removes the callback that the innermost running walk of this list is calling.
  bool removeCurrent() {
    if (current_ == nullptr) return false;
    if (currentIndex_ < entries_.size() && !entries_[currentIndex_].removed &&
        entries_[currentIndex_].cb.get() == current_) {
      removeAt(currentIndex_);
      return true;
    }
    return removeIdentity(current_);
  }

  bool contains(const Callback& cb) const { return containsIdentity(cb.get()); }
  bool containsIdentity(const void* identity) const override {
    return std::any_of(entries_.begin(), entries_.end(),
                       [identity](const Entry& e) { return !e.removed && e.cb.get() == identity; });
  }

  // The entries still in the list (marked ones not counted).
  std::size_t size() const override { return entries_.size() - marked_; }
  bool empty() const { return size() == 0; }
  // The i-th entry still in the list.
  const Callback& at(std::size_t i) const {
    if (marked_ == 0) return entries_.at(i).cb;
    for (const Entry& e : entries_) {
      if (e.removed) continue;
      if (i == 0) return e.cb;
      --i;
    }
    return entries_.at(entries_.size()).cb;  // out of range: throws as vector::at does
  }
  void clear() {
    if (walks_ == 0) {
      entries_.clear();
      marked_ = 0;
      return;
    }
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (!entries_[i].removed) removeAt(i);
  }

  // The walk; `at` is where the walk was asked for, for the log line of a thrown text.
  void walk(const SourceLoc& at, Args... args) {
    walkNotifying(at, [](const Callback&) {}, args...);
  }

  // The same walk; `removed(callback)` runs after a call from which the callback came back
  // no longer in the list (it removed itself, or was removed), before the walk goes on.
  template <class Removed>
  void walkNotifying(const SourceLoc& at, Removed&& removed, Args... args) {
    const void* outer = current_;
    const std::size_t outerIndex = currentIndex_;
    ++walks_;
    std::size_t i = 0;
    try {
      while (i < entries_.size()) {
        if (entries_[i].removed) {
          ++i;
          continue;
        }
        // Held for the call: the callback may remove itself and so drop the list's reference.
        Callback cb = entries_[i].cb;
        if (!cb || !*cb) {
          log::write("Null Function Pointer", false, at);
          ++i;
          continue;
        }
        current_ = cb.get();
        currentIndex_ = i;
        try {
          (*cb)(args..., *this);
        } catch (const ScriptError& e) {
          log::write(e.what(), false, at);
          ++i;
          continue;
        }
        // Entries keep their places while a walk runs, so the next one is always at i + 1.
        const bool gone = entries_[i].removed && !containsIdentity(cb.get());
        ++i;
        if (gone) {
          current_ = outer;
          currentIndex_ = outerIndex;
          removed(cb);
        }
      }
    } catch (...) {
      endWalk(outer, outerIndex);
      throw;
    }
    endWalk(outer, outerIndex);
  }

 private:
  struct Entry {
    Callback cb;
    bool removed;
  };

  // Outside a walk an entry goes at once; inside one it is marked and goes when the walks end.
  void removeAt(std::size_t i) {
    if (walks_ == 0) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
    entries_[i].removed = true;
    entries_[i].cb.reset();
    ++marked_;
  }

  void endWalk(const void* outer, std::size_t outerIndex) {
    current_ = outer;
    currentIndex_ = outerIndex;
    if (--walks_ == 0 && marked_ != 0) {
      entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                     entries_.end());
      marked_ = 0;
    }
  }

  std::vector<Entry> entries_;
  std::size_t marked_ = 0;
  int walks_ = 0;
  const void* current_ = nullptr;
  std::size_t currentIndex_ = 0;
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
