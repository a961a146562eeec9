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

#include <cstddef>
#include <cstdint>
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

// The states of the scheme's automaton for those types; throws SchemeError
// beyond MAX_SCHEME_STATES.
std::size_t scheme_automaton_states(const Scheme& scheme,
                                    const ColumnTypes& types);

}  // namespace raa
