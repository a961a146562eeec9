#pragma once

// The seeds' numbers written plainly from their definitions, the yardsticks
// of seeds/model.cpp and seeds/observed.cpp: p and s by summing the 400
// cells, the sensitivity by enumerating every region, the observed counts
// pair by pair and column by column, the chance over every two offsets.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <raa/alignments/residues.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/reduce/letter_map.hpp>

namespace raa::plain {

struct Probabilities {
  double match = 0;
  double chance = 0;
};

// Sums of f and b over the 400 ordered pairs, row by row, whose letters
// carry one label.
Probabilities seed_probabilities(const PartitionRow& alphabet,
                                 const PairTables& tables);

// The sensitivity of `pattern` (a text of 1 and 0) by visiting all 2^length
// regions: the sum of the probabilities of those where some placement has
// a match at every 1. length at most 26.
double sensitivity_by_regions(const std::string& pattern, double match,
                              std::size_t length);

// The same by inclusion and exclusion over the length - span + 1
// placements (at most 16): the sum over every nonempty set of them of
// -(-1)^size match^(the columns their 1s cover).
double sensitivity_by_placements(const std::string& pattern, double match,
                                 std::size_t length);

// The pattern of weight w, span w to max_span, with the highest
// sensitivity_by_regions, ties as best_pattern breaks them (within a
// relative 1e-12: the shortest span, then the first text with 1 before 0);
// every pattern tried.
std::string best_pattern(std::size_t weight, std::size_t max_span, double match,
                         std::size_t length);

// A scheme written plainly: each symbol's name and grouping, the patterns
// as texts of the names.
struct SchemeText {
  std::vector<std::pair<char, PartitionRow>> symbols;
  std::vector<std::string> patterns;
};

// The sensitivity of a set of patterns by visiting every region of
// `length` columns over the kinds of homologous column (the set of symbols
// under which a pair of letters falls in one group, the pair's f summed
// into its kind, the kind of fewest symbols taking what the others leave of
// 1): the sum of the probabilities of the regions where some
// placement of some pattern matches at every position. At most 2^22
// regions.
double scheme_sensitivity_by_regions(const SchemeText& scheme,
                                     const PairTables& tables,
                                     std::size_t length);

struct Observed {
  std::uint64_t pairs = 0;
  std::uint64_t found = 0;
  std::array<std::uint64_t, 10> decile_pairs{};
  std::array<std::uint64_t, 10> decile_found{};
};

// Every pair of rows: the columns where not both are gaps, and in them
// every placement checked column by column up to the first that hits; the
// identity deciles too when `by_identity`.
Observed observed(const std::vector<std::string>& rows,
                  const LetterMap& letters, const std::string& pattern,
                  Lowercase lowercase, bool by_identity = true);

// The pairs found by any pattern of `scheme` at fixed placements: every
// pair of rows, every placement of every pattern, column by column; a
// symbol that groups every letter (and is not named 1) takes any residue,
// the others a letter in one of their groups on both rows, as raa-reduce
// maps letters.
Observed observed_scheme(const std::vector<std::string>& rows,
                         const SchemeText& scheme, Lowercase lowercase);

// LAST's initial matches at one query position, by a scan of the whole
// database for every length: the shortest length whose match, the
// pattern's symbols repeated, holds at `max_matches` database positions or
// fewer, and that count; {0, 0} for none. Letters are the 20, case
// ignored; anything else ends a match. occurrences: the database positions
// where the match of `length` holds.
std::uint64_t occurrences(const std::vector<std::string>& database,
                          const std::string& query, std::size_t position,
                          const std::vector<PartitionRow>& pattern,
                          std::size_t length);
struct Match {
  std::size_t length = 0;
  std::uint64_t count = 0;
};
Match adaptive_match(const std::vector<std::string>& database,
                     const std::string& query, std::size_t position,
                     const std::vector<PartitionRow>& pattern,
                     std::uint64_t max_matches);

struct Adaptive {
  std::uint64_t pairs = 0;
  std::uint64_t found = 0;
  std::uint64_t residues = 0;     // of the queries
  std::uint64_t occurrences = 0;  // of their matches
  std::uint64_t matches = 0;
  std::uint64_t lengths = 0;
};

// Every row a query (gaps removed), every residue its match for each
// pattern (adaptive_match), and every other row checked against it over
// the pairwise alignment: the match's residues against residues, column
// after column, none an insert, in one group at each offset.
Adaptive observed_adaptive(const std::vector<std::string>& rows,
                           const std::vector<std::string>& database,
                           const std::vector<std::vector<PartitionRow>>& set,
                           std::uint64_t max_matches, Lowercase lowercase);

struct Chance {
  std::uint64_t hits = 0;
  std::uint64_t placements = 0;
};

// Every two sequences of different alignments, gaps removed, at every two
// offsets.
Chance observed_chance(const std::vector<std::vector<std::string>>& alignments,
                       const LetterMap& letters, const std::string& pattern);

}  // namespace raa::plain
