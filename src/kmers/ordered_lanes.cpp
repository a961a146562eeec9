#include "kmers/ordered_lanes.hpp"

#include <utility>

namespace raa::detail {

OrderedLanes::OrderedLanes(RowSink& sink, unsigned lanes)
    : sink_(sink), lanes_(lanes == 0 ? 1 : lanes) {
  if (lanes_ > 1) {
    for (unsigned i = 0; i < lanes_; ++i)
      threads_.emplace_back([this] { lane(); });
  }
}

OrderedLanes::~OrderedLanes() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  work_given_.notify_all();
  // The threads finish the job they hold and end; jthread joins them.
}

std::unique_ptr<RowPiece> OrderedLanes::spare_piece() {
  if (spare_.empty()) return sink_.piece();
  auto piece = std::move(spare_.back());
  spare_.pop_back();
  return piece;
}

void OrderedLanes::lane() {
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::unique_lock lock(mutex_);
      work_given_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
    std::exception_ptr error;
    try {
      job->work(*job->piece);
    } catch (...) {
      error = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      job->error = error;
      job->done = true;
    }
    work_done_.notify_all();
  }
}

void OrderedLanes::settle(Job& job) {
  // `after` may throw: the piece is then dropped with the rest.
  job.after(job.error);
  sink_.take(*job.piece);
  spare_.push_back(std::move(job.piece));
}

void OrderedLanes::take_oldest() {
  std::shared_ptr<Job> job;
  {
    std::unique_lock lock(mutex_);
    work_done_.wait(lock, [this] { return jobs_.front()->done; });
    job = std::move(jobs_.front());
    jobs_.pop_front();
  }
  settle(*job);
}

void OrderedLanes::run(Work work, After after) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->after = std::move(after);
  job->piece = spare_piece();
  // The first job waits for a second before any thread starts: a text of
  // one part is counted on this thread, as with one lane.
  if (lanes_ == 1 || (threads_.empty() && !first_)) {
    if (lanes_ == 1) {
      run_now(*job);
    } else {
      first_ = std::move(job);
    }
    return;
  }
  if (threads_.empty()) {
    for (unsigned i = 0; i < lanes_; ++i) {
      threads_.emplace_back([this] { lane(); });
    }
    hand_over(std::move(first_));
  }
  while (jobs_.size() >= 2 * static_cast<std::size_t>(lanes_)) take_oldest();
  hand_over(std::move(job));
}

void OrderedLanes::hand_over(std::shared_ptr<Job> job) {
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(job);
    waiting_.push_back(std::move(job));
  }
  work_given_.notify_one();
}

void OrderedLanes::run_now(Job& job) {
  try {
    job.work(*job.piece);
  } catch (...) {
    job.error = std::current_exception();
  }
  settle(job);
}

void OrderedLanes::run_here(const Work& work, const After& after) {
  finish();
  Job job{work, after, spare_piece(), nullptr, false};
  run_now(job);
}

void OrderedLanes::finish() {
  if (first_) {
    const std::shared_ptr<Job> job = std::move(first_);
    run_now(*job);
  }
  while (!jobs_.empty()) take_oldest();
}

}  // namespace raa::detail
