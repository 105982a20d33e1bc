#pragma once
// Works on the items of a run with several threads and hands the results
// on in the order of the items, so that what a run prints is the same
// whatever the number of threads. The calling thread takes the items (the
// walk of the inputs stays on one thread) and hands on the results; the
// workers do the work. At most `window` items are out at once, so that a
// run holds the results of a few drawings, never of the whole run.
#include <condition_variable>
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

// `next(item)` gives the next item (false: no more), `work(item)` makes its
// result on a worker, `hand_on(result)` takes each result in item order on
// the calling thread and returns false to stop the run (the items still
// out are finished and dropped). With one job everything runs on the
// calling thread, one item after the other.
template <class Item, class Result, class Next, class Work, class HandOn>
void run_in_order(unsigned jobs, Next next, Work work, HandOn hand_on) {
  if (jobs <= 1) {
    Item item{};
    while (next(item)) {
      Result result = work(item);
      if (!hand_on(result)) return;
    }
    return;
  }
  struct Slot {
    Item item{};
    std::optional<Result> result;
  };
  const std::size_t window = 4 * static_cast<std::size_t>(jobs);
  std::mutex mutex;
  std::condition_variable work_ready, result_ready;
  std::deque<Slot> slots;       // the items out, oldest first
  std::size_t first = 0;        // the number of the oldest slot
  std::size_t taken = 0;        // the number of the next slot to work on
  bool no_more = false, stopping = false;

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
      Result result = work(slot.item);
      lock.lock();
      slot.result.emplace(std::move(result));
      result_ready.notify_all();
    }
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
      Item item{};
      more = next(item);
      lock.lock();
      if (!more) break;
      slots.push_back(Slot{std::move(item), std::nullopt});
      work_ready.notify_one();
    }
    if (!more && !no_more) {
      no_more = true;
      work_ready.notify_all();
    }
    if (slots.empty()) break;
    result_ready.wait(lock, [&] { return slots.front().result.has_value(); });
    Result result = std::move(*slots.front().result);
    slots.pop_front();
    ++first;
    lock.unlock();
    const bool go_on = hand_on(result);
    lock.lock();
    if (!go_on) {
      stopping = true;
      work_ready.notify_all();
      break;
    }
  }
  lock.unlock();
  for (std::thread& t : workers) t.join();
}

}  // namespace karvel::batch
