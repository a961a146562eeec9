#pragma once

// Seeds of a k-mer search: a pattern of 1 and 0, first and last a 1. Its
// weight is the number of 1s, its span its length; a placement of the seed
// on two sequences hits when at every 1 the two residues fall in one group
// of the alphabet (the 0s are free).
//
// Accepted: every pattern of span up to MAX_SEED_SPAN with at most
// MAX_SEED_ZEROS 0s, so every contiguous seed up to 32. The exact model
// sensitivity (model.hpp) walks an automaton of at most w 2^(span - w)
// states (model.cpp shows why), which the bound on the 0s keeps within
// 2^20.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <raa/base/limits.hpp>
#include <raa/io/error.hpp>

namespace raa {

// A seed, a region or a search of patterns refused: the reason alone.
class SeedError : public ArgumentError {
 public:
  using ArgumentError::ArgumentError;
};

inline constexpr std::size_t MAX_SEED_ZEROS = 16;

struct Seed {
  std::uint32_t ones = 1;  // bit i set: position i of the pattern is a 1
  std::size_t span = 1;

  std::size_t weight() const;
  bool is_one(std::size_t position) const {
    return (ones >> position & 1U) != 0;
  }
  // The pattern as written: "1101".
  std::string text() const;

  friend bool operator==(const Seed&, const Seed&) = default;
};

// The seed `text` spells. Throws SeedError with the reason,
// such as "a seed begins and ends with 1", when it is empty, holds
// another character than 1 and 0, begins or ends with 0, spans more than
// MAX_SEED_SPAN or has more than MAX_SEED_ZEROS 0s.
Seed parse_seed(std::string_view text);

// 1...1, `weight` of them; throws SeedError unless 1 <= weight
// <= MAX_SEED_SPAN.
Seed contiguous_seed(std::size_t weight);

}  // namespace raa
