// The model of model.hpp.
//
// The automaton of a seed of span S (positions 0 to S-1, p[i] = 1 or 0):
// its states are the words u of length l < S over {0, 1} that agree with
// the seed's first l positions (u[i] = 1 wherever p[i] = 1), the nodes of
// the trie of all the words a placement hits on. After reading the region
// so far, the automaton is in the longest suffix of it that is such a
// word: the placements that could still hit are exactly those it tells.
// - Level l holds 2^z(l) words, z(l) the 0s among the seed's first l
//   positions; a word is numbered within its level by its letters at those
//   0s, in order. So levels are blocks of the arrays, and with r = S - w
//   0s the sum over the levels of 2^z(l) is largest when every 0 comes
//   right after the first 1 (z(l) then grows as fast as it can): levels 0
//   to r + 1 hold 1 + 1 + 2 + ... + 2^r = 2^(r+1), and each of the w - 2
//   levels after 2^r, w 2^r states at most (1,048,576 for 1 0^16 1^15).
// - Reading a column: at a 0 of the seed both letters extend the word (the
//   new letter is its next bit); at a 1 a match extends it (a hit at level
//   S - 1), and a mismatch takes it to the longest proper suffix of u0
//   that is a state, found once when the automaton is built.
//
// The program: the probability of being in each state without a hit so
// far, column after column; the sensitivity is the sum of the probability
// that goes into a hit at each column. Every term is a product of
// probabilities and nothing is subtracted, so small sensitivities keep
// their relative precision.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <raa/partitions/format.hpp>
#include <raa/seeds/model.hpp>

#include "base/tasks.hpp"

namespace raa {

double chance_hits(double chance, std::size_t weight) {
  return std::pow(chance, static_cast<double>(weight));
}

std::optional<std::size_t> weight_for_budget(double chance, double budget) {
  for (std::size_t w = 1; w <= MAX_SEED_SPAN; ++w) {
    if (chance_hits(chance, w) <= budget) return w;
  }
  return std::nullopt;
}

namespace {

class Automaton {
 public:
  explicit Automaton(const Seed& seed) : seed_(seed) {
    offset_.resize(seed.span + 1);
    zeros_.resize(seed.span + 1);
    std::size_t states = 0;
    std::size_t zeros = 0;
    for (std::size_t l = 0; l <= seed.span; ++l) {
      offset_[l] = states;
      zeros_[l] = zeros;
      if (l == seed.span) break;
      states += std::size_t{1} << zeros;
      if (!seed.is_one(l)) ++zeros;
    }
    states_ = states;
    // Where a mismatch takes each state of a level at a 1 of the seed.
    failure_.resize(states_);
    for (std::size_t l = 0; l < seed.span; ++l) {
      if (!seed.is_one(l)) continue;
      for (std::size_t j = 0; j < size(l); ++j) {
        failure_[offset_[l] + j] = static_cast<std::uint32_t>(fail(l, j));
      }
    }
  }

  std::size_t states() const { return states_; }

  double sensitivity(double match, std::size_t length) const {
    const double miss = 1 - match;
    std::vector<double> now(states_, 0.0);
    std::vector<double> next(states_, 0.0);
    now[0] = 1;
    double hits = 0;
    const std::size_t last = seed_.span - 1;
    for (std::size_t column = 0; column < length; ++column) {
      next[0] = 0;
      for (std::size_t l = 0; l < last; ++l) {
        const double* from = now.data() + offset_[l];
        double* to = next.data() + offset_[l + 1];
        const std::size_t n = size(l);
        if (seed_.is_one(l)) {
          for (std::size_t j = 0; j < n; ++j) to[j] = match * from[j];
        } else {
          for (std::size_t j = 0; j < n; ++j) {
            to[j] = miss * from[j];
            to[n + j] = match * from[j];
          }
        }
      }
      double at_last = 0;
      for (std::size_t j = 0; j < size(last); ++j) {
        at_last += now[offset_[last] + j];
      }
      hits += match * at_last;
      for (std::size_t l = 0; l <= last; ++l) {
        if (!seed_.is_one(l)) continue;
        for (std::size_t i = offset_[l]; i < offset_[l + 1]; ++i) {
          next[failure_[i]] += miss * now[i];
        }
      }
      now.swap(next);
    }
    return std::min(hits, 1.0);
  }

 private:
  std::size_t size(std::size_t level) const {
    return std::size_t{1} << zeros_[level];
  }

  // The seed's 1s among its first `length` positions.
  std::uint64_t ones_before(std::size_t length) const {
    return seed_.ones & ((std::uint64_t{1} << length) - 1);
  }

