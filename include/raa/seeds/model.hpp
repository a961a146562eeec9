#pragma once

// What a seed and an alphabet give a k-mer search under the tables, by the
// model of an ungapped homologous region:
//
// - The match probability p: the sum of the joint frequencies f(x, y) over
//   the ordered pairs of letters in one group (a pair of aligned homologous
//   residues falls in one group); the chance probability s: the same sum of
//   the background b(x, y) (two unrelated residues do).
// - chance_hits = s^w, the probability that one placement of a seed of
//   weight w on two unrelated sequences hits; a query of Q residues against
//   a database of D gets about Q D s^w chance hits.
// - The model sensitivity for a region of L columns: the probability that
//   some placement of the seed hits when every column matches (falls in one
//   group) independently with probability p. It is exact: a dynamic program
//   over the states of an automaton that reads the columns as 1 (a match)
//   and 0 and knows which placements could still hit.
// - The best pattern of a weight within a span: the seed of highest model
//   sensitivity among all patterns of that weight, found by running the
//   program on every one of them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <raa/data/pair_tables.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/seeds/seed.hpp>

// p and s of an alphabet are seed_probabilities (partitions/evaluation.hpp),
// the sums the search for the best alphabet for seeds takes too.
namespace raa {

// s^w.
double chance_hits(double chance, std::size_t weight);

// The smallest weight w from 1 to MAX_SEED_SPAN with chance_hits(chance, w)
// <= budget; nothing when none is (an alphabet of one or two large groups).
std::optional<std::size_t> weight_for_budget(double chance, double budget);

// The longest region the model takes: longer than any protein known.
inline constexpr std::size_t MAX_REGION_LENGTH = 100000;

// The states of the seed's automaton, at most w 2^(span - w), as many for
// the 0s all after the first 1: the program costs states x length steps.
std::size_t automaton_states(const Seed& seed);

// The model sensitivity of `seed` in a region of `length` columns that match
// with probability `match`; 0 when the seed is longer than the region.
// Throws SeedError when match is not within [0, 1] or length is
// above MAX_REGION_LENGTH.
double model_sensitivity(const Seed& seed, double match, std::size_t length);

// Patterns of weight w, first and last a 1, with a span from w to
// max_span, as seeds are accepted (at most MAX_SEED_ZEROS 0s): each of them
// costs automaton_states x length steps of the program. The search runs a
// pattern and its mirror image once (they have the same sensitivity, the
// region read backwards), about half the patterns.
struct PatternCount {
  std::uint64_t patterns = 0;  // all of them, mirror images apart
  double steps = 0;            // summed over all of them, times length
};
PatternCount count_patterns(std::size_t weight, std::size_t max_span,
                            std::size_t length);

// The most steps a search of patterns may take (half the patterns are run;
// doc/raa-seeds.md gives the time it takes).
inline constexpr double MAX_PATTERN_STEPS = 4e10;

// The widest max_span, from weight up, whose steps stay within
// MAX_PATTERN_STEPS at `length`; weight itself when even that does not.
std::size_t widest_pattern_span(std::size_t weight, std::size_t length);

// Why the search of the patterns of `weight` with a span up to
// `max_span` is refused at `length`: nothing when its steps stay within
// MAX_PATTERN_STEPS, else "the N patterns of weight W ... take S steps of
// the exact program ...: a span up to X is the widest for this weight".
std::optional<std::string> pattern_search_refused(std::size_t weight,
                                                  std::size_t max_span,
                                                  std::size_t length);

struct PatternSearch {
  Seed best;
  double sensitivity = 0;
  std::uint64_t patterns = 0;  // patterns run: mirror images once
};

// The seed of weight `weight`, span from weight to max_span, with the
// highest model sensitivity. Sensitivities within a relative
// PATTERN_TIE of the highest are ties: the shortest span wins, then the
// pattern first in the order of its text with 1 before 0 (1101 before
// 1011). On up to `threads` threads (0 for one per core); the result is the
// same for every number; `progress`, when given, is called on the calling
// thread with the fraction of the patterns run. Throws SeedError unless 1 <=
// weight <= max_span <= min(MAX_SEED_SPAN, length), and for a match or length
// that model_sensitivity refuses.
inline constexpr double PATTERN_TIE = 1e-12;
PatternSearch best_pattern(std::size_t weight, std::size_t max_span,
                           double match, std::size_t length,
                           unsigned threads = 1,
                           const std::function<void(double)>& progress = {});

// Everything the model says of an alphabet with a seed.
struct SeedStatistics {
  SeedProbabilities probabilities;
  Seed seed;
  double chance_hits = 0;  // s^w
  double sensitivity = 0;  // in a region of `length` columns
};

// Throws as model_sensitivity does.
SeedStatistics seed_statistics(const PartitionRow& alphabet, const Seed& seed,
                               const PairTables& tables, std::size_t length);

// The seed a chance budget gives an alphabet of chance probability s: the
// contiguous seed of the smallest weight w with s^w <= budget, or, with a
// pattern span, the best pattern of weight w with a span up to
// max(w, pattern_span) by the model sensitivity (the contiguous seed alone
// when the weight reaches the span). Nothing when no weight up to
// MAX_SEED_SPAN meets the budget. Throws SeedError as
// best_pattern does.
std::optional<Seed> seed_for_budget(
    const SeedProbabilities& probabilities, double budget,
    std::optional<std::size_t> pattern_span, std::size_t length,
    unsigned threads = 1, const std::function<void(double)>& progress = {});

}  // namespace raa
