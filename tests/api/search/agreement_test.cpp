// The search against the plain subset program of bench/literal.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/search/search.hpp>

#include "literal.hpp"
#include "partition_enumeration.hpp"
#include "random_input.hpp"
#include "search/search_detail.hpp"

namespace raa {
namespace {

using bench::Rng;

// The search against the plain subset program, on letter sets small enough
// for it; some with letters that weigh nothing, whose ties both break alike.
struct SearchCase {
  std::string name;
  friend void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
  std::size_t letters;
  // Passed to the random generator only: 12 letters with 8 weighted leaves four that weigh
  // nothing. Seed 0 does not read it.
  std::size_t weighted;
  // Seed 0 takes the built-in BLOSUM62 tables; any other seed draws random ones, the same on every
  // run.
  std::uint32_t seed;
};

class SearchAgreement : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SearchAgreement, SamePartitionsAndScores) {
  const SearchCase& c = GetParam();
  Rng rng(c.seed);
  const auto tables = c.seed == 0 ? bench::PairTables{BLOSUM_FIJ, BLOSUM_BIJ}
                                  : bench::random_pair_tables(rng, c.weighted);
  // Row k - 1 holds the best partition into k subsets: entry i is the subset number, from 0 to k -
  // 1, of letter i.
  int rows[literal::N][literal::N];
  double values[literal::N];
  literal::best_partitions(static_cast<int>(c.letters), tables.f.data(),
                           tables.b.data(), rows, values);
  // Turns the labels into the search's form, one bit mask per subset with bit i for letter i. For
  // three letters and k = 2, the labels 0 1 0 become the masks 101 and 010 in binary.
  std::vector<std::vector<std::uint32_t>> expected;
  for (std::size_t k = 1; k <= c.letters; ++k) {
    std::vector<std::uint32_t> subsets(k);
    for (std::size_t i = 0; i < c.letters; ++i) {
      subsets[static_cast<std::size_t>(rows[k - 1][i])] |= std::uint32_t{1}
                                                           << i;
    }
    expected.push_back(subsets);
  }
  // Neither the kernel nor the number of threads may change the outcome, so all four combinations
  // face the same expected partitions.
  for (const auto kernel : {Kernel::automatic, Kernel::portable}) {
    for (const unsigned threads : {1u, 3u}) {
      const auto found = detail::best_partitions_of_first(
          c.letters, tables.f, tables.b, test::on_threads(threads), kernel);
      // Vectors compare in order, so the search must also list the subsets of each partition in
      // the plain program's numbering.
      EXPECT_EQ(found.partitions, expected) << threads << " threads";
      for (std::size_t k = 1; k <= c.letters; ++k) {
        // Values get a tolerance, as floating-point sums depend on the order of their additions;
        // partitions get none.
        EXPECT_NEAR(found.values[k - 1], values[k - 1], 1e-12) << "k " << k;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(LetterSets, SearchAgreement,
                         ::testing::ValuesIn(std::vector<SearchCase>{
                             {"one_letter", 1, 1, 31},
                             {"two_letters", 2, 2, 32},
                             {"seven_letters", 7, 7, 33},
                             {"twelve_letters", 12, 12, 34},
                             {"twelve_letters_four_weightless", 12, 8, 35},
                             {"fourteen_of_blosum62", 14, 14, 0},
                             {"sixteen_letters", 16, 16, 36},
                             {"sixteen_letters_five_weightless", 16, 11, 37},
                         }),
                         [](const auto& test_case) {
                           return test_case.param.name;
                         });

}  // namespace
}  // namespace raa
