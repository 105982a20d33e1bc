#pragma once
// Works on the items of a run with several threads and hands the results
// on in the order of the items, so that what a run prints is the same
// whatever the number of threads. The calling thread takes the items (the
// walk of the inputs stays on one thread) and hands on the results; the
// workers do the work. At most a few chunks of items per worker are out at
// once, so that a run holds the results of a few drawings, never of the
// whole run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace karvel::batch {

// The number of processors this process may run on (its affinity), at
// least 1: the default of -j.
unsigned processors_available();

// How much of a run is out at once: chunks of items of about kChunkTime
// of work each (at most kMaxChunk items), kChunksPerJob chunks a job.
inline constexpr std::chrono::nanoseconds kChunkTime = std::chrono::microseconds(250);
inline constexpr std::size_t kMaxChunk = 64;
inline constexpr std::size_t kChunksPerJob = 3;

struct NothingToDo {
  void operator()() const {}
};

// `next(item)` gives the next item (false: no more), `work(item)` makes its
// result on a worker, `hand_on(result)` takes each result in item order on
// the calling thread and returns false to stop the run (the items still
// out are finished and dropped), `idle()` is called on the calling thread
// before it waits for a result (to hand on what it has gathered). With
// one job everything runs on the calling thread, one item after the other.
template <class Item, class Result, class Next, class Work, class HandOn, class Idle = NothingToDo>
void run_in_order(unsigned jobs, Next next, Work work, HandOn hand_on, Idle idle = Idle()) {
  if (jobs <= 1) {
    Item item{};
    while (next(item)) {
      Result result = work(item);
      if (!hand_on(result)) return;
    }
    return;
  }
  // Items go out in chunks, so that a run over many small drawings does not
  // pay a hand-over between threads for each: a chunk holds as many items
  // as take about kChunkTime to work on, by the mean so far (one at the
  // start, and always one for drawings that take longer).
  struct Slot {
    std::vector<Item> items;
    std::vector<Result> results;
    bool done = false;
  };
  const std::size_t window = kChunksPerJob * static_cast<std::size_t>(jobs);
  std::mutex mutex;
  std::condition_variable work_ready, result_ready;
  std::deque<Slot> slots;       // the chunks out, oldest first
  std::size_t first = 0;        // the number of the oldest slot
  std::size_t taken = 0;        // the number of the next slot to work on
  bool no_more = false, stopping = false;
  std::atomic<std::uint64_t> worked_items{0}, worked_nanoseconds{0};

  const auto worker = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      work_ready.wait(lock, [&] { return stopping || taken < first + slots.size() || no_more; });
      if (stopping) return;
      if (taken == first + slots.size()) {
        if (no_more) return;
        continue;
      }
      Slot& slot = slots[taken++ - first];
      lock.unlock();
      const auto started = std::chrono::steady_clock::now();
      std::vector<Result> results;
      results.reserve(slot.items.size());
      for (Item& item : slot.items) results.push_back(work(item));
      const auto spent = std::chrono::steady_clock::now() - started;
      worked_nanoseconds += static_cast<std::uint64_t>(std::chrono::nanoseconds(spent).count());
      worked_items += slot.items.size();
      lock.lock();
      slot.results = std::move(results);
      slot.done = true;
      if (&slot == &slots.front()) result_ready.notify_one();
    }
  };
  const auto chunk_size = [&] {
    const std::uint64_t items = worked_items;
    if (items == 0) return std::size_t(1);
    const std::uint64_t mean = worked_nanoseconds / items + 1;
    const std::uint64_t fitting = static_cast<std::uint64_t>(kChunkTime.count()) / mean;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(fitting, 1, kMaxChunk));
  };
  std::vector<std::thread> workers;
  workers.reserve(jobs);
  for (unsigned i = 0; i < jobs; ++i) workers.emplace_back(worker);

  std::unique_lock<std::mutex> lock(mutex);
  bool more = true;
  for (;;) {
    // Fill the window; the items are taken outside the lock.
    while (more && slots.size() < window) {
      lock.unlock();
      Slot slot;
      const std::size_t size = chunk_size();
      while (slot.items.size() < size) {
        Item item{};
        if (!next(item)) {
          more = false;
          break;
        }
        slot.items.push_back(std::move(item));
      }
      lock.lock();
      if (slot.items.empty()) break;
      slots.push_back(std::move(slot));
      work_ready.notify_one();
    }
    if (!more && !no_more) {
      no_more = true;
      work_ready.notify_all();
    }
    if (slots.empty()) break;
    if (!slots.front().done) {
      lock.unlock();
      idle();
      lock.lock();
      result_ready.wait(lock, [&] { return slots.front().done; });
    }
    std::vector<Result> results = std::move(slots.front().results);
    slots.pop_front();
    ++first;
    lock.unlock();
    bool go_on = true;
    for (Result& result : results) {
      if (!(go_on = hand_on(result))) break;
    }
    lock.lock();
    if (!go_on) {
      stopping = true;
      work_ready.notify_all();
      break;
    }
    // The next chunk may have been done while this one was handed on.
  }
  lock.unlock();
  for (std::thread& t : workers) t.join();
}

}  // namespace karvel::batch
