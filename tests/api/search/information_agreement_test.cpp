// The information search against the plain branch and bound of
// bench/information_plain.cpp, on letter sets small enough for it.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/search/information_search.hpp>

#include "information_plain.hpp"
#include "partition_enumeration.hpp"
#include "search/information_search_detail.hpp"
#include "search/search_detail.hpp"

namespace raa {
namespace {

// Runs the information search and a plain branch and bound on the same tables and demands
// identical answers, down to the bits of each value. A case says how many leading letters take
// part and how to build the tables; tables_of turns it into them, repeatably from the seed. The
// test then compares both searches for each number of subsets from 1 to the letter count, with one
// thread and with three.
struct AgreementCase {
  std::string name;
  friend void PrintTo(const AgreementCase& c, std::ostream* os) {
    *os << c.name;
  }
  std::size_t letters;
  std::uint32_t weightless;  // letters of the set that weigh nothing
  std::uint32_t seed;        // 0: the built-in tables
  bool margins;              // a background of the product of the margins
};

class InformationAgreement : public ::testing::TestWithParam<AgreementCase> {};

// Random entries on all 20 letters, those outside the set too, which the
// search must leave out.
PairTables tables_of(const AgreementCase& c) {
  // The built-in tables come back as they are: with seed 0, `weightless` and `margins` have no
  // effect.
  if (c.seed == 0) return blosum62_tables();
  std::mt19937 rng(c.seed);
  std::uniform_real_distribution<double> draw(0.0, 0.01);
  PairTables t{};
  const auto weighs = [&](std::size_t i) {
    // Bit i stands for letter i, so 0b101 leaves weight to letter 1 alone among the first three.
    return (c.weightless >> i & 1) == 0;
  };
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      // Both tables keep their 0 for such a pair. No numbers are drawn for it either, so another
      // mask shifts the draws of the later pairs.
      if (!weighs(i) || !weighs(j)) continue;
      // Sixteenths of the draw now and then, for ties.
      double f = i == j ? 4 * draw(rng) : draw(rng) * draw(rng) * 100;
      // The grid step is 1/1600: 0.004 becomes 6.4, then 6, then 0.00375. Values under half a step
      // become 0.
      if (rng() % 4 == 0) f = std::round(f * 1600) / 1600;
      t.f[pair_index(i, j)] = t.f[pair_index(j, i)] = f;
      // Each direction is drawn apart, so b is not symmetric as f is. The added 0.0001 keeps the
      // background above 0 wherever f may be.
      t.b[pair_index(i, j)] = draw(rng) + 0.0001;
      t.b[pair_index(j, i)] = draw(rng) + 0.0001;
    }
  }
  if (c.margins) {
    std::array<double, AA_COUNT> margin{};
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      for (std::size_t j = 0; j < AA_COUNT; ++j) {
        // Sums run over all 20 letters, so letters outside the set still shape the background
        // inside it. A weightless letter gets margin 0, hence background 0.
        margin[i] += t.f[pair_index(i, j)];
      }
    }
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      for (std::size_t j = 0; j < AA_COUNT; ++j) {
        t.b[pair_index(i, j)] = margin[i] * margin[j];
      }
    }
  }
  return t;
}

TEST_P(InformationAgreement, SamePartitionsAndValues) {
  const AgreementCase& c = GetParam();
  const PairTables tables = tables_of(c);
  for (const unsigned threads : {1u, 3u}) {
    const auto found = detail::best_information_partitions_of_first(
        c.letters, tables.f, tables.b, detail::first_counts(c.letters),
        test::on_threads(threads));
    // Stops here on a mismatch, since the loop below indexes by k - 1.
    ASSERT_EQ(found.partitions.size(), c.letters);
    for (std::size_t k = 1; k <= c.letters; ++k) {
      const plain::Best expected =
          plain::best_information_partition(c.letters, k, tables.f, tables.b);
      EXPECT_EQ(found.partitions[k - 1], expected.subsets)
          << "k " << k << ", " << threads << " threads";
      // Bits leave no tolerance, and tell 0.0 from -0.0, which == would not. Adding the same terms
      // in another order in either search could fail this.
      EXPECT_EQ(std::bit_cast<std::uint64_t>(found.values[k - 1]),
                std::bit_cast<std::uint64_t>(expected.value))
          << "k " << k << ", " << threads << " threads";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    LetterSets, InformationAgreement,
    ::testing::ValuesIn(std::vector<AgreementCase>{
        {"one_letter", 1, 0, 41, false},
        {"two_letters", 2, 0, 42, false},
        {"seven_letters", 7, 0, 43, false},
        {"nine_letters_margins", 9, 0, 44, true},
        {"nine_letters_last_three_weightless", 9, 0b111000000, 45, false},
        {"nine_letters_three_weightless_margins", 9, 0b100010001, 46, true},
        {"nine_letters_five_weightless", 9, 0b011010011, 48, false},
        {"one_of_three_weighs", 3, 0b101, 49, false},
        {"ten_of_blosum62", 10, 0, 0, false},
        {"ten_letters", 10, 0, 47, false},
    }),
    [](const auto& test_case) { return test_case.param.name; });

}  // namespace
}  // namespace raa
