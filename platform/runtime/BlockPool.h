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
#if defined(__SANITIZE_ADDRESS__) || defined(KETTRIN_ASAN)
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

// The storage of vectors gone (lists, point lists), emptied, for the next vectors of about the
// same size: one made again and again then allocates nothing. Bounded in count and in size;
// never destroyed, like the block pools. Nothing is kept under AddressSanitizer.
template <class Vector, std::size_t MostKept, std::size_t LargestKept>
class SpareStorage {
 public:
  static constexpr std::size_t kLargestKept = LargestKept;

  // Storage for at least `n` elements and at most twice as many, moved into `into` (empty,
  // without storage). Whether there was one.
  static bool take(std::size_t n, Vector& into) {
    if constexpr (!kKeepFreedBlocks) return false;
    if (n == 0 || n > LargestKept) return false;
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    for (std::size_t i = l.kept.size(); i-- > 0;) {
      const std::size_t capacity = l.kept[i].capacity();
      if (capacity < n || capacity > 2 * n) continue;
      into = std::move(l.kept[i]);
      if (i + 1 != l.kept.size()) l.kept[i] = std::move(l.kept.back());
      l.kept.pop_back();
      return true;
    }
    return false;
  }
  // The storage given last, whatever its size, moved into `into` (empty, without storage): for
  // a vector that is filled as the one given just before it was (the same records made again).
  static bool takeLast(Vector& into) {
    if constexpr (!kKeepFreedBlocks) return false;
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.kept.empty()) return false;
    into = std::move(l.kept.back());
    l.kept.pop_back();
    return true;
  }
  // Keeps the storage of `v`, emptied first (outside the lock: its elements may hold the last
  // reference to other vectors of this kind).
  static void give(Vector& v) {
    if constexpr (!kKeepFreedBlocks) return;
    const std::size_t capacity = v.capacity();
    if (capacity == 0 || capacity > LargestKept) return;
    v.clear();
    Lists& l = lists();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.kept.size() < MostKept) l.kept.push_back(std::move(v));
  }

 private:
  struct Lists {
    Lists() { kept.reserve(MostKept); }
    std::mutex mutex;
    std::vector<Vector> kept;
  };
  static Lists& lists() {
    static Lists* l = new Lists();
    return *l;
  }
};

// std::make_shared with the block taken from the pool of its kind.
template <class T, class... A>
std::shared_ptr<T> makePooled(A&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<A>(args)...);
}

}  // namespace platform
