#pragma once
// What a run leaves behind if it is stopped: the hidden temporary names of
// outputs not yet finished (where the file system has no unnamed files).
// While a SignalGuard stands, SIGINT, SIGTERM and SIGHUP are taken by a
// thread of its own, which removes every temporary still named and then
// ends the process by the same signal, as it would have ended without the
// guard. SIGPIPE is held too: a write to a closed pipe fails with EPIPE,
// the run stops and cleans up, and end_by_broken_pipe() then ends the
// process by SIGPIPE, quietly, as `| head` expects.
#include <pthread.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace karvel::batch {

class TemporaryNames {
 public:
  void add(const std::string& path);
  void remove(const std::string& path);
  // Unlinks every name still held (from the guard's thread, on a signal).
  void unlink_all();

 private:
  std::mutex mutex_;
  std::vector<std::string> names_;
};

class SignalGuard {
 public:
  // Blocks the signals in the calling thread before any other starts, so
  // that the threads it starts inherit the mask.
  explicit SignalGuard(TemporaryNames& names);
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
  // Stops the thread and restores the signal mask.
  ~SignalGuard();

 private:
  void wait();

  TemporaryNames& names_;
  sigset_t old_mask_;
  int signal_fd_ = -1, stop_fd_ = -1;
  std::thread thread_;
};

// SIGPIPE back at its default and delivered: the process ends by it.
[[noreturn]] void end_by_broken_pipe();

}  // namespace karvel::batch
