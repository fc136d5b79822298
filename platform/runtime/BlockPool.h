#pragma once
// An allocator for objects made again and again (timed tasks, listener callbacks): the blocks
// of freed objects are kept, one free list per block type, and handed to the next ones, up to a
// bound. Used with std::allocate_shared (makePooled), a block holds the object and its shared
// count, so an object made where one was freed allocates nothing. The free lists are never
// destroyed, so that an object freed during static destruction still finds its own.
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace platform {

// Under AddressSanitizer freed blocks go back to the heap at once, so that a use after free is
// still found.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepFreedBlocks = false;
#else
inline constexpr bool kKeepFreedBlocks = true;
#endif

template <class T>
class BlockPool {
 public:
  static constexpr std::size_t kMostKept = 1024;

  static void* take() {
    if constexpr (!kKeepFreedBlocks) return ::operator new(sizeof(T));
    Lists& l = lists();
    {
      std::lock_guard<std::mutex> lock(l.mutex);
      if (!l.free.empty()) {
        void* p = l.free.back();
        l.free.pop_back();
        return p;
      }
    }
    return ::operator new(sizeof(T));
  }

  static void give(void* p) {
    if constexpr (!kKeepFreedBlocks) {
      ::operator delete(p);
      return;
    }
    Lists& l = lists();
    {
      std::lock_guard<std::mutex> lock(l.mutex);
      if (l.free.size() < kMostKept) {
        l.free.push_back(p);
        return;
      }
    }
    ::operator delete(p);
  }

 private:
  // Room for the first blocks freed is made with the lists, so that freeing them allocates
  // nothing.
  static constexpr std::size_t kFirstKept = 64;
  struct Lists {
    Lists() { free.reserve(kFirstKept); }
    std::mutex mutex;
    std::vector<void*> free;
  };
  static Lists& lists() {
    static Lists* l = new Lists();
    return *l;
  }
};

template <class T>
struct PoolAllocator {
  using value_type = T;
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    return static_cast<T*>(BlockPool<T>::take());
  }
  void deallocate(T* p, std::size_t n) {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    BlockPool<T>::give(p);
  }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const {
    return true;
  }
};

// std::make_shared with the block taken from the pool of its kind.
template <class T, class... A>
std::shared_ptr<T> makePooled(A&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<A>(args)...);
}

}  // namespace platform
