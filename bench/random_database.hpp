#pragma once

// Random protein databases from a fixed seed, for the benchmarks of the
// seeds' index: sequences of 400 letters drawn with the background
// frequencies of BLOSUM62 (the diagonal sums of its background pairs), a
// tenth of them copies of an earlier one with a fifth of its letters
// changed, as families and near duplicates hold; and queries cut from it.

#include <array>
#include <cmath>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/data/blosum62.hpp>

namespace raa::bench {

inline std::vector<std::string> random_database(std::size_t letters,
                                                std::mt19937& rng) {
  std::array<double, AA_COUNT> q{};
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    q[i] = std::sqrt(blosum62_tables().b[pair_index(i, i)]);
  }
  std::discrete_distribution<std::size_t> letter(q.begin(), q.end());
  constexpr std::size_t LENGTH = 400;
  std::vector<std::string> sequences;
  for (std::size_t made = 0; made < letters; made += LENGTH) {
    std::string s;
    if (!sequences.empty() && rng() % 10 == 0) {
      s = sequences[rng() % sequences.size()];
      for (char& c : s) {
        if (rng() % 5 == 0) c = AA[letter(rng)];
      }
    } else {
      for (std::size_t i = 0; i < LENGTH; ++i) s += AA[letter(rng)];
    }
    sequences.push_back(std::move(s));
  }
  return sequences;
}

// `count` queries of 300 letters, each a piece of a database sequence with
// a third of its letters changed (a remote homolog of it).
inline std::vector<std::string> random_queries(
    const std::vector<std::string>& database, std::size_t count,
    std::mt19937& rng) {
  std::vector<std::string> queries;
  for (std::size_t i = 0; i < count; ++i) {
    std::string q = database[rng() % database.size()].substr(0, 300);
    for (char& c : q) {
      if (rng() % 3 == 0) c = AA[rng() % AA_COUNT];
    }
    queries.push_back(std::move(q));
  }
  return queries;
}

}  // namespace raa::bench
