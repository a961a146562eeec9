#pragma once

// The model of a seeding scheme (scheme.hpp) under the tables, an ungapped
// homologous region whose columns are drawn independently from the joint
// frequencies f (and unrelated residues from the background b):
//
// - per symbol, p and s of its grouping (seed_probabilities): the chance a
//   homologous column, and an unrelated one, matches at its positions;
// - per pattern, the products of its symbols' p and s over its positions:
//   the chance one placement hits on homologs, and on unrelated sequences;
// - for the scheme, chance_hits: the sum over its patterns of their
//   chance, the chance hits of one placement of each pattern; and the
//   sensitivity in a region of L columns: the chance that some placement
//   of some pattern hits.
//
// The sensitivity is exact. A homologous column (x, y) has a type: the set
// of symbols under which x and y fall in one group, with the probability
// the sum of f(x, y) over the pairs of that type; the type of fewest
// symbols takes what the others leave of 1 (tables add up to 1 only to
// within their rounding; a seed of 1 and 0 misses with 1 - p). A pattern's
// position matches a column when its symbol is in the column's type, so the
// region is a word over the types, and an automaton reads it: its state says,
// for each pattern, which of its prefixes the last columns match (the
// placements still able to hit). The states are made as the columns reach
// them, at most MAX_SCHEME_STATES of them; a program over them adds up the
// probability that goes into a hit at each column, a sum of products with
// nothing subtracted. For one pattern of 1 and 0 it gives what
// model_sensitivity gives (model.hpp), whose automaton is faster.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <raa/data/pair_tables.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/seeds/scheme.hpp>

namespace raa {

// The most states of a scheme's automaton, as many as the largest seed of
// 1 and 0 takes (model.hpp): the program costs states x types x length.
inline constexpr std::size_t MAX_SCHEME_STATES = std::size_t{1} << 20;

// The types of homologous columns: bit i of a mask for symbol i of the
// scheme; only the types of some weight, in increasing order of mask.
struct ColumnTypes {
  std::vector<std::uint32_t> masks;
  std::vector<double> probabilities;
};

ColumnTypes column_types(const Scheme& scheme, const PairTables& tables);

struct SchemeStatistics {
  std::vector<SeedProbabilities> symbols;  // by the scheme's symbols
  std::vector<double> pattern_match;       // products of p, by pattern
  std::vector<double> pattern_chance;      // products of s, by pattern
  double chance_hits = 0;                  // the sum of pattern_chance
  double sensitivity = 0;                  // in a region of `length`
  std::size_t length = 0;
};

// Everything above for `scheme` in `length` columns. Throws SchemeError for
// a scheme check_scheme refuses or whose automaton passes
// MAX_SCHEME_STATES states, and SeedError for a length above
// MAX_REGION_LENGTH.
SchemeStatistics scheme_statistics(const Scheme& scheme,
                                   const PairTables& tables,
                                   std::size_t length);

// The sensitivity alone, for column types given: 0 when every pattern is
// longer than the region. Throws as scheme_statistics does.
double scheme_sensitivity(const Scheme& scheme, const ColumnTypes& types,
                          std::size_t length);

// The model of adaptive matches (database.hpp) on a database of D letters
// drawn independently with a composition q (the frequencies of the 20
// letters, which need not add up to 1): a query position of the same
// composition matches a database position at offset t with s_t, the sum
// over the groups of the symbol there of (the sum of q over the group)^2.
// The expected count of a match of length k is D times the product of s_t
// for t < k; the model's adaptive length is the smallest k at which it is
// at most M, and the fractional length x where it is M exactly (within the
// last offset, the product taken to a fractional power; 0 when D <= M).
// The realized chance is the product at k, the sum over a set's patterns;
// the cost D times it, the occurrences a query position expects; and the
// sensitivity that of each pattern repeated to its length, in `length`
// columns under the tables (scheme_statistics).
struct AdaptiveModel {
  std::vector<std::size_t> lengths;  // by pattern; 0: none up to MAX_SEED_SPAN
  std::vector<double> fractional_lengths;
  double chance = 0;
  double cost = 0;
  // None where a pattern has no length, or the automaton is refused.
  std::optional<double> sensitivity;
};

AdaptiveModel adaptive_model(const Scheme& scheme,
                             const std::array<double, AA_COUNT>& composition,
                             double letters, std::uint64_t max_matches,
                             const PairTables& tables, std::size_t length);

// Each pattern of `scheme` repeated to lengths[p] positions (at most
// MAX_SEED_SPAN, its last not free).
Scheme cycled(const Scheme& scheme, const std::vector<std::size_t>& lengths);

// The states of the scheme's automaton for those types; throws SchemeError
// beyond MAX_SCHEME_STATES.
std::size_t scheme_automaton_states(const Scheme& scheme,
                                    const ColumnTypes& types);

}  // namespace raa
