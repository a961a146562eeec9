#pragma once

// The branch and bound that the information and the seeds searches walk,
// over the partitions of the positions into a fixed number of groups; each
// search gives the bound, the walk is the same. In stages:
//   1. The root's children (its first group, the one of position 0), each
//      with its bound, found side by side and sorted, the most promising
//      first: the first tasks of the threads.
//   2. A Walker per thread takes a task and walks its subtree depth first,
//      one level of children at a time; while another thread waits, it
//      hands the children left at its shallowest level (the largest
//      subtrees) to it.
//   3. SearchState holds what the threads share: the best value found, the
//      partitions that could equal it, the tasks waiting, the progress.
//
// Every partition is reached by one path, each node's next group being the
// one of its first free position; a node is dropped only when its bound,
// which no partition below it exceeds, is below the best value found less
// the search's slack, so every partition that could be the best is kept.
//
// A space for walk() provides:
//   using Node = ...;     a node below the fixed groups, with `Set free`
//   std::size_t positions() const;
//   double slack() const; what the rounding of the search's sums may hide
//   double root_bound(Set group, std::size_t groups, double threshold) const;
//       the bound of the root's child that fixes `group`, in a search for
//       `groups` groups, as far as needed to see it below `threshold`; NONE
//       when no partition below it counts
//   Node child(const Node& node, const Groups& fixed, Set group) const;
//   void children(const Node& node, const Groups& fixed, std::size_t more,
//                 double threshold, std::vector<Child<Node>>& out) const;
//       appends the children (each fixing a group that holds the node's
//       first free position) whose bound is at least `threshold` and above
//       NONE, for a node that must make `more` groups, 2 or more
//   Leaf leaf(const Node& node, const Groups& fixed) const;
//       the value of the partition of the fixed groups and node.free (NONE
//       when it does not count), and whether it surely counts: one that
//       only may (too near a limit for the search's sums to tell) is kept
//       but raises no threshold

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "base/tasks.hpp"
#include "search/positions.hpp"
#include "search/subset_program.hpp"

namespace raa::detail {

// The fixed groups of a node, in the order they were fixed.
using Groups = std::vector<Set>;

// A partition whose value could equal the best.
struct Candidate {
  Groups groups;
  double value;
};

// What one walk gives: the partitions kept, the best value found (NONE for
// none) and the nodes visited.
struct Kept {
  std::vector<Candidate> candidates;
  double best = NONE;
  std::uint64_t nodes = 0;
};

// What a whole partition is worth to the walk.
struct Leaf {
  double value = NONE;
  bool sure = true;
};

// A child of a node: its next group, its bound, and its node.
template <class Node>
struct Child {
  Set set;
  double bound;
  Node node;
};

// The most promising first; equal bounds by their sets, so that the order
// of a level does not depend on the order the children were found in.
template <class Node>
void sort_children(std::vector<Child<Node>>& children) {
  std::sort(children.begin(), children.end(),
            [](const Child<Node>& a, const Child<Node>& b) {
              return a.bound > b.bound || (a.bound == b.bound && a.set < b.set);
            });
}

// A subtree left for any thread to take: its node, its bound, and the share
// of the whole walk it stands for, for the progress.
template <class Node>
struct Task {
  Groups groups;
  Node node;
  double bound;
  double weight;
};

template <class Space>
class SearchState {
 public:
  using Node = typename Space::Node;

  SearchState(const Space& space, double first, unsigned threads)
      : space_(space), best_(first), threads_(threads) {}

  double threshold() const {
    return best_.load(std::memory_order_relaxed) - space_.slack();
  }
  double best() const { return best_.load(); }

  void offer(Leaf leaf, const Groups& groups) {
    const double value = leaf.value;
    double seen = best_.load(std::memory_order_relaxed);
    while (leaf.sure && value > seen &&
           !best_.compare_exchange_weak(seen, value)) {
    }
    if (value < threshold()) return;
    const std::lock_guard lock(kept_mutex_);
    kept_.push_back({groups, value});
  }

  // The partitions within the slack of the best, once the walk is over.
  std::vector<Candidate> kept() const {
    std::vector<Candidate> kept;
    for (const Candidate& c : kept_) {
      if (c.value >= threshold()) kept.push_back(c);
    }
    return kept;
  }

  // The root's children, the most promising first: each the first group
  // of a task, the task's weight 1 / their number.
  void set_roots(Node root, std::vector<std::pair<Set, double>> roots) {
    root_ = std::move(root);
    roots_ = std::move(roots);
    root_weight_ = 1.0 / static_cast<double>(roots_.size());
  }

  // True while a thread waits for work: a walker then hands out subtrees.
  bool hungry() const { return waiting_.load(std::memory_order_relaxed) > 0; }

