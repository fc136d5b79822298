#pragma once
// The scheduling of the program's worker threads. A worker never holds up the main thread's
// step on a busy or one-core machine: each lowers its own priority when it starts, which needs
// no privileges (raising it again would).
//
// - Idle (Linux SCHED_IDLE): runs only on time no normal thread wants, and never preempts one
//   when it wakes. For work done ahead that the main thread does itself when it comes late
//   (the picture preparer).
// - Background (nice 10): a tenth of a normal thread's share under contention, with the disk
//   and network kept at the normal class. For work that must end in good time even on a
//   machine kept busy by other programs (the save writer: SCHED_IDLE would also put its disk
//   writes in the idle class, which a busy disk may never serve; the web loader, whose thread
//   the main thread joins when it has ended).
// - Batch (Linux SCHED_BATCH at its maker's nice value): a normal thread's share under
//   contention, but when it wakes it waits for the running thread to give up the processor
//   (or to use up its time slice) instead of preempting it. For work whose lateness is heard
//   and that keeps far enough ahead to wait a slice (the music decoder: lowered, a machine busy
//   enough starved it past the second it keeps decoded, and the stream played silence).
// - Normal: named only.
#include <string>
#include <vector>

namespace platform {

enum class WorkerPriority { Idle, Background, Batch, Normal };

// On the calling thread: names it (shown by ps, top and debuggers; at most 15 characters) and
// lowers its priority. A refusal by the system is logged once and leaves the thread as it was.
void becomeWorker(const char* name, WorkerPriority priority);

// How a thread of this process is scheduled, read back from the system (for tests and
// benchmarks); `tid` 0 is the calling thread.
struct ThreadScheduling {
  bool known = false;
  std::string name;
  int policy = 0;  // SCHED_OTHER, SCHED_IDLE, ...
  int nice = 0;
};
ThreadScheduling threadScheduling(int tid = 0);
// Every thread of this process with its scheduling.
struct NamedThread {
  int tid = 0;
  ThreadScheduling scheduling;
};
std::vector<NamedThread> processThreads();

}  // namespace platform
