#pragma once
// The calling thread's own CPU time in milliseconds: steadier than wall time on a shared machine.
#include <ctime>

namespace bench {

inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

}  // namespace bench
