// The exact search under the information, in stages:
//   1. Problem: the tables checked, the letters that weigh anything put in
//      positions (AA order), the letters of no weight set aside.
//   2. bound_tables: R and C, the row and column terms of every set of
//      positions, and their best sums over partitions into j subsets for
//      every set without the first position (the subset program).
//   3. For every number of subsets j of the weighted letters that some k
//      asked for needs: a first partition from the greedy merge and a local
//      search, then the branch and bound (Walker): the root's children are
//      the first tasks of the threads, and a walker hands the children left
//      at its shallowest level to a thread that has none. It keeps every
//      partition whose value could equal the best.
//   4. For every k: the partitions kept for the j that k allows, each with
//      the letters of no weight placed by the tie rule (extend), valued by
//      information; the best, ties by the rule.
// Why the bound holds is told in information_search.hpp.

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <raa/partitions/evaluation.hpp>
#include <raa/search/information_search.hpp>

#include "search/information_search_detail.hpp"
#include "search/search_detail.hpp"
#include "search/share.hpp"
#include "search/subset_program.hpp"

namespace raa {

InformationTablesError::InformationTablesError(const std::string& reason)
    : Error("the information search " + reason) {}

namespace detail {
namespace {

inline double phi(double f, double b) {
  return f > 0 && b > 0 ? f * std::log(f / b) : 0.0;
}

// The shortest decimal that reads back as `value`.
std::string decimal(double value) {
  std::array<char, 32> text;
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), end.ptr);
}

std::string pair_name(std::size_t i, std::size_t j) {
  return std::string{AA[i], ',', AA[j]};
}

void check_tables(std::size_t letters,
                  const std::array<double, PAIR_COUNT>& f_table,
                  const std::array<double, PAIR_COUNT>& b_table) {
  for (std::size_t i = 0; i < letters; ++i) {
    for (std::size_t j = 0; j < letters; ++j) {
      const double f = f_table[pair_index(i, j)];
      const double b = b_table[pair_index(i, j)];
      const std::string pair = pair_name(i, j);
      if (!std::isfinite(f) || f < 0 || !std::isfinite(b) || b < 0) {
        throw InformationTablesError(
            "needs finite entries, not below 0, not f(" + pair +
            ") = " + decimal(f) + " with b(" + pair + ") = " + decimal(b));
      }
      if (f > 0 && b == 0) {
        throw InformationTablesError(
            "needs a background above 0 wherever the joint frequency is, not "
            "f(" +
            pair + ") = " + decimal(f) + " with b(" + pair + ") = 0");
      }
    }
  }
  for (std::size_t i = 0; i < letters; ++i) {
    bool joint = false;
    bool background = false;
    for (std::size_t j = 0; j < letters; ++j) {
      joint |= f_table[pair_index(i, j)] > 0 || f_table[pair_index(j, i)] > 0;
      background |=
          b_table[pair_index(i, j)] > 0 || b_table[pair_index(j, i)] > 0;
    }
    if (!joint && background) {
      throw InformationTablesError(
          "needs a background of 0 for a letter whose joint frequencies are "
          "all 0, as for " +
          std::string(1, AA[i]));
    }
  }
}

// The weighted letters in positions 0 to n - 1, in AA order; sets of
// positions as the subset program has them, position p at bit n - 1 - p.
struct Problem {
  std::size_t letters = 0;
  std::size_t n = 0;
  std::array<std::size_t, AA_COUNT> aa{};  // position -> letter
  std::uint32_t weightless = 0;            // letters, bit i for AA[i]
  std::array<double, PAIR_COUNT> f{};      // pair_index(p, q) of positions
  std::array<double, PAIR_COUNT> b{};
  bool symmetric = true;
  double slack = 0;
  // R and C of every set (see information_search.hpp), and their best sums
  // over partitions of the sets without position 0; C only when the tables
  // are not symmetric, as it equals R otherwise.
  std::vector<double> row_terms;
  std::vector<double> col_terms;
  std::unique_ptr<Levels[]> row_best;
  std::unique_ptr<Levels[]> col_best;