  // The word of state j of level l, bit i its letter i.
  std::uint64_t word(std::size_t l, std::size_t j) const {
    std::uint64_t u = ones_before(l);
    std::size_t k = 0;
    for (std::size_t i = 0; i < l; ++i) {
      if (seed_.is_one(i)) continue;
      if ((j >> k & 1U) != 0) u |= std::uint64_t{1} << i;
      ++k;
    }
    return u;
  }

  // The number of a word of length l within its level.
  std::size_t number(std::uint64_t u, std::size_t l) const {
    std::size_t j = 0;
    std::size_t k = 0;
    for (std::size_t i = 0; i < l; ++i) {
      if (seed_.is_one(i)) continue;
      j |= static_cast<std::size_t>(u >> i & 1U) << k;
      ++k;
    }
    return j;
  }

  // The state of the longest proper suffix of u0, u state j of level l: a
  // suffix ending in 0 is a state only of a length k whose last position
  // is a 0 of the seed (or of length 0).
  std::size_t fail(std::size_t l, std::size_t j) const {
    const std::uint64_t v = word(l, j);  // its bit l, the 0, is clear
    for (std::size_t k = l; k > 0; --k) {
      if (seed_.is_one(k - 1)) continue;
      const std::uint64_t suffix =
          (v >> (l + 1 - k)) & ((std::uint64_t{1} << k) - 1);
      const std::uint64_t ones = ones_before(k);
      if ((suffix & ones) == ones) return offset_[k] + number(suffix, k);
    }
    return 0;
  }