  // Tasks handed out together, under one lock and one wake-up.
  void push(std::vector<Task<Node>>& tasks) {
    {
      const std::lock_guard lock(tasks_mutex_);
      for (Task<Node>& task : tasks) tasks_.push_back(std::move(task));
    }
    tasks.clear();
    ready_.notify_all();
  }

  // The next subtree, or none once every thread waits and none is left.
  std::optional<Task<Node>> pop() {
    const std::size_t root = next_root_.fetch_add(1);
    if (root < roots_.size()) {
      const auto [set, bound] = roots_[root];
      return Task<Node>{
          {set}, space_.child(root_, {}, set), bound, root_weight_};
    }
    std::unique_lock lock(tasks_mutex_);
    ++waiting_;
    ready_.wait(lock, [&] { return !tasks_.empty() || waiting_ == threads_; });
    if (tasks_.empty()) {
      ready_.notify_all();
      return std::nullopt;
    }
    --waiting_;
    Task<Node> task = std::move(tasks_.back());
    tasks_.pop_back();
    return task;
  }

  void finish(double weight) { done_.fetch_add(weight); }
  double done() const { return done_.load(); }

 private:
  const Space& space_;
  std::atomic<double> best_;
  unsigned threads_;
  std::mutex kept_mutex_;
  std::vector<Candidate> kept_;
  Node root_{};
  std::vector<std::pair<Set, double>> roots_;
  double root_weight_ = 0;
  std::atomic<std::size_t> next_root_{0};
  std::mutex tasks_mutex_;
  std::condition_variable ready_;
  std::vector<Task<Node>> tasks_;
  std::atomic<unsigned> waiting_{0};
  std::atomic<double> done_{0};
};

// The branch and bound below the nodes a thread takes. The calling thread
// reports the progress now and then.
template <class Space>
class Walker {
 public:
  using Node = typename Space::Node;

  Walker(const Space& space, std::size_t target, SearchState<Space>& state,
         const std::function<void()>* report_progress)
      : space_(space),
        target_(target),
        state_(state),
        report_progress_(report_progress) {}

  std::uint64_t nodes() const { return nodes_; }

  // The subtree of a task, depth first, one level of children at a time.
  // While another thread waits, the children left at the shallowest level,
  // the largest subtrees, go to it.
  void run(Task<Node> task) {
    if (task.bound < state_.threshold()) {
      finish(task.weight);
      return;
    }
    groups_ = std::move(task.groups);
    base_ = groups_.size();
    enter(task.node, task.weight);
    while (!levels_.empty()) {
      const std::size_t depth = levels_.size() - 1;
      if (has_next(levels_[depth]) && state_.hungry()) give_away();
      Level& level = levels_[depth];
      if (has_next(level)) {
        const Child<Node>& child = level.children[level.next++];
        groups_.push_back(child.set);
        if (!enter(child.node, level.share)) groups_.pop_back();
        continue;
      }
      finish(level.share *
             static_cast<double>(level.children.size() - level.next));
      levels_.pop_back();
      if (depth > 0) groups_.pop_back();
    }
    state_.finish(done_);
    done_ = 0;
  }

 private:
  // Nodes between two progress reports of the calling thread.
  static constexpr std::uint64_t REPORT_EVERY = 1 << 14;

  struct Level {
    std::vector<Child<Node>> children;
    std::size_t next = 0;
    double share = 0;  // of the progress, for each child
  };

  bool has_next(const Level& level) const {
    return level.next < level.children.size() &&
           level.children[level.next].bound >= state_.threshold();
  }

  // Visits a node whose groups are groups_: a whole partition is offered,
  // else its children make a level. False when no level was made.
  bool enter(const Node& node, double weight) {
    if (++nodes_ % REPORT_EVERY == 0) {
      state_.finish(done_);
      done_ = 0;
      if (report_progress_ != nullptr) (*report_progress_)();
    }
    const std::size_t more = target_ - groups_.size();
    if (more == 1) {
      const Leaf leaf = space_.leaf(node, groups_);
      if (leaf.value != NONE) {
        groups_.push_back(node.free);
        state_.offer(leaf, groups_);
        groups_.pop_back();
      }
      finish(weight);
      return false;
    }
    std::vector<Child<Node>> children;
    space_.children(node, groups_, more, state_.threshold(), children);
    if (children.empty()) {
      finish(weight);
      return false;
    }
    sort_children(children);
    const double share = weight / static_cast<double>(children.size());
    levels_.push_back({std::move(children), 0, share});
    return true;
  }