  Set bit(std::size_t p) const { return Set{1} << (n - 1 - p); }
  std::size_t position(Set single) const {
    return n - 1 - static_cast<std::size_t>(std::countr_zero(single));
  }
  std::uint32_t letters_of(Set set) const {
    std::uint32_t bits = 0;
    for (; set != 0; set &= set - 1) {
      bits |= std::uint32_t{1} << aa[position(set & (~set + 1))];
    }
    return bits;
  }
  Set set_of(std::uint32_t letter_bits) const {
    Set set = 0;
    for (std::size_t p = 0; p < n; ++p) {
      if ((letter_bits >> aa[p] & 1) != 0) set |= bit(p);
    }
    return set;
  }
};

Problem problem_of(std::size_t letters,
                   const std::array<double, PAIR_COUNT>& f_table,
                   const std::array<double, PAIR_COUNT>& b_table) {
  if (letters == 0 || letters > AA_COUNT) {
    throw std::out_of_range("information search: 1 to 20 letters");
  }
  check_tables(letters, f_table, b_table);
  Problem p;
  p.letters = letters;
  for (std::size_t i = 0; i < letters; ++i) {
    bool weighs = false;
    for (std::size_t j = 0; j < letters; ++j) {
      weighs |= f_table[pair_index(i, j)] > 0 || f_table[pair_index(j, i)] > 0;
    }
    if (weighs) {
      p.aa[p.n++] = i;
    } else {
      p.weightless |= std::uint32_t{1} << i;
    }
  }
  double total = 0;
  double widest = 0;  // the largest |ln(f / b)| of an entry
  for (std::size_t x = 0; x < p.n; ++x) {
    for (std::size_t y = 0; y < p.n; ++y) {
      const double f = f_table[pair_index(p.aa[x], p.aa[y])];
      const double b = b_table[pair_index(p.aa[x], p.aa[y])];
      p.f[pair_index(x, y)] = f;
      p.b[pair_index(x, y)] = b;
      total += f;
      if (f > 0) widest = std::max(widest, std::abs(std::log(f / b)));
      p.symmetric &= f == f_table[pair_index(p.aa[y], p.aa[x])] &&
                     b == b_table[pair_index(p.aa[y], p.aa[x])];
    }
  }
  // Every cell of every partition has a ratio between those of its entries,
  // so no term exceeds its share of total * widest; each sum the search
  // makes is off by a few hundred roundings of such terms at most, far
  // below this.
  p.slack = 1e-9 * total * (1 + widest);
  return p;
}

// The sums of a set's rows and columns against every position: rf[v] is the
// joint frequency of the set's letters with v, cf[v] of v with them.
struct Sums {
  std::array<double, AA_COUNT> rf{};
  std::array<double, AA_COUNT> rb{};
  std::array<double, AA_COUNT> cf{};
  std::array<double, AA_COUNT> cb{};

