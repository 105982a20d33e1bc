#pragma once
// Works on the items of a run with several threads and hands the results
// on in the order of the items, so that what a run prints is the same
// whatever the number of threads. The items are taken, and the results
// handed on, by one thread at a time, in order; any thread may do either. At most a few chunks of items per worker are out at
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
// result, `hand_on(result)` takes each result in item order and returns
// false to stop the run (the items still out are dropped), `idle()` is
// called when results were handed on and nothing is ready (to hand on what
// was gathered). `jobs` threads run, the calling one among them. `next`
// runs on one thread at a time, and so do `hand_on` and `idle` (never the
// two together); `next` may run beside `hand_on`. With one job everything
// runs on the calling thread, one item after the other.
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
  //
  // No thread has a part of its own: each in turn hands on the results at
  // the front that are done, takes more items when the window has room,
  // or works on the next chunk. So the run never waits for one thread to
  // be given a processor (on a loaded machine, a thread of its own for the
  // walk and the handing on would hold every worker up while it waits).
  // The walk and the handing on are each done by one thread at a time,
  // under the lock's turn, and so stay in order.
  struct Slot {
    std::vector<Item> items;
    std::vector<Result> results;
    bool done = false;
  };
  const std::size_t window = kChunksPerJob * static_cast<std::size_t>(jobs);
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Slot> slots;   // the chunks out, oldest first
  std::size_t first = 0;    // the number of the oldest slot
  std::size_t taken = 0;    // the number of the next slot to work on
  bool more = true;         // the walk has items left
  bool walking = false, handing = false, stopping = false;
  bool idle_due = false;    // results were handed on since the last idle()
  unsigned waiting = 0;     // threads asleep on `changed`
  std::atomic<std::uint64_t> worked_items{0}, worked_nanoseconds{0};

  const auto chunk_size = [&] {
    const std::uint64_t items = worked_items;
    if (items == 0) return std::size_t(1);
    const std::uint64_t mean = worked_nanoseconds / items + 1;
    const std::uint64_t fitting = static_cast<std::uint64_t>(kChunkTime.count()) / mean;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(fitting, 1, kMaxChunk));
  };

  // A thread sleeps only when there is nothing it may do, and whatever a
  // thread makes possible it goes on to do itself (the front it finished,
  // the room it made, the walk it left), with one exception: a chunk the
  // walk adds is work for one more thread, which is woken alone. Waking
  // every sleeper at each change of the run's state cost more than the
  // work of small drawings: fifteen threads woke to find one thing to do.
  const auto take_turns = [&] {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      if (stopping) return;
      // Hand on what is done at the front, in order.
      if (!handing && !slots.empty() && slots.front().done) {
        handing = true;
        std::vector<Result> results = std::move(slots.front().results);
        std::vector<Item> items = std::move(slots.front().items);
        slots.pop_front();
        ++first;
        lock.unlock();
        bool go_on = true;
        for (Result& result : results) {
          if (!(go_on = hand_on(result))) break;
        }
        lock.lock();
        handing = false;
        idle_due = true;
        if (!go_on) {
          stopping = true;
          changed.notify_all();
        }
        // What the chunk held is freed with the handing on left to the
        // others (a record, its names and messages a drawing: a tenth of
        // what the handing on of a small drawing's JSON Lines costs).
        lock.unlock();
        std::vector<Result>().swap(results);
        std::vector<Item>().swap(items);
        lock.lock();
        continue;
      }
      // Take more items while the window has room.
      if (!walking && more && slots.size() < window) {
        walking = true;
        lock.unlock();
        Slot slot;
        const std::size_t size = chunk_size();
        slot.items.reserve(size);
        bool walk_on = true;
        while (slot.items.size() < size) {
          Item item{};
          if (!(walk_on = next(item))) break;
          slot.items.push_back(std::move(item));
        }
        lock.lock();
        walking = false;
        if (!walk_on) more = false;
        if (!slot.items.empty()) {
          slots.push_back(std::move(slot));
          if (waiting > 0) changed.notify_one();
        }
        // The end of the run: every sleeper may leave.
        if (!more && waiting > 0) changed.notify_all();
        continue;
      }
      // Work on the next chunk.
      if (taken < first + slots.size()) {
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
        continue;
      }
      if (!more && !walking && slots.empty()) {
        if (waiting > 0) changed.notify_all();
        return;
      }
      // Nothing to do but wait: what has been handed on may go out first.
      if (idle_due && !handing) {
        idle_due = false;
        handing = true;
        lock.unlock();
        idle();
        lock.lock();
        handing = false;
        continue;
      }
      ++waiting;
      changed.wait(lock);
      --waiting;
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(jobs - 1);
  for (unsigned i = 1; i < jobs; ++i) workers.emplace_back(take_turns);
  take_turns();
  {
    const std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
    changed.notify_all();
  }
  for (std::thread& t : workers) t.join();
}

}  // namespace karvel::batch