  Seed seed_;
  std::vector<std::size_t> offset_;  // of each level, and the total after
  std::vector<std::size_t> zeros_;   // z(l)
  std::vector<std::uint32_t> failure_;
  std::size_t states_ = 0;
};

void check_model(double match, std::size_t length) {
  if (!(match >= 0 && match <= 1)) {
    throw SeedError("a match probability within [0, 1] expected");
  }
  if (length > MAX_REGION_LENGTH) {
    throw SeedError("a region of at most " + std::to_string(MAX_REGION_LENGTH) +
                    " columns expected");
  }
}

// n choose k, as a double: exact up to 2^53.
double choose(std::size_t n, std::size_t k) {
  if (k > n) return 0;
  double c = 1;
  for (std::size_t i = 1; i <= k; ++i) {
    c = c * static_cast<double>(n - k + i) / static_cast<double>(i);
  }
  return std::round(c);
}

// The mirror image of a pattern of span `span`.
std::uint32_t mirror(std::uint32_t ones, std::size_t span) {
  std::uint32_t image = 0;
  for (std::size_t i = 0; i < span; ++i) {
    if ((ones >> i & 1U) != 0) image |= std::uint32_t{1} << (span - 1 - i);
  }
  return image;
}

// Whether pattern a comes before b in the order of their texts, 1 before 0
// (same span): at the first position where they differ, a has the 1.
bool first_in_text(std::uint32_t a, std::uint32_t b) {
  const std::uint32_t differ = a ^ b;
  return differ != 0 && (a & differ & (~differ + 1)) != 0;
}

std::size_t top_span(std::size_t weight, std::size_t max_span) {
  return std::min({max_span, weight + MAX_SEED_ZEROS, MAX_SEED_SPAN});
}

}  // namespace

std::size_t automaton_states(const Seed& seed) {
  return Automaton(seed).states();
}

double model_sensitivity(const Seed& seed, double match, std::size_t length) {
  check_model(match, length);
  if (length < seed.span) return 0;
  return Automaton(seed).sensitivity(match, length);
}

PatternCount count_patterns(std::size_t weight, std::size_t max_span,
                            std::size_t length) {
  PatternCount count;
  if (weight == 0) return count;
  if (weight == 1) {
    count.patterns = 1;
    count.steps = static_cast<double>(length);
    return count;
  }
  // Over the patterns of span S, level l has 2^z states, z the 0s among
  // the l - 1 inner positions before it: C(l - 1, z) C(S - 1 - l, r - z)
  // patterns of the r = S - w 0s have z of them there.
  double steps = 0;
  for (std::size_t span = weight; span <= top_span(weight, max_span); ++span) {
    const std::size_t r = span - weight;
    count.patterns += static_cast<std::uint64_t>(choose(span - 2, weight - 2));
    steps += choose(span - 2, r);  // level 0
    for (std::size_t l = 1; l < span; ++l) {
      for (std::size_t z = 0; z <= r; ++z) {
        steps += choose(l - 1, z) * choose(span - 1 - l, r - z) *
                 std::ldexp(1.0, static_cast<int>(z));
      }
    }
  }
  count.steps = steps * static_cast<double>(length);
  return count;
}

std::size_t widest_pattern_span(std::size_t weight, std::size_t length) {
  std::size_t span = weight;
  while (span < top_span(weight, MAX_SEED_SPAN) &&
         count_patterns(weight, span + 1, length).steps <= MAX_PATTERN_STEPS) {
    ++span;
  }
  return span;
}

std::optional<std::string> pattern_search_refused(std::size_t weight,
                                                  std::size_t max_span,
                                                  std::size_t length) {
  const PatternCount count = count_patterns(weight, max_span, length);
  if (count.steps <= MAX_PATTERN_STEPS) return std::nullopt;
  return "the " + std::to_string(count.patterns) + " patterns of weight " +
         std::to_string(weight) + " with a span up to " +
         std::to_string(max_span) + " take " + exponent_text(count.steps) +
         " steps of the exact program in a region of " +
         std::to_string(length) + " columns, beyond the " +
         exponent_text(MAX_PATTERN_STEPS) + " taken: a span up to " +
         std::to_string(widest_pattern_span(weight, length)) +
         " is the widest for this weight";
}

PatternSearch best_pattern(std::size_t weight, std::size_t max_span,
                           double match, std::size_t length, unsigned threads,
                           const std::function<void(double)>& progress) {
  check_model(match, length);
  threads = detail::thread_count(threads);
  if (weight < 1 || weight > max_span || max_span > MAX_SEED_SPAN ||
      max_span > length) {
    throw SeedError("1 <= weight <= span <= min(" +
                    std::to_string(MAX_SEED_SPAN) + ", length) expected");
  }
  // Every pattern that is not after its mirror image, span by span; the
  // inner positions' 1s walk through their subsets in increasing order.
  std::vector<Seed> patterns;
  if (weight == 1) patterns.push_back(Seed{});  // 1, the only one
  for (std::size_t span = std::max<std::size_t>(weight, 2);
       weight > 1 && span <= top_span(weight, max_span); ++span) {
    const std::size_t inner = span - 2;
    const std::size_t inner_ones = weight - 2;
    const std::uint64_t end = std::uint64_t{1} << inner;
    std::uint64_t subset = (std::uint64_t{1} << inner_ones) - 1;
    while (subset < end) {
      const auto ones = static_cast<std::uint32_t>(
          1U | subset << 1 | std::uint64_t{1} << (span - 1));
      if (!first_in_text(mirror(ones, span), ones)) {
        patterns.push_back(Seed{ones, span});
      }
      if (subset == 0) break;
      // The next subset of the same size (Gosper).
      const std::uint64_t low = subset & (~subset + 1);
      const std::uint64_t ripple = subset + low;
      subset = ripple | (((subset ^ ripple) >> 2) / low);
    }
  }
  std::vector<double> sensitivity(patterns.size());
  std::size_t done = 0;
  detail::run_tasks(
      patterns.size(), threads,
      [&](std::size_t i) {
        sensitivity[i] = Automaton(patterns[i]).sensitivity(match, length);
      },
      [&] {
        // Counted on the calling thread: a share of the patterns run.
        ++done;
        if (progress) {
          progress(std::min(1.0, static_cast<double>(done) * threads /
                                     static_cast<double>(patterns.size())));
        }
      });
  const double top = *std::max_element(sensitivity.begin(), sensitivity.end());
  std::size_t best = patterns.size();
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (sensitivity[i] < top - PATTERN_TIE * top) continue;
    // Spans come in increasing order: a later pattern wins a tie only
    // within the same span, by its text.
    if (best == patterns.size() ||
        (patterns[i].span == patterns[best].span &&
         first_in_text(patterns[i].ones, patterns[best].ones))) {
      best = i;
    }
  }
  return PatternSearch{patterns[best], sensitivity[best], patterns.size()};
}

SeedStatistics seed_statistics(const PartitionRow& alphabet, const Seed& seed,
                               const PairTables& tables, std::size_t length) {
  SeedStatistics statistics;
  statistics.probabilities = seed_probabilities(alphabet, tables);
  statistics.seed = seed;
  statistics.chance_hits =
      chance_hits(statistics.probabilities.chance, seed.weight());
  statistics.sensitivity =
      model_sensitivity(seed, statistics.probabilities.match, length);
  return statistics;
}

std::optional<Seed> seed_for_budget(
    const SeedProbabilities& probabilities, double budget,
    std::optional<std::size_t> pattern_span, std::size_t length,
    unsigned threads, const std::function<void(double)>& progress) {
  const std::optional<std::size_t> weight =
      weight_for_budget(probabilities.chance, budget);
  if (!weight) return std::nullopt;
  if (!pattern_span || *pattern_span <= *weight) {
    return contiguous_seed(*weight);
  }
  return best_pattern(*weight, *pattern_span, probabilities.match, length,
                      threads, progress)
      .best;
}

}  // namespace raa