  void add(const Problem& p, std::size_t u) {
    for (std::size_t v = 0; v < p.n; ++v) {
      rf[v] += p.f[pair_index(u, v)];
      rb[v] += p.b[pair_index(u, v)];
      cf[v] += p.f[pair_index(v, u)];
      cb[v] += p.b[pair_index(v, u)];
    }
  }
};

Sums sums_of(const Problem& p, Set set) {
  Sums sums;
  for (; set != 0; set &= set - 1) sums.add(p, p.position(set & (~set + 1)));
  return sums;
}

// phi of the cell set x set.
double inner_term(const Problem& p, Set set, const Sums& sums) {
  double f = 0;
  double b = 0;
  for (; set != 0; set &= set - 1) {
    const std::size_t v = p.position(set & (~set + 1));
    f += sums.rf[v];
    b += sums.rb[v];
  }
  return phi(f, b);
}

// R and C of every set: the sets of one pattern of the top bits to a task,
// each set reached from a smaller one by adding one position below the
// lowest it holds, with the sums of each depth kept on a stack.
void fill_terms(Problem& p, unsigned threads) {
  const std::size_t count = std::size_t{1} << p.n;
  p.row_terms.assign(count, 0.0);
  if (!p.symmetric) p.col_terms.assign(count, 0.0);
  const std::size_t high = std::min<std::size_t>(p.n, 8);
  const std::size_t low = p.n - high;
  share(
      std::size_t{1} << high, threads,
      [&](std::size_t pattern) {
        std::vector<Sums> stack(low + 1);
        const auto visit = [&](auto& self, Set set, std::size_t below,
                               std::size_t depth) -> void {
          const Sums& sums = stack[depth];
          const double inner = inner_term(p, set, sums);
          double row = inner;
          double col = inner;
          for (std::size_t v = 0; v < p.n; ++v) {
            if ((set & p.bit(v)) != 0) continue;
            row += phi(sums.rf[v], sums.rb[v]);
            col += phi(sums.cf[v], sums.cb[v]);
          }
          p.row_terms[set] = row;
          if (!p.symmetric) p.col_terms[set] = col;
          for (std::size_t b = below; b-- > 0;) {
            stack[depth + 1] = sums;
            stack[depth + 1].add(p, p.n - 1 - b);
            self(self, set | Set{1} << b, b, depth + 1);
          }
        };
        const auto start = static_cast<Set>(pattern << low);
        stack[0] = sums_of(p, start);
        visit(visit, start, low, 0);
      },
      [] {});
}

void bound_tables(Problem& p, unsigned threads,
                  const std::function<void(double)>& progress) {
  fill_terms(p, threads);
  if (p.symmetric) {
    p.row_best = best_partition_sums(p.n, p.row_terms.data(), threads,
                                     Kernel::automatic, progress);
  } else {
    const auto half = [&](double base) {
      return std::function<void(double)>([&, base](double done) {
        if (progress) progress(base + done / 2);
      });
    };
    p.row_best = best_partition_sums(p.n, p.row_terms.data(), threads,
                                     Kernel::automatic, half(0.0));
    p.col_best = best_partition_sums(p.n, p.col_terms.data(), threads,
                                     Kernel::automatic, half(0.5));
  }
}

// The information of groups of positions, in any order of sums.
double value_of(const Problem& p, const std::vector<int>& label,
                std::size_t groups) {
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
  for (std::size_t x = 0; x < p.n; ++x) {
    for (std::size_t y = 0; y < p.n; ++y) {
      const std::size_t cell = pair_index(static_cast<std::size_t>(label[x]),
                                          static_cast<std::size_t>(label[y]));
      f[cell] += p.f[pair_index(x, y)];
      b[cell] += p.b[pair_index(x, y)];
    }
  }
  double sum = 0;
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::size_t h = 0; h < groups; ++h) {
      sum += phi(f[pair_index(g, h)], b[pair_index(g, h)]);
    }
  }
  return sum;
}

// Moves single letters to other groups while that raises the value.
double improve(const Problem& p, std::vector<int>& label, std::size_t groups) {
  double best = value_of(p, label, groups);
  for (bool moved = true; moved;) {
    moved = false;
    for (std::size_t u = 0; u < p.n; ++u) {
      const int from = label[u];
      if (std::count(label.begin(), label.end(), from) == 1) continue;
      int chosen = from;
      for (std::size_t g = 0; g < groups; ++g) {
        label[u] = static_cast<int>(g);
        const double value = value_of(p, label, groups);
        if (value > best) {
          best = value;
          chosen = static_cast<int>(g);
          moved = true;
        }
      }
      label[u] = chosen;
    }
  }
  return best;
}

// For every j from 1 to n, the value of a good partition into j groups: the
// greedy merge, then the local search.
std::vector<double> first_values(const Problem& p) {
  std::vector<double> values(p.n + 1, NONE);
  std::vector<int> label(p.n);
  for (std::size_t x = 0; x < p.n; ++x) label[x] = static_cast<int>(x);
  for (std::size_t groups = p.n;; --groups) {
    std::vector<int> improved = label;
    values[groups] = improve(p, improved, groups);
    if (groups == 1) break;
    std::vector<int> chosen;
    double chosen_value = NONE;
    for (int g = 0; g < static_cast<int>(groups); ++g) {
      for (int h = g + 1; h < static_cast<int>(groups); ++h) {
        std::vector<int> merged = label;
        for (int& l : merged) {
          if (l == h) l = g;
          if (l > h) --l;
        }
        const double value = value_of(p, merged, groups - 1);
        if (chosen.empty() || value > chosen_value) {
          chosen = merged;
          chosen_value = value;
        }
      }
    }
    label = chosen;
  }
  return values;
}

