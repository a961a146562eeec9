#pragma once

// Jobs run side by side in lanes, each writing rows into a piece of the
// sink, and the pieces taken in the order the jobs were given: the output
// is the same for any number of lanes. Not installed.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <raa/kmers/fasta_features.hpp>

namespace raa::detail {

class OrderedLanes {
 public:
  // A job's work, in a lane, and what follows it in order on the caller's
  // thread before its piece is taken: `after` gets the job's error (null
  // for none) and may throw one of its own in its place.
  using Work = std::function<void(RowPiece&)>;
  using After = std::function<void(std::exception_ptr)>;

  // Up to `lanes` threads, started when a second job comes; with one lane,
  // or one job alone, every job runs on the caller's thread.
  OrderedLanes(RowSink& sink, unsigned lanes);
  ~OrderedLanes();
  OrderedLanes(const OrderedLanes&) = delete;
  OrderedLanes& operator=(const OrderedLanes&) = delete;

  // Hands a job to the lanes; first takes the jobs done in order while
  // twice as many as there are lanes are waiting.
  void run(Work work, After after);
  // Takes every job given so far, in order, and then runs one on this
  // thread: for a record counted as it is read.
  void run_here(const Work& work, const After& after);
  // Waits for every job and takes them in order.
  void finish();

 private:
  struct Job {
    Work work;
    After after;
    std::unique_ptr<RowPiece> piece;
    std::exception_ptr error;
    bool done = false;
  };

  void lane();
  void hand_over(std::shared_ptr<Job> job);
  // Runs a job on this thread and takes it.
  void run_now(Job& job);
  // Waits for the oldest job and takes it.
  void take_oldest();
  void settle(Job& job);
  std::unique_ptr<RowPiece> spare_piece();

  RowSink& sink_;
  unsigned lanes_;
  std::mutex mutex_;
  std::condition_variable work_given_;
  std::condition_variable work_done_;
  std::deque<std::shared_ptr<Job>> jobs_;     // given, in order
  std::deque<std::shared_ptr<Job>> waiting_;  // not begun
  std::vector<std::unique_ptr<RowPiece>> spare_;
  std::shared_ptr<Job> first_;  // the first job, until a second comes
  bool stopping_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace raa::detail
