#pragma once

// Jobs run side by side in lanes, each writing rows into a piece of the
// sink, and the pieces taken in the order the jobs were given: the output
// is the same for any number of lanes. Not installed.
//
// The pieces are taken by the lane that finds the oldest job done, not by
// the thread that gives the jobs: that thread reads the text, and the
// output, several times its bytes, is written meanwhile.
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
  // A job's work, in a lane, and what follows it in order before its piece
  // is taken: `after` gets the job's error (null for none) and may throw
  // one of its own in its place. Both run on any of the threads, `after`
  // and the sink's take() on one at a time.
  using Work = std::function<void(RowPiece&)>;
  using After = std::function<void(std::exception_ptr)>;

  // Up to `lanes` threads, started when a second job comes; with one lane,
  // or one job alone, every job runs on the caller's thread.
  OrderedLanes(RowSink& sink, unsigned lanes);
  ~OrderedLanes();
  OrderedLanes(const OrderedLanes&) = delete;
  OrderedLanes& operator=(const OrderedLanes&) = delete;

  // Hands a job to the lanes, once fewer than twice as many as there are
  // lanes are waiting to be taken. Throws the first error taken so far:
  // what `after` or the sink threw.
  void run(Work work, After after);
  // Takes every job given so far, in order, and then runs one on this
  // thread: for a record counted as it is read.
  void run_here(const Work& work, const After& after);
  // Waits for every job to be taken; throws as run() does.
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
  void start_lanes();
  // Runs a job on this thread and takes it.
  void run_now(Job& job);
  // With the lock held: takes the oldest jobs while they are done, unless
  // another thread is at it; the lock is let go while each is taken.
  void take_done(std::unique_lock<std::mutex>& lock);
  void settle(Job& job);
  void rethrow_failure();
  std::unique_ptr<RowPiece> spare_piece();

  RowSink& sink_;
  unsigned lanes_;
  std::mutex mutex_;
  std::condition_variable work_given_;
  std::condition_variable work_taken_;
  std::deque<std::shared_ptr<Job>> jobs_;     // given and not taken, in order
  std::deque<std::shared_ptr<Job>> waiting_;  // not begun
  std::vector<std::unique_ptr<RowPiece>> spare_;
  std::shared_ptr<Job> first_;  // the first job, until a second comes
  bool taking_ = false;         // a thread takes the oldest jobs
  bool stopping_ = false;
  std::exception_ptr failure_;  // the first error taken: no more are
  std::vector<std::jthread> threads_;
};

}  // namespace raa::detail
