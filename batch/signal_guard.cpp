/*
 * Turns the termination signals into data read from a signalfd, so that cleanup runs in an
 * ordinary thread, which may take a mutex as a signal handler may not. The thread polls that
 * descriptor beside an eventfd. A signal leads through unlink_all() to end_by(); the destructor
 * writes to the eventfd instead, and joins the thread before it closes either descriptor.
 */
#include "batch/signal_guard.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace karvel::batch {
namespace {

sigset_t guarded_signals(bool with_pipe) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  if (with_pipe) sigaddset(&set, SIGPIPE);
  return set;
}

// The guard keeps these signals blocked, so the default action alone is not enough: without the
// unblocking, raise() would leave the signal pending.
[[noreturn]] void end_by(int signal_number) {
  std::signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);  // not reached
}

}  // namespace

void TemporaryNames::add(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  names_.push_back(path);
}

// A name not held is ignored, and of a name added twice one entry goes.
void TemporaryNames::remove(const std::string& path) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = std::find(names_.begin(), names_.end(), path);
  if (it != names_.end()) names_.erase(it);
}

void TemporaryNames::unlink_all() {
  const std::lock_guard<std::mutex> lock(mutex_);
  for (const std::string& name : names_) ::unlink(name.c_str());
  names_.clear();
}

SignalGuard::SignalGuard(TemporaryNames& names) : names_(names) {
  const sigset_t all = guarded_signals(true);
  ::pthread_sigmask(SIG_BLOCK, &all, &old_mask_);
  const sigset_t taken = guarded_signals(false);
  signal_fd_ = ::signalfd(-1, &taken, SFD_CLOEXEC);
  stop_fd_ = ::eventfd(0, EFD_CLOEXEC);
  if (signal_fd_ >= 0 && stop_fd_ >= 0) thread_ = std::thread([this] { wait(); });
}

SignalGuard::~SignalGuard() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(stop_fd_, &one, sizeof one);
    thread_.join();
  }
  if (signal_fd_ >= 0) ::close(signal_fd_);
  if (stop_fd_ >= 0) ::close(stop_fd_);
  ::pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

void SignalGuard::wait() {
  pollfd fds[2] = {{signal_fd_, POLLIN, 0}, {stop_fd_, POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) continue;
    // The stop is looked at first: a signal arriving with it stays pending at least until the
    // destructor restores the mask.
    if (fds[1].revents) return;
    signalfd_siginfo info;
    if (::read(signal_fd_, &info, sizeof info) != sizeof info) continue;
    names_.unlink_all();
    end_by(static_cast<int>(info.ssi_signo));
  }
}

void end_by_broken_pipe() { end_by(SIGPIPE); }

}  // namespace karvel::batch
