#pragma once

// Work shared among threads the way the libraries need it: tasks numbered 0
// to count - 1 taken in turn from one counter, the calling thread among the
// workers, so that progress can be told on it. Not installed.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace raa::detail {

// The threads a call runs on: `asked`, or one per core for 0.
unsigned thread_count(unsigned asked);

// The cores this process may run on, as nproc counts them (taskset heeded),
// at least 1: what lanes that share a file's reading are held to.
unsigned cores_here();

// Runs task(0) to task(count - 1) on up to `threads` threads (at least one,
// never more than there are tasks), the calling one among them, which calls
// report() after each of its tasks. Returns once every task is done.
template <class Task, class Report>
void run_tasks(std::size_t count, unsigned threads, const Task& task,
               const Report& report) {
  std::atomic<std::size_t> next{0};
  const auto work = [&](bool caller) {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      task(i);
      if (caller) report();
    }
  };
  const std::size_t workers =
      std::max<std::size_t>(1, std::min<std::size_t>(threads, count));
  std::vector<std::jthread> helpers;
  for (std::size_t t = 1; t < workers; ++t) helpers.emplace_back(work, false);
  work(true);
}

// Items handed to one task by run_in_pieces unless the caller says: for the
// searches' letter sets, enough work to outweigh taking it, few enough that
// the last tasks end together.
inline constexpr std::size_t PIECE = std::size_t{1} << 13;

// Runs task(begin, end) over [0, size) in pieces of `piece` items (the last
// one shorter), on `threads` threads.
template <class Task>
void run_in_pieces(std::size_t size, unsigned threads, const Task& task,
                   std::size_t piece = PIECE) {
  const std::size_t pieces = (size + piece - 1) / piece;
  run_tasks(
      pieces, threads,
      [&](std::size_t i) { task(i * piece, std::min(size, (i + 1) * piece)); },
      [] {});
}

}  // namespace raa::detail