struct Candidate {
  std::vector<Set> groups;
  double value;
};

// A node below the fixed groups of a walk: its free positions, the phi of
// the cells among fixed groups (`exact`) and, for every free position v,
// the phi of the cells G_i x {v} and {v} x G_i summed over the fixed groups.
struct Frame {
  Set free = 0;
  double exact = 0;
  std::array<double, AA_COUNT> out_row{};
  std::array<double, AA_COUNT> out_col{};
};

// The fixed groups of a node, in the order they were fixed.
using Groups = std::vector<Set>;

// A node's known cells, with the cells between its fixed groups and each
// free letter cut by rows and by columns: the part of its bound that does
// not depend on how the free letters are grouped.
struct KnownPart {
  double row;
  double col;
};

KnownPart known_part(const Problem& p, const Frame& node) {
  KnownPart known{node.exact, node.exact};
  for (Set x = node.free; x != 0; x &= x - 1) {
    const std::size_t v = p.position(x & (~x + 1));
    known.row += node.out_row[v];
    known.col += node.out_col[v];
  }
  return known;
}

// The bound of a node that must make `more` subsets of its free positions.
double node_bound(const Problem& p, const Frame& node, std::size_t more) {
  const KnownPart known = known_part(p, node);
  const double row = known.row + p.row_best[node.free].level[more];
  if (p.symmetric) return row;
  return std::min(row, known.col + p.col_best[node.free].level[more]);
}

// The node below `node` (whose fixed groups are `groups`) that fixes the
// group `set`, with `sums` its sums.
Frame child_of(const Problem& p, const Groups& groups, const Frame& node,
               Set set, const Sums& sums) {
  Frame child;
  child.free = node.free ^ set;
  child.exact = node.exact + inner_term(p, set, sums);
  for (const Set g : groups) {
    double rf = 0, rb = 0, cf = 0, cb = 0;
    for (Set x = g; x != 0; x &= x - 1) {
      const std::size_t v = p.position(x & (~x + 1));
      rf += sums.rf[v];
      rb += sums.rb[v];
      cf += sums.cf[v];
      cb += sums.cb[v];
    }
    child.exact += phi(rf, rb) + phi(cf, cb);
  }
  for (Set x = child.free; x != 0; x &= x - 1) {
    const std::size_t v = p.position(x & (~x + 1));
    child.out_row[v] = node.out_row[v] + phi(sums.rf[v], sums.rb[v]);
    child.out_col[v] = node.out_col[v] + phi(sums.cf[v], sums.cb[v]);
  }
  return child;
}

// A child of a node: its next group, its bound, and its frame.
struct Child {
  Set set;
  double bound;
  Frame node;
};

// The most promising first; equal bounds by their sets, so that the order
// of a level does not depend on the order the children were found in.
void sort_children(std::vector<Child>& children) {
  std::sort(children.begin(), children.end(),
            [](const Child& a, const Child& b) {
              return a.bound > b.bound || (a.bound == b.bound && a.set < b.set);
            });
}

// A subtree left for any thread to take: its node, its bound, and the share
// of the whole search it stands for, for the progress.
struct Task {
  Groups groups;
  Frame node;
  double bound;
  double weight;
};

// What the threads of one search share: the best value found, the
// partitions that could equal the best, the subtrees waiting for a thread
// (first the root's children, in order, then subtrees handed out), and the
// progress.
class Shared {
 public:
  Shared(const Problem& p, double first, unsigned threads)
      : p_(p), best_(first), threads_(threads) {}

  double threshold() const {
    return best_.load(std::memory_order_relaxed) - p_.slack;
  }
  double best() const { return best_.load(); }

  void offer(double value, const std::vector<Set>& groups) {
    double seen = best_.load(std::memory_order_relaxed);
    while (value > seen && !best_.compare_exchange_weak(seen, value)) {
    }
    if (value < threshold()) return;
    const std::lock_guard lock(kept_mutex_);
    kept_.push_back({groups, value});
  }

  // The partitions within the slack of the best, once the search is over.
  std::vector<Candidate> kept() const {
    std::vector<Candidate> kept;
    for (const Candidate& c : kept_) {
      if (c.value >= threshold()) kept.push_back(c);
    }
    return kept;
  }

