#include "kmers/ordered_lanes.hpp"

#include <utility>

namespace raa::detail {

OrderedLanes::OrderedLanes(RowSink& sink, unsigned lanes)
    : sink_(sink), lanes_(lanes == 0 ? 1 : lanes) {}

OrderedLanes::~OrderedLanes() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  work_given_.notify_all();
  // The threads finish the job or the piece they hold and end; jthread
  // joins them.
}

void OrderedLanes::start_lanes() {
  for (unsigned i = 0; i < lanes_; ++i) {
    threads_.emplace_back([this] { lane(); });
  }
}

void OrderedLanes::lane() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_given_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    const std::shared_ptr<Job> job = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    try {
      job->work(*job->piece);
    } catch (...) {
      job->error = std::current_exception();
    }
    lock.lock();
    job->done = true;
    take_done(lock);
  }
}

void OrderedLanes::take_done(std::unique_lock<std::mutex>& lock) {
  // A job done while another thread takes is taken by that one, which
  // looks at the oldest again, under the lock, before it stops.
  if (taking_) return;
  taking_ = true;
  while (!stopping_ && !failure_ && !jobs_.empty() && jobs_.front()->done) {
    // The job stays in jobs_ until its piece is in the sink: finish()
    // returns only then.
    const std::shared_ptr<Job> job = jobs_.front();
    lock.unlock();
    std::exception_ptr error;
    try {
      settle(*job);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    jobs_.pop_front();
    if (error) {
      failure_ = error;
      waiting_.clear();
    } else {
      spare_.push_back(std::move(job->piece));
    }
    work_taken_.notify_all();
  }
  taking_ = false;
}

std::unique_ptr<RowPiece> OrderedLanes::spare_piece() {
  {
    const std::lock_guard lock(mutex_);
    if (!spare_.empty()) {
      auto piece = std::move(spare_.back());
      spare_.pop_back();
      return piece;
    }
  }
  return sink_.piece();
}

void OrderedLanes::settle(Job& job) {
  // `after` may throw: the piece is then dropped with the rest.
  job.after(job.error);
  sink_.take(*job.piece);
}

void OrderedLanes::rethrow_failure() {
  if (failure_) std::rethrow_exception(failure_);
}

void OrderedLanes::run(Work work, After after) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->after = std::move(after);
  job->piece = spare_piece();
  if (lanes_ == 1) return run_now(*job);
  // The first job waits for a second before any thread starts: a text of
  // one part is counted on this thread, as with one lane.
  if (threads_.empty() && !first_) {
    first_ = std::move(job);
    return;
  }
  if (threads_.empty()) start_lanes();
  {
    std::unique_lock lock(mutex_);
    if (first_) {
      jobs_.push_back(first_);
      waiting_.push_back(std::move(first_));
    }
    work_taken_.wait(lock, [this] {
      return failure_ || jobs_.size() < 2 * static_cast<std::size_t>(lanes_);
    });
    rethrow_failure();
    jobs_.push_back(job);
    waiting_.push_back(std::move(job));
  }
  work_given_.notify_all();
}

void OrderedLanes::run_now(Job& job) {
  try {
    job.work(*job.piece);
  } catch (...) {
    job.error = std::current_exception();
  }
  settle(job);
  const std::lock_guard lock(mutex_);
  spare_.push_back(std::move(job.piece));
}

void OrderedLanes::run_here(const Work& work, const After& after) {
  finish();
  Job job{work, after, spare_piece(), nullptr, false};
  run_now(job);
}

void OrderedLanes::finish() {
  if (first_) {
    // No thread has started: the one job runs here.
    const std::shared_ptr<Job> job = std::move(first_);
    return run_now(*job);
  }
  std::unique_lock lock(mutex_);
  work_taken_.wait(lock, [this] { return failure_ || jobs_.empty(); });
  rethrow_failure();
}

}  // namespace raa::detail
