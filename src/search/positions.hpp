#pragma once

// The letters a branch and bound places, and where the others go.
//
// The information and seeds searches place the letters that weigh anything
// and those the constraints name; the letters left (no weight, no rule of
// their own) change no value wherever they go, so they are placed after
// the search by the tie rule, as far as the largest subset lets them.
// Placed letters are positions 0 to n - 1 in AA order, and a set of them
// is a number as the subset program has it: position p at bit n - 1 - p.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/search/constraints.hpp>

#include "search/subset_program.hpp"

namespace raa::detail {

struct Positions {
  std::size_t letters = 0;  // the tables' letters: the first `letters` of AA
  std::size_t n = 0;        // letters placed by the search
  std::array<std::size_t, AA_COUNT> letter_at{};  // position -> letter
  LetterSet unplaced = 0;  // letters of no weight left to place afterwards
  // The constraints on positions: a set holding an apart position holds
  // nothing else; a set meets each group wholly or not at all.
  Set apart = 0;
  std::vector<Set> together;
  std::size_t max_size = AA_COUNT;

  Set bit(std::size_t p) const { return Set{1} << (n - 1 - p); }
  std::size_t position_of_bit(std::size_t bit_index) const {
    return n - 1 - bit_index;
  }
  LetterSet letters_of(Set set) const;
  Set set_of(LetterSet letters) const;
  bool allowed(Set set) const;
};

// The positions for tables of the first `letters` letters of which those of
// `weighted` weigh anything; `constraints` are checked (joined_groups).
Positions positions_of(std::size_t letters, LetterSet weighted,
                       const Constraints& constraints);

// What the information and seeds searches both refuse in tables: the first
// entry of the first `letters` letters that is not finite or is below 0,
// "needs finite entries, not below 0, not f(R,N) = -0.25 with b(R,N) =
// 0.125"; empty when there is none.
std::string entries_refused(std::size_t letters,
                            const std::array<double, PAIR_COUNT>& f_table,
                            const std::array<double, PAIR_COUNT>& b_table);

// The row of subsets of letters in normalized order, label s for subset s;
// letters in none (those after the first `letters` of a search on fewer)
// are labelled -1, in no subset.
PartitionRow row_of(const std::vector<LetterSet>& subsets);

// The finest partition of the positions the constraints allow: each alone
// but those kept together, in the order of their first positions.
std::vector<Set> finest_groups(const Positions& positions);

// Whether the unplaced letters can make a partition of the positions into
// `groups` groups one of k subsets: fill k - groups subsets of their own,
// and fit there and beside the groups within the largest subset. Every
// group but an apart letter's has room for max_size less its size, so the
// room of all of them is the same for every partition into that many
// groups, and either all of them can be completed or none.
bool completes(const Positions& positions, std::size_t groups, std::size_t k);

// The partition into k subsets that the groups of placed letters (sets of
// letters) make with the unplaced ones, by the tie rule: each subset, in
// normalized order, the smallest number (bit i for AA[i]) that still leaves
// a way to complete it. None when no way is left.
std::optional<std::vector<LetterSet>> place_unplaced(
    const Positions& positions, std::vector<LetterSet> groups, std::size_t k);

}  // namespace raa::detail
