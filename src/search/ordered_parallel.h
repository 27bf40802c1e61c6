#pragma once
// Work on several threads whose results are taken in order: the asteroids of a search are
// searched at once on all cores, and their events written in the order of the element
// records, byte for byte as one thread writes them.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace tarven {

// The number of worker threads for a request of `requested` (0: one per core).
inline int WorkerCount(int requested) {
  if (requested > 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

// Runs produce(i, worker) for i = 0 .. count - 1 on `workers` threads (worker = 0 ..
// workers - 1) and hands every result to consume(i, result) on the calling thread, in
// the order of i, as soon as it and every result before it are there. With one worker
// all runs on the calling thread, produce and consume taking turns. When consume returns
// false no further item is started, `cancelled` is set (so that produce may stop the
// items in hand early), and the results still to come are dropped. Items are started at
// most a few per worker ahead of the one consumed, so that results do not pile up.
template <typename Result, typename Produce, typename Consume>
void OrderedParallel(int64_t count, int workers, std::atomic<bool>& cancelled, Produce produce, Consume consume) {
  if (workers <= 1) {
    for (int64_t i = 0; i < count; ++i) {
      Result r = produce(i, 0);
      if (!consume(i, r)) {
        cancelled = true;
        return;
      }
    }
    return;
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::map<int64_t, Result> ready;
  int64_t nextToStart = 0, nextToConsume = 0;
  bool stopping = false;
  const int64_t ahead = 4 * static_cast<int64_t>(workers);

  auto work = [&](int worker) {
    for (;;) {
      int64_t i = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopping || nextToStart >= count || nextToStart < nextToConsume + ahead; });
        if (stopping || nextToStart >= count) return;
        i = nextToStart++;
      }
      Result r = produce(i, worker);
      std::lock_guard<std::mutex> lock(mutex);
      ready.emplace(i, std::move(r));
      changed.notify_all();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers));
  for (int w = 0; w < workers; ++w) threads.emplace_back(work, w);

  for (int64_t i = 0; i < count; ++i) {
    Result r;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return ready.count(i) != 0; });
      auto it = ready.find(i);
      r = std::move(it->second);
      ready.erase(it);
    }
    const bool go = consume(i, r);
    {
      std::lock_guard<std::mutex> lock(mutex);
      nextToConsume = i + 1;
      if (!go) {
        stopping = true;
        cancelled = true;
      }
      changed.notify_all();
    }
    if (!go) break;
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace tarven
