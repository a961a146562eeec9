#pragma once

// Random alignments from a fixed seed, for the benchmark of the counting and
// its agreement test: families of sequences, each sequence its family's
// random ancestor with some columns changed, gapped, in lower case or
// replaced by a byte that is none of the 20 letters.

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>

namespace raa::bench {

struct AlignmentShape {
  std::size_t rows = 0;
  std::size_t columns = 0;
  std::size_t families = 1;
  double change = 0.15;  // chance a column takes another random letter
  double gap = 0.05;     // chance a column is a gap, '-' or '.'
  double other = 0.01;   // chance of X, B, Z, U, O or '*'
  double lower = 0.02;   // chance a letter is written in lower case
};

inline Alignment random_alignment(const AlignmentShape& shape,
                                  std::mt19937& rng) {
  constexpr std::string_view LETTERS = "ARNDCQEGHILKMFPSTWYV";
  constexpr std::string_view GAPS = "-.";
  constexpr std::string_view OTHERS = "XBZUO*";
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  const auto pick = [&rng](std::string_view from) {
    return from[rng() % from.size()];
  };
  std::vector<std::string> ancestors(shape.families);
  for (std::string& ancestor : ancestors) {
    for (std::size_t c = 0; c < shape.columns; ++c) ancestor += pick(LETTERS);
  }
  Alignment alignment;
  for (std::size_t r = 0; r < shape.rows; ++r) {
    std::string row = ancestors[rng() % shape.families];
    for (char& c : row) {
      const double roll = chance(rng);
      if (roll < shape.gap) {
        c = pick(GAPS);
      } else if (roll < shape.gap + shape.other) {
        c = pick(OTHERS);
      } else {
        if (roll < shape.gap + shape.other + shape.change) c = pick(LETTERS);
        if (chance(rng) < shape.lower) c = static_cast<char>(c - 'A' + 'a');
      }
    }
    alignment.names.push_back("seq" + std::to_string(r));
    alignment.rows.push_back(std::move(row));
  }
  return alignment;
}

}  // namespace raa::bench
