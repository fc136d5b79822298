#pragma once
// A listener list without event objects (the application's and preloader's notifications).
// Listeners are identified by their shared_ptr; a walk goes by index and reads the length anew
// before each call, so a listener may remove itself and one added during the walk runs in it.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;
  using Ptr = std::shared_ptr<const Fn>;

  Signal() = default;
  // A copy has the same listeners and its own liveness.
  Signal(const Signal& other) : list_(other.list_) {}
  Signal& operator=(const Signal& other) {
    list_ = other.list_;
    return *this;
  }

  // Adds a listener; the same listener twice is added once.
  Ptr add(Ptr fn) {
    if (fn && std::find(list_.begin(), list_.end(), fn) == list_.end()) list_.push_back(fn);
    return fn;
  }
  Ptr add(Fn fn) { return add(std::make_shared<const Fn>(std::move(fn))); }
  void remove(const Ptr& fn) {
    auto it = std::find(list_.begin(), list_.end(), fn);
    if (it != list_.end()) list_.erase(it);
  }
  bool has(const Ptr& fn) const { return std::find(list_.begin(), list_.end(), fn) != list_.end(); }
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.size(); }
  void clear() { list_.clear(); }

  void dispatch(Args... args) {
    // A listener may destroy the signal's owner; the walk then stops.
    std::weak_ptr<bool> alive = alive_;
    for (std::size_t i = 0; i < list_.size(); ++i) {
      Ptr fn = list_[i];
      (*fn)(args...);
      if (alive.expired()) return;
      // Continue after the listener's current place; when it removed itself, the next one
      // has moved into its index.
      auto it = std::find(list_.begin(), list_.end(), fn);
      if (it != list_.end()) {
        i = static_cast<std::size_t>(it - list_.begin());
      } else {
        --i;  // wraps at 0; the loop's ++i brings it back
      }
    }
  }

 private:
  std::vector<Ptr> list_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
