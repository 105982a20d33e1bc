#pragma once
// Works on the items of a run with several threads and hands the results
// on in the order of the items, so that what a run prints is the same
// whatever the number of threads. The items are taken, and the results
// handed on, by one thread at a time, in order; any thread may do either.
// At most a few chunks of items per worker are out at once, so that a run
// holds the results of a few drawings, never of the whole run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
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
// result (or `work(item, result)` fills one given, that held an earlier
// item's: what it holds may be used again; `next` is given earlier items
// too; `work(item, result, scratch)` is also given a Scratch of the
// thread's own, made once for the run), `hand_on(result)` takes each result in item order and returns
// false to stop the run (the items still out are dropped), `idle()` is
// called when results were handed on and nothing is ready (to hand on what
// was gathered). `jobs` threads run, the calling one among them. `next`
// runs on one thread at a time, and so do `hand_on` and `idle` (never the
// two together); `next` may run beside `hand_on`. With one job everything
// runs on the calling thread, one item after the other.
template <class Item, class Result, class Scratch = NothingToDo, class Next, class Work, class HandOn,
          class Idle = NothingToDo>
void run_in_order(unsigned jobs, Next next, Work work, HandOn hand_on, Idle idle = Idle()) {
  // `work(item, result, scratch)` fills a result used before (its room
  // kept) with the thread's own Scratch; `work(item, result)` without;
  // `work(item)` makes a new one.
  const auto work_into = [&](Item& item, Result& result, Scratch& scratch) {
    if constexpr (std::is_invocable_v<Work&, Item&, Result&, Scratch&>)
      work(item, result, scratch);
    else if constexpr (std::is_invocable_v<Work&, Item&, Result&>)
      work(item, result);
    else
      result = work(item);
  };
  if (jobs <= 1) {
    Item item{};
    Result result{};
    Scratch scratch{};
    while (next(item)) {
      work_into(item, result, scratch);
      if (!hand_on(result)) return;
    }
    return;
  }
  // Items go out in chunks, so that a run over many small drawings does not
  // pay a hand-over between threads for each: a chunk holds as many items
  // as take about kChunkTime to work on, by the mean so far (one at the
  // start, and always one for drawings that take longer).
  //
  // No thread has a part of its own, and no lock is shared by all the
  // steps. A thread takes the next chunk the walk has put out (a counter
  // it moves on); when there is none, it walks if no other thread is
  // walking, putting out chunks while the window has room (each as it is
  // filled, for the others to take at once); it works on its chunk, then
  // hands on what is done at the front, one thread at a time, by a flag
  // that a thread takes only if it is free (one that finds it taken leaves
  // its chunk to the holder, who looks again before it lets go). A thread
  // waits only when no chunk is out and it cannot walk (another walks, or
  // the window is full behind a front not done), and is woken by a change
  // (a chunk put out, the front moved on, the end): one thread for a
  // chunk, so that fifteen do not wake to find one thing to do. No thread
  // waits on another that holds a lock while the other waits for a
  // processor: one lock taken by every step cost more than the work of
  // small drawings on fifteen cores (a fifth of the processor time in its
  // futex calls) and, on a loaded machine, held every thread up behind one
  // that was not running.
  struct Slot {
    std::vector<Item> items;      // the first `count` are the chunk's
    std::vector<Result> results;  // as many, once done
    std::size_t count = 0;
    // The chunk's number plus one once its results are in: the slot is
    // reused for chunk number + window, so a stale value never matches.
    std::atomic<std::size_t> done{0};
  };
  const std::size_t window = kChunksPerJob * static_cast<std::size_t>(jobs);
  std::vector<Slot> slots(window);     // chunk n in slots[n % window]
  std::atomic<std::size_t> walked{0};  // chunks put out by the walk
  std::atomic<std::size_t> taken{0};   // chunks taken to work on
  std::atomic<std::size_t> handed{0};  // chunks handed on, all before it
  std::atomic<bool> more{true};        // the walk has items left
  // The walk and the handing on, each one thread's at a time: flags taken
  // only when free, so that no thread waits for one.
  std::atomic<bool> walking{false}, handing{false};
  std::atomic<bool> stopping{false}, idle_due{false};
  // Changes a waiting thread waits for: their count, and the sleepers.
  std::atomic<std::uint64_t> changes{0};
  std::mutex sleep_mutex;
  std::condition_variable woken;
  std::atomic<unsigned> sleepers{0};
  std::atomic<std::uint64_t> worked_items{0}, worked_nanoseconds{0};

  const auto chunk_size = [&] {
    const std::uint64_t items = worked_items;
    if (items == 0) return std::size_t(1);
    const std::uint64_t mean = worked_nanoseconds / items + 1;
    const std::uint64_t fitting = static_cast<std::uint64_t>(kChunkTime.count()) / mean;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(fitting, 1, kMaxChunk));
  };
  // A change: one sleeper woken (what it cannot use it passes on by
  // changing the state itself), or all of them.
  const auto changed = [&](bool everyone) {
    ++changes;
    if (sleepers.load() == 0) return;
    { const std::lock_guard<std::mutex> lock(sleep_mutex); }
    if (everyone)
      woken.notify_all();
    else
      woken.notify_one();
  };
  // Sleeps until there was a change since `seen` (the count read before
  // the state was looked at, so that no change in between is missed).
  const auto sleep_after = [&](std::uint64_t seen) {
    ++sleepers;
    {
      std::unique_lock<std::mutex> lock(sleep_mutex);
      woken.wait(lock, [&] { return changes.load() != seen; });
    }
    --sleepers;
  };

  // Hands on the chunks at the front that are done, in order, if no other
  // thread is doing so; with `idle_now`, what was handed on may then go out
  // (the thread is about to wait, or to leave). A thread that finds the
  // flag taken leaves the work to its holder, who looks at the front again
  // after letting the flag go (every flag and `done` access is
  // sequentially consistent, so one of the two sees the other's chunk).
  const auto hand_on_front = [&](bool idle_now) {
    for (;;) {
      if (stopping.load() || handing.exchange(true)) return;
      std::size_t front = handed.load();
      bool moved = false;
      while (!stopping.load() && slots[front % window].done.load() == front + 1) {
        Slot& slot = slots[front % window];
        for (std::size_t i = 0; i < slot.count; ++i) {
          if (!hand_on(slot.results[i])) {
            stopping.store(true);
            break;
          }
        }
        if (stopping.load()) break;
        // What the chunk holds stays for the thread that fills the slot
        // next, to use again.
        handed.store(++front);
        moved = true;
      }
      if (moved) idle_due.store(true);
      if (idle_now && !stopping.load() && idle_due.exchange(false)) idle();
      handing.store(false);
      if (stopping.load()) {
        changed(/*everyone=*/true);
        return;
      }
      if (moved) changed(/*everyone=*/false);  // room in the window
      if (slots[front % window].done.load() != front + 1) return;
    }
  };

  // Puts out chunks while the window has room and the walk has items; the
  // caller has the walk's flag.
  //
  // The slot's items and results are used again in place, so that what
  // they hold (names, records) keeps its room, and is neither allocated
  // nor freed once per drawing, nor freed on another thread than the one
  // that made it: a free into another thread's heap takes that heap's
  // lock, which the threads fought for.
  const auto walk_ahead = [&] {
    while (more.load() && !stopping.load()) {
      const std::size_t number = walked.load();
      if (number >= handed.load() + window) return;  // the slot is not free yet
      Slot& slot = slots[number % window];
      const std::size_t size = chunk_size();
      if (slot.items.size() < size) slot.items.resize(size);
      slot.count = 0;
      bool walk_on = true;
      while (slot.count < size && (walk_on = next(slot.items[slot.count]))) ++slot.count;
      if (slot.count > 0) {
        walked.store(number + 1);
        changed(/*everyone=*/false);
      }
      if (!walk_on) {
        more.store(false);
        changed(/*everyone=*/true);  // the end: every sleeper may leave
      }
    }
  };

  // The number of the next chunk to work on, or nothing at the end.
  const auto take_chunk = [&]() -> std::optional<std::size_t> {
    for (;;) {
      const std::uint64_t seen = changes.load();
      if (stopping.load()) return std::nullopt;
      const bool walk_on = more.load();
      std::size_t next_taken = taken.load();
      if (next_taken < walked.load()) {
        if (taken.compare_exchange_weak(next_taken, next_taken + 1)) return next_taken;
        continue;
      }
      if (!walk_on) return std::nullopt;
      if (!walking.exchange(true)) {
        walk_ahead();
        walking.store(false);
        if (taken.load() < walked.load() || !more.load()) continue;
      }
      // Nothing out, and no walk to do: what was handed on may go out
      // before the thread sleeps.
      hand_on_front(/*idle_now=*/true);
      sleep_after(seen);
    }
  };

  const auto take_turns = [&] {
    Scratch scratch{};
    while (const std::optional<std::size_t> number = take_chunk()) {
      Slot& slot = slots[*number % window];
      const auto started = std::chrono::steady_clock::now();
      if (slot.results.size() < slot.count) slot.results.resize(slot.count);
      for (std::size_t i = 0; i < slot.count; ++i) work_into(slot.items[i], slot.results[i], scratch);
      const auto spent = std::chrono::steady_clock::now() - started;
      worked_nanoseconds += static_cast<std::uint64_t>(std::chrono::nanoseconds(spent).count());
      worked_items += slot.count;
      slot.done.store(*number + 1);
      hand_on_front(/*idle_now=*/false);
    }
    // Nothing more to take: what was handed on may go out.
    hand_on_front(/*idle_now=*/true);
  };
  std::vector<std::thread> workers;
  workers.reserve(jobs - 1);
  for (unsigned i = 1; i < jobs; ++i) workers.emplace_back(take_turns);
  take_turns();
  for (std::thread& t : workers) t.join();
}

}  // namespace karvel::batch