  // The root's children, the most promising first: each the first group
  // of a task, the task's weight 1 / their number.
  void set_roots(std::vector<std::pair<Set, double>> roots) {
    roots_ = std::move(roots);
    root_weight_ = 1.0 / static_cast<double>(roots_.size());
  }

  // True while a thread waits for work: a walker then hands out subtrees.
  bool hungry() const { return waiting_.load(std::memory_order_relaxed) > 0; }

  void push(Task task) {
    {
      const std::lock_guard lock(tasks_mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

  // The next subtree, or none once every thread waits and none is left.
  std::optional<Task> pop() {
    const std::size_t root = next_root_.fetch_add(1);
    if (root < roots_.size()) {
      const auto [set, bound] = roots_[root];
      Frame top;
      top.free = (Set{1} << p_.n) - 1;
      return Task{{set},
                  child_of(p_, {}, top, set, sums_of(p_, set)),
                  bound,
                  root_weight_};
    }
    std::unique_lock lock(tasks_mutex_);
    ++waiting_;
    ready_.wait(lock, [&] { return !tasks_.empty() || waiting_ == threads_; });
    if (tasks_.empty()) {
      ready_.notify_all();
      return std::nullopt;
    }
    --waiting_;
    Task task = std::move(tasks_.back());
    tasks_.pop_back();
    return task;
  }

  void finish(double weight) { done_.fetch_add(weight); }
  double done() const { return done_.load(); }

 private:
  const Problem& p_;
  std::atomic<double> best_;
  unsigned threads_;
  std::mutex kept_mutex_;
  std::vector<Candidate> kept_;
  std::vector<std::pair<Set, double>> roots_;
  double root_weight_ = 0;
  std::atomic<std::size_t> next_root_{0};
  std::mutex tasks_mutex_;
  std::condition_variable ready_;
  std::vector<Task> tasks_;
  std::atomic<unsigned> waiting_{0};
  std::atomic<double> done_{0};
};

// The branch and bound below the nodes a thread takes. The calling thread
// tells the progress now and then.
class Walker {
 public:
  Walker(const Problem& p, std::size_t target, Shared& shared,
         const std::function<void()>* tell)
      : p_(p), target_(target), shared_(shared), tell_(tell) {}

  std::uint64_t nodes() const { return nodes_; }

  // The subtree of a task, depth first, one level of children at a time.
  // While another thread waits, the children left at the shallowest level,
  // the largest subtrees, go to it.
  void run(Task task) {
    if (task.bound < shared_.threshold()) {
      shared_.finish(task.weight);
      return;
    }
    groups_ = std::move(task.groups);
    base_ = groups_.size();
    enter(task.node, task.weight);
    while (!levels_.empty()) {
      const std::size_t depth = levels_.size() - 1;
      if (has_next(levels_[depth]) && shared_.hungry()) give_away();
      Level& level = levels_[depth];
      if (has_next(level)) {
        const Child& child = level.children[level.next++];
        groups_.push_back(child.set);
        if (!enter(child.node, level.share)) groups_.pop_back();
        continue;
      }
      shared_.finish(level.share *
                     static_cast<double>(level.children.size() - level.next));
      levels_.pop_back();
      if (depth > 0) groups_.pop_back();
    }
  }

  // The children that could hold a partition as good as the best found,
  // the most promising first.
  std::vector<Child> children_of(const Frame& node, std::size_t more) const {
    const Set top = Set{1} << (std::bit_width(node.free) - 1);
    const Set rest = node.free ^ top;
    // A first pass on the terms alone: R of the new group, whose cells with
    // the fixed groups are cut into letters, bounds the child as well.
    const KnownPart known = known_part(p_, node);
    std::vector<Child> children;
    const double threshold = shared_.threshold();
    for (Set x = rest;; x = (x - 1) & rest) {
      const Set set = top | x;
      const Set left = rest ^ x;
      double quick =
          known.row + p_.row_terms[set] + p_.row_best[left].level[more - 1];
      if (!p_.symmetric) {
        quick = std::min(quick, known.col + p_.col_terms[set] +
                                    p_.col_best[left].level[more - 1]);
      }
      if (quick >= threshold) {
        const Frame child = child_of(p_, groups_, node, set, sums_of(p_, set));
        const double bound = node_bound(p_, child, more - 1);
        if (bound >= threshold) children.push_back({set, bound, child});
      }
      if (x == 0) break;
    }
    sort_children(children);
    return children;
  }

 private:
  // Nodes between two progress reports of the calling thread.
  static constexpr std::uint64_t REPORT_EVERY = 1 << 14;

  struct Level {
    std::vector<Child> children;
    std::size_t next = 0;
    double share = 0;  // of the progress, for each child
  };

  bool has_next(const Level& level) const {
    return level.next < level.children.size() &&
           level.children[level.next].bound >= shared_.threshold();
  }

  // Visits a node whose groups are groups_: a whole partition is offered,
  // else its children make a level. False when no level was made.
  bool enter(const Frame& node, double weight) {
    if (++nodes_ % REPORT_EVERY == 0 && tell_ != nullptr) (*tell_)();
    const std::size_t more = target_ - groups_.size();
    if (more == 1) {
      const Frame leaf =
          child_of(p_, groups_, node, node.free, sums_of(p_, node.free));
      groups_.push_back(node.free);
      shared_.offer(leaf.exact, groups_);
      groups_.pop_back();
      shared_.finish(weight);
      return false;
    }
    std::vector<Child> children = children_of(node, more);
    if (children.empty()) {
      shared_.finish(weight);
      return false;
    }
    const double share = weight / static_cast<double>(children.size());
    levels_.push_back({std::move(children), 0, share});
    return true;
  }

  void give_away() {
    for (std::size_t depth = 0; depth < levels_.size(); ++depth) {
      Level& level = levels_[depth];
      if (!has_next(level)) continue;
      for (std::size_t c = level.children.size(); c-- > level.next;) {
        const Child& child = level.children[c];
        Groups given(
            groups_.begin(),
            groups_.begin() + static_cast<std::ptrdiff_t>(base_ + depth));
        given.push_back(child.set);
        shared_.push({std::move(given), child.node, child.bound, level.share});
      }
      level.next = level.children.size();
      return;
    }
  }

  const Problem& p_;
  std::size_t target_;
  Shared& shared_;
  const std::function<void()>* tell_;
  Groups groups_;
  std::size_t base_ = 0;
  std::vector<Level> levels_;
  std::uint64_t nodes_ = 0;
};

struct Searched {
  std::vector<Candidate> kept;
  double best = NONE;
  std::uint64_t nodes = 0;
};

// The partitions of the weighted letters into `target` groups that could
// have the best value. The children of the root, found side by side, are
// the first tasks; walkers hand subtrees to threads that have none.
Searched search(const Problem& p, std::size_t target, double first,
                unsigned threads, const std::function<void(double)>& done) {
  Shared shared(p, first, threads);
  Frame root;
  root.free = (Set{1} << p.n) - 1;
  Searched result;
  result.nodes = 1;
  if (target == 1) {
    const Frame leaf = child_of(p, {}, root, root.free, sums_of(p, root.free));
    shared.offer(leaf.exact, {root.free});
  } else {
    // At the root the terms are exact: no fixed group to cut cells with.
    const Set top = p.bit(0);
    const Set rest = root.free ^ top;
    std::vector<std::pair<Set, double>> roots;
    std::mutex merging;
    const double threshold = shared.threshold();
    share_range(
        std::size_t{rest} + 1, threads,
        [&](std::size_t begin, std::size_t end) {
          std::vector<std::pair<Set, double>> piece;
          for (std::size_t x = begin; x < end; ++x) {
            const Set set = top | static_cast<Set>(x);
            const Set left = rest ^ static_cast<Set>(x);
            double bound =
                p.row_terms[set] + p.row_best[left].level[target - 1];
            if (!p.symmetric) {
              bound = std::min(
                  bound, p.col_terms[set] + p.col_best[left].level[target - 1]);
            }
            if (bound >= threshold) piece.emplace_back(set, bound);
          }
          const std::lock_guard lock(merging);
          roots.insert(roots.end(), piece.begin(), piece.end());
        });
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
      return a.second > b.second || (a.second == b.second && a.first < b.first);
    });
    shared.set_roots(std::move(roots));
    std::atomic<std::uint64_t> nodes{0};
    const std::function<void()> tell = [&] {
      if (done) done(std::min(1.0, shared.done()));
    };
    const auto caller = std::this_thread::get_id();
    share(
        threads, threads,
        [&](std::size_t) {
          Walker walker(p, target, shared,
                        std::this_thread::get_id() == caller ? &tell : nullptr);
          while (std::optional<Task> task = shared.pop()) {
            walker.run(std::move(*task));
          }
          nodes += walker.nodes();
        },
        [] {});
    tell();
    result.nodes += nodes.load();
  }
  result.kept = shared.kept();
  result.best = shared.best();
  return result;
}

// A partition of the weighted letters completed with the letters of no
// weight into k subsets, by the tie rule: each subset, in normalized
// order, the smallest number that still leaves a way to complete it. A
// letter of no weight goes alone while subsets of its own are still to
// make, and otherwise joins the smallest group still to come; a group
// takes none, and the last subset takes every letter left.
std::vector<std::uint32_t> extend(std::vector<std::uint32_t> groups,
                                  std::uint32_t weightless, std::size_t k) {
  std::uint32_t left = weightless;
  for (const std::uint32_t g : groups) left |= g;
  std::size_t own = k - groups.size();  // subsets of weightless letters only
  std::sort(groups.begin(), groups.end());
  std::vector<std::uint32_t> subsets;
  while (left != 0) {
    if (groups.size() + own == 1) {
      subsets.push_back(left);
      break;
    }
    const std::uint32_t first = left & (~left + 1);
    std::uint32_t subset;
    if ((weightless & first) == 0) {
      const auto g = std::find_if(groups.begin(), groups.end(),
                                  [&](std::uint32_t s) { return s & first; });
      subset = *g;
      groups.erase(g);
    } else if (own > 0) {
      subset = first;
      --own;
    } else {
      subset = groups.front() | first;
      groups.erase(groups.begin());
    }
    subsets.push_back(subset);
    left &= ~subset;
  }
  return subsets;
}

// Letters in no subset (those after the first `letters` of a search on
// fewer) are labelled -1: in no cell.
PartitionRow row_of(const std::vector<std::uint32_t>& subsets) {
  PartitionRow row;
  row.fill(-1);
  for (std::size_t s = 0; s < subsets.size(); ++s) {
    for (std::uint32_t bits = subsets[s]; bits != 0; bits &= bits - 1) {
      row[static_cast<std::size_t>(std::countr_zero(bits))] =
          static_cast<std::int32_t>(s);
    }
  }
  return row;
}

std::vector<std::size_t> wanted(std::size_t letters,
                                const std::vector<std::size_t>& subsets) {
  if (subsets.empty()) {
    std::vector<std::size_t> all(letters);
    for (std::size_t k = 0; k < letters; ++k) all[k] = k + 1;
    return all;
  }
  for (std::size_t i = 0; i < subsets.size(); ++i) {
    if (subsets[i] == 0 || subsets[i] > letters ||
        (i > 0 && subsets[i] <= subsets[i - 1])) {
      throw std::invalid_argument(
          "information search: numbers of subsets from 1 to the letters, in "
          "increasing order");
    }
  }
  return subsets;
}

}  // namespace

