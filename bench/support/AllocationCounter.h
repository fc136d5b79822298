#pragma once
// Counts heap allocations by replacing the global allocation functions. Include it in exactly
// one source file of a benchmark program, then read allocationCount() around the code measured.
#include <execinfo.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

namespace bench {

inline std::atomic<int64_t> gAllocations{0};
// The allocations of the calling thread alone (other threads, such as the asset library's
// decoding worker, allocate at their own times).
inline thread_local int64_t tAllocations = 0;

// When set, called on every allocation counted (to find where they come from).
inline void (*gOnAllocation)(std::size_t size) = nullptr;

// The thread whose allocations printAllocationStack prints (the program's main thread).
inline std::thread::id gTracedThread;

// An allocation hook for gOnAllocation: prints the call stack of each allocation of
// gTracedThread to standard error.
inline void printAllocationStack(std::size_t size) {
  if (std::this_thread::get_id() != gTracedThread) return;
  gOnAllocation = nullptr;  // backtrace may allocate
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fprintf(stderr, "--- allocation of %zu bytes\n", size);
  backtrace_symbols_fd(frames + 1, n - 1, 2);
  gOnAllocation = printAllocationStack;
}

inline int64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }
inline int64_t threadAllocationCount() { return tAllocations; }

inline void* countedAlloc(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
  if (gOnAllocation != nullptr) gOnAllocation(size);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

inline void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  ++tAllocations;
  if (gOnAllocation != nullptr) gOnAllocation(size);
  const std::size_t a = static_cast<std::size_t>(align);
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded == 0 ? a : rounded)) return p;
  throw std::bad_alloc();
}

inline void* countedAllocNoThrow(std::size_t size) noexcept {
  try {
    return countedAlloc(size);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace bench

// Replacing the global allocation functions with malloc / free is allowed; the compiler
// cannot see that they belong together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return bench::countedAlloc(size); }
void* operator new[](std::size_t size) { return bench::countedAlloc(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return bench::countedAllocNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return bench::countedAllocNoThrow(size); }
void* operator new(std::size_t size, std::align_val_t align) { return bench::countedAlignedAlloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return bench::countedAlignedAlloc(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
