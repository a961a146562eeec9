#pragma once

// A choice of numbers of subsets, as the searches take the sizes wanted.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/io/error.hpp>

namespace raa {

// Numbers of subsets from 1 to AA_COUNT, each chosen or not: a set, so that
// the order and the repeats of what a caller lists change nothing.
class SubsetChoice {
 public:
  // None chosen.
  SubsetChoice() = default;
  // These, in any order and with repeats. Throws ArgumentError as add does.
  SubsetChoice(std::initializer_list<std::size_t> counts);
  // Every number from 1 to AA_COUNT.
  static SubsetChoice all();

  // Chooses k too. Throws ArgumentError, "a number of subsets is from 1 to
  // 20, not K", for a k outside 1 to AA_COUNT.
  void add(std::size_t k);
  // Whether k is chosen; false for any k outside 1 to AA_COUNT.
  bool contains(std::size_t k) const;
  bool empty() const { return bits_ == 0; }
  // The largest number chosen, 0 for none.
  std::size_t largest() const;
  // The numbers chosen, in increasing order.
  std::vector<std::size_t> counts() const;

  friend bool operator==(const SubsetChoice&, const SubsetChoice&) = default;

 private:
  std::uint32_t bits_ = 0;  // bit k for k subsets
};

}  // namespace raa
