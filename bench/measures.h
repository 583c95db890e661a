// What the benchmarks measure and how they print it: elapsed and CPU time,
// medians, `name: value unit` lines, and the peak memory of this benchmark
// run again as a child to do one piece of work.
#pragma once

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The long scaling series (sizes past what a writer's document reaches) run
// only when asked for, so that `make bench` stays short: `make bench-long`,
// or MOSSQUILL_BENCH_LONG=1 for one benchmark.
inline bool long_series() {
  const char* value = std::getenv("MOSSQUILL_BENCH_LONG");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline void report(const char* name, double value, const char* unit) {
  std::printf("%s: %.3f %s\n", name, value, unit);
  std::fflush(stdout);
}

inline double cpu_ms(const struct rusage& usage) {
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// This process's CPU time so far, all threads.
inline double own_cpu_ms() {
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return cpu_ms(usage);
}

// Runs this program again with args and returns the number it prints (the
// child reports its own peak resident memory in KiB); exits on any failure.
inline long child_peak_kib(const std::vector<std::string>& args) {
  static std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<char*> argv{self.data()};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(2);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[64];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::exit(2);
  return std::atol(text.c_str());
}

}  // namespace bench