InformationResult best_information_partitions_of_first(
    std::size_t letters, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table, const SearchOptions& options,
    const std::vector<std::size_t>& subsets) {
  Problem p = problem_of(letters, f_table, b_table);
  const std::vector<std::size_t> ks = wanted(letters, subsets);
  const unsigned threads = thread_count(options.threads);
  const std::size_t z = letters - p.n;

  // The numbers of groups of weighted letters that the k asked for need.
  std::vector<bool> needed(p.n + 1, false);
  for (const std::size_t k : ks) {
    for (std::size_t j = std::max<std::size_t>(1, k > z ? k - z : 1);
         j <= std::min(k, p.n); ++j) {
      needed[j] = true;
    }
  }
  const auto searches =
      static_cast<double>(std::count(needed.begin(), needed.end(), true));
  // A tenth of the progress for the tables, the rest shared by the searches.
  const auto tell = [&](double done) {
    if (options.progress) options.progress(std::min(1.0, done));
  };
  std::vector<Searched> found(p.n + 1);
  if (p.n > 0) {
    bound_tables(p, threads, [&](double done) { tell(0.1 * done); });
    const std::vector<double> first = first_values(p);
    double base = 0.1;
    for (std::size_t j = 1; j <= p.n; ++j) {
      if (!needed[j]) continue;
      found[j] = search(p, j, first[j], threads, [&](double done) {
        tell(base + 0.9 * done / searches);
      });
      base += 0.9 / searches;
      tell(base);
    }
  }
  tell(1.0);

  InformationResult result;
  for (const std::size_t k : ks) {
    std::vector<std::vector<std::uint32_t>> tied;
    std::uint64_t nodes = 0;
    if (p.n == 0) {
      tied.push_back(extend({}, p.weightless, k));
    } else {
      const std::size_t lowest = std::max<std::size_t>(1, k > z ? k - z : 1);
      const std::size_t highest = std::min(k, p.n);
      double best = NONE;
      for (std::size_t j = lowest; j <= highest; ++j) {
        best = std::max(best, found[j].best);
        nodes += found[j].nodes;
      }
      for (std::size_t j = lowest; j <= highest; ++j) {
        for (const Candidate& c : found[j].kept) {
          if (c.value < best - p.slack) continue;
          std::vector<std::uint32_t> groups;
          for (const Set g : c.groups) groups.push_back(p.letters_of(g));
          tied.push_back(extend(groups, p.weightless, k));
        }
      }
    }
    if (tied.empty()) {
      throw std::logic_error("information search: no partition kept");
    }
    const std::vector<std::uint32_t>* chosen = nullptr;
    double chosen_value = NONE;
    for (const auto& partition : tied) {
      const double value = information(row_of(partition), f_table, b_table);
      if (chosen == nullptr || value > chosen_value ||
          (value == chosen_value && partition < *chosen)) {
        chosen = &partition;
        chosen_value = value;
      }
    }
    result.subsets.push_back(k);
    result.partitions.push_back(*chosen);
    result.values.push_back(chosen_value);
    result.nodes.push_back(nodes);
  }
  return result;
}

