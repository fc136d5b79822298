#pragma once
// The calling thread's own CPU time in milliseconds: steadier than wall time on a shared machine.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

namespace bench {

inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The CPU time of the process's other threads, for naming what ran beside the main thread in a
// step: take() before the step, ranBeside() after it.
class OtherThreads {
 public:
  void take() { read(before_); }
  // "name ms" of every other thread that ran, with the time the main thread waited to run.
  std::string ranBeside() {
    std::map<int, Thread> now;
    read(now);
    std::string text;
    for (const auto& [tid, t] : now) {
      auto it = before_.find(tid);
      const double ms = (t.runNs - (it == before_.end() ? 0 : it->second.runNs)) / 1e6;
      if (ms < 0.005) continue;
      char line[96];
      std::snprintf(line, sizeof line, " %s %.3f", t.name.c_str(), ms);
      text += line;
    }
    return text.empty() ? text : " beside:" + text;
  }

 private:
  struct Thread {
    std::string name;
    double runNs = 0;
  };
  static void read(std::map<int, Thread>& out) {
    out.clear();
    const int self = static_cast<int>(gettid());
    DIR* dir = opendir("/proc/self/task");
    if (dir == nullptr) return;
    while (dirent* entry = readdir(dir)) {
      const int tid = std::atoi(entry->d_name);
      if (tid <= 0 || tid == self) continue;
      const std::string base = std::string("/proc/self/task/") + entry->d_name;
      Thread t;
      if (FILE* f = std::fopen((base + "/schedstat").c_str(), "r")) {
        unsigned long long ns = 0;
        if (std::fscanf(f, "%llu", &ns) == 1) t.runNs = static_cast<double>(ns);
        std::fclose(f);
      }
      if (FILE* f = std::fopen((base + "/comm").c_str(), "r")) {
        char name[32] = {};
        if (std::fgets(name, sizeof name, f) != nullptr) t.name = name;
        std::fclose(f);
        while (!t.name.empty() && t.name.back() == '\n') t.name.pop_back();
      }
      out[tid] = t;
    }
    closedir(dir);
  }
  std::map<int, Thread> before_;
};

}  // namespace bench