  void give_away() {
    for (std::size_t depth = 0; depth < levels_.size(); ++depth) {
      Level& level = levels_[depth];
      if (!has_next(level)) continue;
      for (std::size_t c = level.children.size(); c-- > level.next;) {
        const Child<Node>& child = level.children[c];
        Groups given(
            groups_.begin(),
            groups_.begin() + static_cast<std::ptrdiff_t>(base_ + depth));
        given.push_back(child.set);
        handed_.push_back(
            {std::move(given), child.node, child.bound, level.share});
      }
      level.next = level.children.size();
      state_.push(handed_);
      return;
    }
  }

  // The progress of the walker's own nodes, told to the state now and then
  // rather than at every leaf, for the threads not to queue on one number.
  void finish(double weight) { done_ += weight; }

  const Space& space_;
  std::size_t target_;
  SearchState<Space>& state_;
  const std::function<void()>* report_progress_;
  Groups groups_;
  std::size_t base_ = 0;
  std::vector<Level> levels_;
  std::vector<Task<Node>> handed_;
  std::uint64_t nodes_ = 0;
  double done_ = 0;
};

// The partitions of the positions into `target` groups that could have the
// best value, starting from `first`, the value of one known partition (NONE
// for none). The children of the root, found side by side, are the first
// tasks; walkers hand subtrees to threads that have none. `progress` is
// called on the calling thread with the fraction done.
template <class Space>
Kept walk(const Space& space, typename Space::Node root, std::size_t target,
          double first, unsigned threads,
          const std::function<void(double)>& progress) {
  using Node = typename Space::Node;
  SearchState<Space> state(space, first, threads);
  Kept result;
  result.nodes = 1;
  if (target == 1) {
    const Leaf leaf = space.leaf(root, {});
    if (leaf.value != NONE) state.offer(leaf, {root.free});
  } else {
    const Set top = Set{1} << (space.positions() - 1);
    const Set rest = root.free ^ top;
    std::vector<std::pair<Set, double>> roots;
    std::mutex merging;
    const double threshold = state.threshold();
    run_in_pieces(std::size_t{rest} + 1, threads,
                  [&](std::size_t begin, std::size_t end) {
                    std::vector<std::pair<Set, double>> piece;
                    for (std::size_t x = begin; x < end; ++x) {
                      if ((x & rest) != x) continue;
                      const Set set = top | static_cast<Set>(x);
                      const double bound =
                          space.root_bound(set, target, threshold);
                      if (bound != NONE && bound >= threshold) {
                        piece.emplace_back(set, bound);
                      }
                    }
                    const std::lock_guard lock(merging);
                    roots.insert(roots.end(), piece.begin(), piece.end());
                  });
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
      return a.second > b.second || (a.second == b.second && a.first < b.first);
    });
    if (!roots.empty()) {
      state.set_roots(root, std::move(roots));
      std::atomic<std::uint64_t> nodes{0};
      const std::function<void()> report = [&] {
        if (progress) progress(std::min(1.0, state.done()));
      };
      const auto caller = std::this_thread::get_id();
      run_tasks(
          threads, threads,
          [&](std::size_t) {
            Walker<Space> walker(
                space, target, state,
                std::this_thread::get_id() == caller ? &report : nullptr);
            while (std::optional<Task<Node>> task = state.pop()) {
              walker.run(std::move(*task));
            }
            nodes += walker.nodes();
          },
          [] {});
      report();
      result.nodes += nodes.load();
    }
  }
  result.candidates = state.kept();
  result.best = state.best();
  return result;
}

// The partitions into k subsets that the walks for the numbers of groups k
// allows kept, those within `slack` of the best of them, as sets of
// letters with the unplaced letters placed by the tie rule; and the nodes
// the walks visited. With no positions, the unplaced letters alone.
struct Completed {
  std::vector<std::vector<LetterSet>> partitions;
  std::uint64_t nodes = 0;
};

inline Completed completed(const Positions& positions,
                           const std::vector<const Kept*>& walks, double slack,
                           std::size_t k) {
  Completed result;
  if (positions.n == 0) {
    if (auto placed = place_unplaced(positions, {}, k)) {
      result.partitions.push_back(*placed);
    }
    return result;
  }
  double best = NONE;
  for (const Kept* kept : walks) {
    best = std::max(best, kept->best);
    result.nodes += kept->nodes;
  }
  for (const Kept* kept : walks) {
    for (const Candidate& c : kept->candidates) {
      if (c.value < best - slack) continue;
      std::vector<LetterSet> groups;
      for (const Set g : c.groups) groups.push_back(positions.letters_of(g));
      if (auto placed = place_unplaced(positions, groups, k)) {
        result.partitions.push_back(*placed);
      }
    }
  }
  return result;
}

}  // namespace raa::detail