double information_bound(std::size_t letters,
                         const std::array<double, PAIR_COUNT>& f_table,
                         const std::array<double, PAIR_COUNT>& b_table,
                         const std::vector<std::uint32_t>& fixed,
                         std::uint32_t free, std::size_t more) {
  Problem p = problem_of(letters, f_table, b_table);
  bound_tables(p, 1, {});
  Frame node;
  node.free = p.set_of(free);
  for (const std::uint32_t g : fixed) node.free |= p.set_of(g);
  Groups groups;
  for (const std::uint32_t g : fixed) {
    const Set set = p.set_of(g);
    if ((set & (Set{1} << (std::bit_width(node.free) - 1))) == 0) {
      throw std::invalid_argument(
          "information_bound: each fixed group holds the first letter left");
    }
    node = child_of(p, groups, node, set, sums_of(p, set));
    groups.push_back(set);
  }
  if (groups.empty()) {
    throw std::invalid_argument("information_bound: no fixed group");
  }
  if (node.free == 0) return more == 0 ? node.exact : NONE;
  return node_bound(p, node, more);
}

}  // namespace detail

std::vector<ScoredPartition> best_information_partitions(
    const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table, const SearchOptions& options,
    const std::vector<std::size_t>& subsets) {
  const detail::InformationResult found =
      detail::best_information_partitions_of_first(AA_COUNT, f_table, b_table,
                                                   options, subsets);
  std::vector<ScoredPartition> result;
  for (std::size_t i = 0; i < found.partitions.size(); ++i) {
    result.push_back({found.subsets[i], detail::row_of(found.partitions[i]),
                      found.values[i]});
  }
  return result;
}

std::vector<ScoredPartition> best_information_partitions(
    const PairTables& tables, const SearchOptions& options,
    const std::vector<std::size_t>& subsets) {
  return best_information_partitions(tables.f, tables.b, options, subsets);
}

}  // namespace raa
