#pragma once

// Work shared among threads the way the searches need it: tasks numbered 0 to
// count - 1 taken in turn from one counter, the calling thread among the
// workers, so that progress can be told on it.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace raa::detail {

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

// Sets handed to one task by run_in_pieces: enough work to outweigh taking
// it, few enough that the last tasks end together.
inline constexpr std::size_t PIECE = std::size_t{1} << 13;

// Runs task(begin, end) over [0, size) in pieces of PIECE, on `threads`
// threads.
template <class Task>
void run_in_pieces(std::size_t size, unsigned threads, const Task& task) {
  const std::size_t pieces = (size + PIECE - 1) / PIECE;
  run_tasks(
      pieces, threads,
      [&](std::size_t i) { task(i * PIECE, std::min(size, (i + 1) * PIECE)); },
      [] {});
}

}  // namespace raa::detail
