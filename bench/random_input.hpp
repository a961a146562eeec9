#pragma once

// Random alphabet text and partition rows from a fixed seed, shared by the
// benchmarks, the agreement test and the worst-case file of run.sh.

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include <raa/data/amino_acids.hpp>
#include <raa/partitions/partition.hpp>

namespace raa::bench {

using Rng = std::mt19937;

// The seed of every benchmark input and of the worst-case file.
inline constexpr std::uint32_t SEED = 20260101;

inline std::size_t pick(Rng& rng, std::size_t n) { return rng() % n; }

// A run of one to three delimiters.
inline void append_delimiters(Rng& rng, std::string& line) {
  constexpr std::string_view delimiters = " \t,;.-";
  const std::size_t run = 1 + pick(rng, 3);
  for (std::size_t i = 0; i < run; ++i) {
    line += delimiters[pick(rng, delimiters.size())];
  }
}

// Labels 0 to G-1 for the 20 letters, G from 1 to 20, every label used.
inline PartitionRow random_grouping(Rng& rng) {
  const std::size_t groups = 1 + pick(rng, AA_COUNT);
  PartitionRow row;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    row[k] = static_cast<std::int32_t>(k < groups ? k : pick(rng, groups));
  }
  for (std::size_t k = AA_COUNT - 1; k > 0; --k) {
    std::swap(row[k], row[pick(rng, k + 1)]);
  }
  return row;
}

// One line of an alphabet file: a name now and then, then the subsets of a
// random grouping as tokens, between runs of delimiters.
inline std::string random_partition_line(Rng& rng) {
  const PartitionRow row = random_grouping(rng);
  std::string line;
  if (pick(rng, 2) == 0) {
    line += "alphabet" + std::to_string(pick(rng, 1000));
    append_delimiters(rng, line);
  }
  for (std::int32_t label = 0; label < static_cast<std::int32_t>(AA_COUNT);
       ++label) {
    bool any = false;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      if (row[k] == label) {
        line += AA[k];
        any = true;
      }
    }
    if (any) append_delimiters(rng, line);
  }
  return line;
}

// `lines` partition lines, each ending in a newline.
inline std::string random_alphabet(std::size_t lines, std::uint32_t seed) {
  Rng rng(seed);
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += random_partition_line(rng);
    text += '\n';
  }
  return text;
}

// Up to `max_length` bytes of anything but a newline: mostly letters and
// delimiters, some other bytes, now and then a carriage return or a NUL.
inline std::string random_text_line(Rng& rng, std::size_t max_length) {
  constexpr std::string_view others = "abcxyz0129BJOUXZ#\"'*/";
  std::string line;
  const std::size_t length = pick(rng, max_length + 1);
  while (line.size() < length) {
    const std::size_t kind = pick(rng, 100);
    if (kind < 55) {
      line += AA[pick(rng, AA_COUNT)];
    } else if (kind < 80) {
      append_delimiters(rng, line);
    } else if (kind < 96) {
      line += others[pick(rng, others.size())];
    } else if (kind < 98) {
      line += '\r';
    } else {
      line += '\0';
    }
  }
  line.resize(length);
  return line;
}

// Random labels from 0 to max_label for the 20 letters.
inline PartitionRow random_labels(Rng& rng, std::int32_t max_label) {
  PartitionRow row;
  for (auto& label : row) {
    label = static_cast<std::int32_t>(
        pick(rng, static_cast<std::size_t>(max_label) + 1));
  }
  return row;
}

// Joint and background tables: random weights for the pairs of the first
// `weighted` letters, nothing for the others; the joint table symmetric.
struct PairTables {
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
};

inline PairTables random_pair_tables(Rng& rng,
                                     std::size_t weighted = AA_COUNT) {
  std::uniform_real_distribution<double> draw(0.0, 0.01);
  PairTables tables;
  for (std::size_t i = 0; i < weighted; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      const double f = i == j ? 5 * draw(rng) : draw(rng) * draw(rng) * 100;
      tables.f[pair_index(i, j)] = tables.f[pair_index(j, i)] = f;
      tables.b[pair_index(i, j)] = draw(rng);
      tables.b[pair_index(j, i)] = draw(rng);
    }
  }
  return tables;
}

}  // namespace raa::bench
