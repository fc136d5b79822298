/*
 * Lets a thread name itself and lower its own scheduling, and reads scheduling back from the
 * system. Idle and Batch change the thread's policy, Background raises its nice value, and Normal
 * stops after naming. A refused change is logged and the thread carries on.
 */
#include "platform/system/WorkerThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/Log.h"

namespace platform {

namespace {

// How far below the thread that starts it a background worker runs.
constexpr int kBackgroundNice = 10;

void logRefusalOnce(const std::string& what) {
  // One flag serves all threads and all kinds of refusal: only the first exchange returns false.
  static std::atomic<bool> logged{false};
  if (!logged.exchange(true)) KLOG_ERROR("A worker thread keeps its priority: " + what);
}

}  // namespace

void becomeWorker(const char* name, WorkerPriority priority) {
  char shortName[16] = {};
  // Copying at most 15 bytes into the zeroed array keeps a terminator; Linux refuses longer names.
  std::strncpy(shortName, name, sizeof shortName - 1);
  pthread_setname_np(pthread_self(), shortName);
  if (priority == WorkerPriority::Normal) return;
  if (priority == WorkerPriority::Idle || priority == WorkerPriority::Batch) {
    // Both keep the thread's nice value; neither needs privileges.
    const bool idle = priority == WorkerPriority::Idle;
    sched_param param{};
    param.sched_priority = 0;
    const int error = pthread_setschedparam(pthread_self(), idle ? SCHED_IDLE : SCHED_BATCH, &param);
    if (error != 0) logRefusalOnce(std::string(idle ? "SCHED_IDLE: " : "SCHED_BATCH: ") + std::strerror(error));
    return;
  }
  // The nice value of a thread alone: Linux gives each thread its own.
  const pid_t tid = gettid();
  // -1 is also a valid nice value, so only errno, cleared beforehand, tells a failure apart.
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (now == -1 && errno != 0) {
    logRefusalOnce(std::string("nice: ") + std::strerror(errno));
    return;
  }
  // Capped at 19, the weakest nice value: 0 becomes 10, 15 becomes 19.
  const int lowered = now + kBackgroundNice > 19 ? 19 : now + kBackgroundNice;
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), lowered) != 0)
    logRefusalOnce(std::string("nice: ") + std::strerror(errno));
}

ThreadScheduling threadScheduling(int tid) {
  ThreadScheduling s;
  const pid_t id = tid == 0 ? gettid() : static_cast<pid_t>(tid);
  const int policy = sched_getscheduler(id);
  if (policy < 0) return s;
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(id));
  if (nice == -1 && errno != 0) return s;
  std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
  std::getline(comm, s.name);
  s.known = true;
  // The kernel may report the reset-on-fork flag within the policy; without it the value compares
  // equal to SCHED_IDLE and the like.
  s.policy = policy & ~SCHED_RESET_ON_FORK;
  s.nice = nice;
  return s;
}

std::vector<NamedThread> processThreads() {
  std::vector<NamedThread> threads;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const int tid = std::atoi(entry.path().filename().c_str());
    if (tid <= 0) continue;
    ThreadScheduling s = threadScheduling(tid);
    // A thread that ended after being listed comes back unknown and is left out.
    if (s.known) threads.push_back({tid, std::move(s)});
  }
  return threads;
}

}  // namespace platform
