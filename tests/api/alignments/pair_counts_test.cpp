#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <raa/alignments/pair_counts.hpp>
#include <raa/io/file_input.hpp>
#include <raa/tables/tables_input.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

std::size_t at(char a, char b) {
  return pair_index(static_cast<std::size_t>(letter_index(a)),
                    static_cast<std::size_t>(letter_index(b)));
}

// Weights given for unordered pairs: an entry {x, y} stands for both (x, y)
// and (y, x).
std::array<double, PAIR_COUNT> weights_of(
    const std::map<std::pair<char, char>, double>& unordered) {
  std::array<double, PAIR_COUNT> w{};
  for (const auto& [pair, weight] : unordered) {
    w[at(pair.first, pair.second)] = weight;
    w[at(pair.second, pair.first)] = weight;
  }
  return w;
}

// The hand derivations below were worked with lower case read as upper case;
// the reading of lower case as insert residues has its own.
PairCounter counted(const std::string& text, const Clustering& clustering = {},
                    Lowercase lowercase = Lowercase::aligned,
                    const std::string& name = "hand.sto") {
  PairCounter counter(clustering, lowercase);
  std::istringstream in(text);
  counter.add_file(in, name);
  return counter;
}

// The hand-worked alignment: five sequences, six columns, a gap in s2 and
// s5, a lower-case r in s3 (counted as R) and an X in s3 (counting nothing).
//
//          1 2 3 4 5 6
//     s1   A R N D C Q
//     s2   A R N D C -
//     s3   A r E X G Q
//     s4   W R E D G Q
//     s5   - V N K G E
//
// Identities (same letter / both hold one of the 20):
//   s1 s2 5/5 = 100%   s1 s3 3/5 = 60%   s1 s4 3/6 = 50%   s1 s5 1/5 = 20%
//   s2 s3 2/4 =  50%   s2 s4 2/5 = 40%   s2 s5 1/4 = 25%
//   s3 s4 4/5 =  80%   s3 s5 1/4 = 25%   s4 s5 1/5 = 20%
// At 62%: clusters {s1 s2}, {s3 s4}, {s5}, sizes 2, 2, 1. A pair of
// sequences from the first two weighs 1/4, one with s5 weighs 1/2.
// Column by column (each unordered pair of letters adds its weight to both
// orders, so x x adds twice to (x, x)):
//   1: A-A s1s3 s2s3 = 1/2, A-W s1s4 s2s4 = 1/2 -> (A,A) 1, (A,W) 1/2
//   2: R-R four of 1/4 = 1, R-V s1s5 s2s5 s3s5 s4s5 = 2 -> (R,R) 2, (R,V) 2
//   3: N-E four of 1/4 = 1, N-N s1s5 s2s5 = 1, E-N s3s5 s4s5 = 1
//      -> (N,N) 2, (N,E) 2
//   4: D-D s1s4 s2s4 = 1/2, D-K s1s5 s2s5 s4s5 = 3/2 -> (D,D) 1, (D,K) 3/2
//   5: C-G four of 1/4 = 1 and s1s5 s2s5 = 1, G-G s3s5 s4s5 = 1
//      -> (C,G) 2, (G,G) 2
//   6: Q-Q s1s3 s1s4 = 1/2, Q-E s1s5 s3s5 s4s5 = 3/2 -> (Q,Q) 1, (Q,E) 3/2
// The 400 ordered weights add up to 2 + 6 + 6 + 4 + 6 + 4 = 28 (so too the
// pairs: 20 pair-columns of 1/4 and 18 of 1/2, twice each). Every weight is
// a multiple of 1/2, exact in binary.
const std::array<double, PAIR_COUNT> HAND_WEIGHTS = weights_of({
    {{'A', 'A'}, 1},
    {{'A', 'W'}, 0.5},
    {{'R', 'R'}, 2},
    {{'R', 'V'}, 2},
    {{'N', 'N'}, 2},
    {{'N', 'E'}, 2},
    {{'D', 'D'}, 1},
    {{'D', 'K'}, 1.5},
    {{'C', 'G'}, 2},
    {{'G', 'G'}, 2},
    {{'Q', 'Q'}, 1},
    {{'Q', 'E'}, 1.5},
});
// With the r of s3 an insert residue it pairs with nothing and takes no part
// in the identities: s1 s3 2/4 = 50%, s2 s3 1/3, s3 s4 3/4 = 75%, s3 s5
// 1/3, the others as above, so the clusters at 62% are those above. Only
// column 2 changes: R-R s1s4 s2s4 = 1/2 -> (R,R) 1, R-V s1s5 s2s5 s4s5 =
// 3/2 -> (R,V) 3/2. The weights add up to 26.
std::array<double, PAIR_COUNT> hand_insert_weights() {
  std::array<double, PAIR_COUNT> w = HAND_WEIGHTS;
  w[at('R', 'R')] = 1;
  w[at('R', 'V')] = w[at('V', 'R')] = 1.5;
  return w;
}
const std::array<double, PAIR_COUNT> HAND_INSERT_WEIGHTS =
    hand_insert_weights();

// Row sums over 28: the letter frequencies of the table.
const std::map<char, double> HAND_MARGINALS = {
    {'A', 1.5}, {'R', 4}, {'N', 4},   {'D', 2.5}, {'C', 2},  {'Q', 2.5},
    {'E', 3.5}, {'G', 4}, {'K', 1.5}, {'V', 2},   {'W', 0.5}};
constexpr double HAND_TOTAL = 28;

const std::string HAND_STOCKHOLM =
    "# STOCKHOLM 1.0\n"
    "s1 ARNDCQ\ns2 ARNDC-\ns3 ArEXGQ\ns4 WREDGQ\ns5 -VNKGE\n//\n";

// The same, in two blocks with mark-up between them.
const std::string HAND_BLOCKS =
    "# STOCKHOLM 1.0\n#=GF ID hand\n#=GS s1 DE first\n\n"
    "s1 ARN\ns2 ARN\n#=GR s1 SS HHH\ns3 ArE\ns4 WRE\ns5 -VN\n"
    "#=GC SS_cons HHH\n\n"
    "s1 DCQ\ns2 DC-\ns3 XGQ\ns4 DGQ\ns5 KGE\n//\n";

// The same as aligned FASTA, wrapped and spaced.
const std::string HAND_FASTA =
    ">s1 first\nARN\nDCQ\n>s2\nAR NDC-\n>s3\nArEXGQ\n\n>s4\r\nWREDGQ\r\n"
    ">s5\n-VN\tKGE\n";

TEST(PairCounts, HandWorkedClusters) {
  Alignment alignment;
  alignment.rows = {"ARNDCQ", "ARNDC-", "ArEXGQ", "WREDGQ", "-VNKGE"};
  alignment.names = {"s1", "s2", "s3", "s4", "s5"};
  EXPECT_EQ(cluster_rows(alignment, {}),
            (std::vector<std::uint32_t>{0, 0, 1, 1, 2}));
  // 60% links s1 and s3, and through s3, s4: single linkage, at exactly T.
  // With r an insert residue s1 and s3 are 50% alike: no link.
  EXPECT_EQ(cluster_rows(alignment, {.identity = 60}, Lowercase::aligned),
            (std::vector<std::uint32_t>{0, 0, 0, 0, 1}));
  EXPECT_EQ(cluster_rows(alignment, {.identity = 60}),
            (std::vector<std::uint32_t>{0, 0, 1, 1, 2}));
  EXPECT_EQ(cluster_rows(alignment, {.identity = 60.5}),
            (std::vector<std::uint32_t>{0, 0, 1, 1, 2}));
  // 100%: only s1 and s2 are alike wherever both hold a letter.
  EXPECT_EQ(cluster_rows(alignment, {.identity = 100}),
            (std::vector<std::uint32_t>{0, 0, 1, 2, 3}));
  // 20%: the least identity of s5 with another; at 0 every pair links,
  // even two sequences that share no column.
  EXPECT_EQ(cluster_rows(alignment, {.identity = 20}),
            (std::vector<std::uint32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(cluster_rows(alignment, {.enabled = false}),
            (std::vector<std::uint32_t>{0, 1, 2, 3, 4}));
  alignment.rows = {"A-", "-A"};
  alignment.names = {"a", "b"};
  EXPECT_EQ(cluster_rows(alignment, {.identity = 0}),
            (std::vector<std::uint32_t>{0, 0}));
  EXPECT_EQ(cluster_rows(alignment, {.identity = 1e-300}),
            (std::vector<std::uint32_t>{0, 1}));
}

// Rows of unequal length and cluster labels that do not fit the rows are
// refused as the library's errors, which a caller catches as raa::Error.
TEST(PairCounts, RefusesRowsAndClustersThatDoNotFit) {
  Alignment alignment;
  alignment.rows = {"ARN", "AR"};
  alignment.names = {"a", "b"};
  EXPECT_ERROR(Error, cluster_rows(alignment, {}),
               "alignment rows of unequal length");
  alignment.rows = {"ARN", "ARD"};
  const std::vector<std::uint32_t> one{0};
  EXPECT_ERROR(Error, pair_weights(alignment, one),
               "one cluster label a row expected");
  const std::vector<std::uint32_t> beyond{0, 2};
  EXPECT_ERROR(Error, pair_weights(alignment, beyond),
               "a cluster label beyond the row count");
}

class HandWorked : public ::testing::TestWithParam<std::string> {};

TEST_P(HandWorked, GivesTheHandWorkedWeightsAndTables) {
  const PairCounter counter = counted(GetParam());
  EXPECT_EQ(counter.weights(), HAND_WEIGHTS);
  EXPECT_EQ(counter.total_weight(), HAND_TOTAL);
  EXPECT_EQ(counter.totals().insert_residues, 0u);
  const PairCounter inserts = counted(GetParam(), {}, Lowercase::insert);
  EXPECT_EQ(inserts.weights(), HAND_INSERT_WEIGHTS);
  EXPECT_EQ(inserts.total_weight(), 26);
  EXPECT_EQ(inserts.totals().insert_residues, 1u);
  // The bytes that are not gaps: 30 less the gaps of s2 and s5.
  EXPECT_EQ(inserts.totals().residues, 28u);
  const CountTotals& totals = counter.totals();
  EXPECT_EQ(totals.files, 1u);
  EXPECT_EQ(totals.alignments, 1u);
  EXPECT_EQ(totals.sequences, 5u);
  EXPECT_EQ(totals.clusters, 3u);
  EXPECT_EQ(totals.columns, 6u);
  EXPECT_EQ(totals.alignments_without_pairs, 0u);

  const PairTables tables = counter.tables(0);
  double entropy = 0;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    const std::size_t i = r / AA_COUNT;
    const std::size_t j = r % AA_COUNT;
    EXPECT_EQ(tables.f[r], HAND_WEIGHTS[r] / HAND_TOTAL);
    const auto marginal = [](std::size_t k) {
      const auto found = HAND_MARGINALS.find(AA[k]);
      return found == HAND_MARGINALS.end() ? 0.0 : found->second / HAND_TOTAL;
    };
    EXPECT_DOUBLE_EQ(tables.b[r], marginal(i) * marginal(j));
    if (HAND_WEIGHTS[r] > 0) {
      const double f = HAND_WEIGHTS[r] / HAND_TOTAL;
      entropy += f * std::log(f / (marginal(i) * marginal(j)));
    }
  }
  EXPECT_NEAR(relative_entropy(tables), entropy, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HandWorked,
                         ::testing::Values(HAND_STOCKHOLM, HAND_BLOCKS,
                                           HAND_FASTA));

// At 60% the clusters are {s1 s2 s3 s4} and {s5}: each pair with s5 weighs
// 1/4, no other pair counts.
//   1: s5 gap                         -> nothing
//   2: R-V four                       -> (R,V) 1
//   3: N-N s1 s2, E-N s3 s4           -> (N,N) 1, (N,E) 1/2
//   4: D-K s1 s2 s4 (s3 holds X)      -> (D,K) 3/4
//   5: C-G s1 s2, G-G s3 s4           -> (C,G) 1/2, (G,G) 1
//   6: Q-E s1 s3 s4 (s2 holds a gap)  -> (Q,E) 3/4
// 18 pair-columns of 1/4, twice each: 9 in all.
TEST(PairCounts, HandWorkedAtSixtyPercent) {
  const PairCounter counter =
      counted(HAND_FASTA, {.identity = 60}, Lowercase::aligned);
  EXPECT_EQ(counter.weights(), weights_of({{{'R', 'V'}, 1},
                                           {{'N', 'N'}, 1},
                                           {{'N', 'E'}, 0.5},
                                           {{'D', 'K'}, 0.75},
                                           {{'C', 'G'}, 0.5},
                                           {{'G', 'G'}, 1},
                                           {{'Q', 'E'}, 0.75}}));
  EXPECT_EQ(counter.total_weight(), 9);
  EXPECT_EQ(counter.totals().clusters, 2u);
}

// Without clustering, every two sequences weigh 1: the count written plainly
// here, pair by pair and column by column.
TEST(PairCounts, WithoutClusteringCountsEveryPairOnce) {
  const std::vector<std::string> rows = {"ARNDCQ", "ARNDC-", "ArEXGQ", "WREDGQ",
                                         "-VNKGE"};
  const auto letter = [](char c) -> int {
    if (c == 'r') c = 'R';
    const std::size_t k = std::string_view(AA).find(c);
    return k == std::string_view::npos ? -1 : static_cast<int>(k);
  };
  std::array<double, PAIR_COUNT> expected{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      for (std::size_t c = 0; c < 6; ++c) {
        const int x = letter(rows[i][c]);
        const int y = letter(rows[j][c]);
        if (x < 0 || y < 0) continue;
        expected[static_cast<std::size_t>(x * 20 + y)] += 1;
        expected[static_cast<std::size_t>(y * 20 + x)] += 1;
      }
    }
  }
  const PairCounter counter = counted(HAND_BLOCKS, {.enabled = false});
  EXPECT_EQ(counter.weights(), expected);
  // s1 with s2 to s5: 5 + 5 + 6 + 5 columns where both hold a letter; s2
  // with s3 to s5: 4 + 5 + 4; s3 with s4, s5: 5 + 4; s4 with s5: 5. 48
  // pair-columns, twice each.
  EXPECT_EQ(counter.total_weight(), 96);
  EXPECT_EQ(counter.totals().clusters, 5u);
}

TEST(PairCounts, AddUpOverAlignmentsAndFiles) {
  // The hand alignment twice in one file, then once in another: three times
  // its weights. Every weight is exact, so the sums are too.
  PairCounter counter({}, Lowercase::aligned);
  std::istringstream twice(HAND_STOCKHOLM + "\n" + HAND_BLOCKS);
  counter.add_file(twice, "twice.sto");
  std::istringstream once(HAND_FASTA);
  counter.add_file(once, "once.fa");
  std::array<double, PAIR_COUNT> expected = HAND_WEIGHTS;
  for (double& w : expected) w *= 3;
  EXPECT_EQ(counter.weights(), expected);
  EXPECT_EQ(counter.totals().files, 2u);
  EXPECT_EQ(counter.totals().alignments, 3u);
  EXPECT_EQ(counter.totals().sequences, 15u);
  EXPECT_EQ(counter.totals().clusters, 9u);
  EXPECT_EQ(counter.totals().columns, 18u);
}

TEST(PairCounts, PseudocountAddsToEachOrderedWeight) {
  const PairCounter counter = counted(HAND_STOCKHOLM);
  std::array<double, PAIR_COUNT> expected = HAND_WEIGHTS;
  for (double& w : expected) w += 0.25;
  EXPECT_EQ(counter.weights_with(0.25), expected);
  // 28 + 400 / 4 = 128: (A, A) holds (1 + 1/4) / 128, an unseen pair
  // (1/4) / 128.
  const PairTables tables = counter.tables(0.25);
  EXPECT_EQ(tables.f[at('A', 'A')], 1.25 / 128);
  EXPECT_EQ(tables.f[at('W', 'W')], 0.25 / 128);
  EXPECT_ERROR(CountOptionError, counter.weights_with(-1),
               "pseudocount is from 0 to 1e+300, not -1");
  EXPECT_THROW(counter.weights_with(INFINITY), CountOptionError);
  EXPECT_THROW(counter.weights_with(NAN), CountOptionError);
  // The top of the range is taken.
  EXPECT_EQ(counter.weights_with(1e300)[at('W', 'W')], 1e300);
}

TEST(PairCounts, AnAlignmentWithoutPairsAmongOthersIsCounted) {
  // A lone sequence, then the hand alignment.
  PairCounter counter({}, Lowercase::aligned);
  std::istringstream in("# STOCKHOLM 1.0\nlone ACDEF\n//\n" + HAND_STOCKHOLM);
  counter.add_file(in, "two.sto");
  EXPECT_EQ(counter.weights(), HAND_WEIGHTS);
  EXPECT_EQ(counter.totals().alignments, 2u);
  EXPECT_EQ(counter.totals().alignments_without_pairs, 1u);
  EXPECT_EQ(counter.totals().sequences, 6u);
}

struct NoPairs {
  std::string name;
  friend void PrintTo(const NoPairs& c, std::ostream* os) { *os << c.name; }
  std::string text;
  Clustering clustering;
  Lowercase lowercase;
  std::string message;
};

class NoPairCounted : public ::testing::TestWithParam<NoPairs> {};

// The error names the files and what may have left every pair out.
TEST_P(NoPairCounted, IsAnErrorWhateverThePseudocount) {
  const NoPairs& c = GetParam();
  const PairCounter counter = counted(c.text, c.clustering, c.lowercase);
  EXPECT_EQ(counter.total_weight(), 0);
  for (const double pseudocount : {0.0, 1.0}) {
    EXPECT_ERROR(Error, counter.tables(pseudocount),
                 "no pair counted in " + c.message);
  }
}

constexpr const char* NEEDS_CLUSTERS =
    "a pair needs two sequences of different clusters with letters in the "
    "same column";
constexpr const char* NEEDS_TWO =
    "a pair needs two sequences with letters in the same column";

INSTANTIATE_TEST_SUITE_P(
    Cases, NoPairCounted,
    ::testing::Values(
        NoPairs{"one_sequence",
                ">s1\nACDEF\n",
                {},
                Lowercase::insert,
                "1 alignment of hand.sto: " + std::string(NEEDS_CLUSTERS) +
                    "; at 62% identity each alignment is one cluster"},
        NoPairs{"one_cluster",
                HAND_STOCKHOLM,
                {.identity = 20},
                Lowercase::aligned,
                "1 alignment of hand.sto: " + std::string(NEEDS_CLUSTERS) +
                    "; at 20% identity each alignment is one cluster"},
        NoPairs{"no_shared_column",
                "# STOCKHOLM 1.0\na AC--\nb --XY\n//\n"
                "# STOCKHOLM 1.0\nc ..\n//\n",
                {.enabled = false},
                Lowercase::insert,
                "2 alignments of hand.sto: " + std::string(NEEDS_TWO)},
        NoPairs{"only_other_bytes",
                ">a\nBZJXUO*\n>b\nbzjxuo*\n",
                {.enabled = false},
                Lowercase::aligned,
                "1 alignment of hand.sto: " + std::string(NEEDS_TWO)},
        NoPairs{"inserts_only",
                ">a\nacde\n>b\nACde\n",
                {.enabled = false},
                Lowercase::insert,
                "1 alignment of hand.sto: " + std::string(NEEDS_TWO) +
                    "; 6 lower-case residues were read as insert residues, "
                    "which pair with nothing"},
        NoPairs{"nucleotides",
                ">a\nACGTTA\n>b\nACGTTG\n",
                {},
                Lowercase::insert,
                "1 alignment of hand.sto: " + std::string(NEEDS_CLUSTERS) +
                    "; at 62% identity each alignment is one cluster; "
                    "hand.sto looks like nucleotides"}),
    [](const auto& test_case) { return test_case.param.name; });

// Files are named, up to three; the rest counted.
TEST(PairCounts, NoPairNamesTheFiles) {
  for (const auto& [files, named] :
       {std::pair<std::size_t, std::string>{2, "a.sto and b.sto"},
        {3, "a.sto, b.sto and c.sto"},
        {4, "a.sto, b.sto, c.sto and 1 other file"},
        {5, "a.sto, b.sto, c.sto and 2 other files"}}) {
    PairCounter counter({.enabled = false});
    for (std::size_t f = 0; f < files; ++f) {
      std::istringstream in(">lone\nACDE\n");
      counter.add_file(in, std::string(1, static_cast<char>('a' + f)) + ".sto");
    }
    EXPECT_ERROR(Error, counter.weights_with(0),
                 "no pair counted in " + std::to_string(files) +
                     " alignments of " + named + ": " + NEEDS_TWO);
  }
}

TEST(PairCounts, RefusesAnIdentityOutsideZeroToHundred) {
  for (const double identity : {-1.0, 100.5, static_cast<double>(NAN)}) {
    EXPECT_THROW(PairCounter({.identity = identity}), CountOptionError);
    EXPECT_THROW(cluster_rows(Alignment{}, {.identity = identity}),
                 CountOptionError);
  }
  EXPECT_ERROR(CountOptionError, PairCounter({.identity = -1}),
               "identity is from 0 to 100, not -1");
  // Both ends are taken; without clustering the identity is not read.
  EXPECT_NO_THROW(PairCounter({.identity = 0}));
  EXPECT_NO_THROW(PairCounter({.identity = 100}));
  EXPECT_NO_THROW(PairCounter({.enabled = false, .identity = -1}));
}

TEST(PairCounts, ReaderErrorsPassThrough) {
  PairCounter counter;
  std::istringstream in(">a\nAC\n>b\nA\n");
  EXPECT_ERROR(AlignmentError, counter.add_file(in, "bad.fa"),
               "bad.fa:3: sequence 'b' has 1 columns, where 'a', "
               "the first, has 2: in aligned FASTA every sequence has the "
               "same length once white space is removed");
}

// Alignments that Debian's hmmer-examples ships. Their figures were taken
// with Biopython's AlignIO and a plain clustering written apart from this
// code: sequences, columns, clusters at several identities, and the total
// weight without clustering (each pair of sequences twice the columns where
// both hold a letter).
struct Shipped {
  std::string file;
  friend void PrintTo(const Shipped& c, std::ostream* os) { *os << c.file; }
  std::size_t sequences;
  std::size_t columns;
  std::vector<std::pair<double, std::size_t>> clusters_at;
  double unclustered_weight;
};

class ShippedAlignment : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedAlignment, HasTheFiguresTakenApart) {
  const std::string path =
      std::string(RAA_HMMER_EXAMPLES) + "/tutorial/" + GetParam().file;
  if (!std::filesystem::exists(path)) {
    GTEST_SKIP() << path << " is missing: install the package hmmer-examples";
  }
  std::ifstream file(path);
  const std::vector<Alignment> alignments = read_alignments(file, path);
  ASSERT_EQ(alignments.size(), 1u);
  EXPECT_EQ(alignments[0].rows.size(), GetParam().sequences);
  EXPECT_EQ(alignments[0].columns(), GetParam().columns);
  for (const auto& [identity, clusters] : GetParam().clusters_at) {
    const auto labels = cluster_rows(alignments[0], {.identity = identity});
    EXPECT_EQ(*std::max_element(labels.begin(), labels.end()) + 1u, clusters)
        << "at " << identity << "%";
  }
  PairCounter plain({.enabled = false});
  plain.add(alignments[0]);
  EXPECT_EQ(plain.total_weight(), GetParam().unclustered_weight);
  // At 62% every sequence of these is a cluster of its own: the same
  // weights, to the bit, as each is a whole number.
  PairCounter clustered;
  clustered.add(alignments[0]);
  EXPECT_EQ(clustered.weights(), plain.weights());
  EXPECT_EQ(clustered.totals().clusters, GetParam().sequences);
}

INSTANTIATE_TEST_SUITE_P(
    HmmerExamples, ShippedAlignment,
    ::testing::Values(
        Shipped{"Pkinase.sto", 38, 419, {{40, 28}, {35, 15}}, 339926},
        Shipped{"fn3.sto", 98, 117, {{50, 95}, {40, 86}}, 750956},
        Shipped{"globins4.sto", 4, 171, {{40, 3}}, 1654}),
    [](const ::testing::TestParamInfo<Shipped>& param) {
      const std::string& name = param.param.file;
      return name.substr(0, name.find('.'));
    });

// Gzipped Stockholm files of hmmer-examples' test suite, through the file
// input the tools use; figures taken as above. minifam.gz holds five
// alignments: (sequences, columns, clusters at 62%) = (7, 418, 6),
// (7, 185, 3), (10, 185, 6), (6, 123, 4), (9, 196, 6).
TEST(PairCounts, ReadsGzippedStockholmOfManyAlignments) {
  const std::string dir = std::string(RAA_HMMER_EXAMPLES) + "/testsuite/";
  if (!std::filesystem::exists(dir + "minifam.gz")) {
    GTEST_SKIP() << dir << "minifam.gz is missing: install the package "
                 << "hmmer-examples";
  }
  InputFile minifam(dir + "minifam.gz", {.gzip = true});
  ASSERT_TRUE(minifam.gzip());
  AlignmentReader reader(minifam.stream(), minifam.name());
  std::vector<std::vector<std::size_t>> figures;
  Alignment alignment;
  while (reader.next(alignment)) {
    const auto labels = cluster_rows(alignment, {});
    figures.push_back({alignment.rows.size(), alignment.columns(),
                       *std::max_element(labels.begin(), labels.end()) + 1u});
  }
  EXPECT_EQ(
      figures,
      (std::vector<std::vector<std::size_t>>{
          {7, 418, 6}, {7, 185, 3}, {10, 185, 6}, {6, 123, 4}, {9, 196, 6}}));

  // Both files into one count: RRM_1 adds 79 sequences of 80 columns in 78
  // clusters.
  PairCounter counter;
  for (const std::string file : {"minifam.gz", "RRM_1.sto.gz"}) {
    InputFile input(dir + file, {.gzip = true});
    counter.add_file(input.stream(), input.name());
  }
  const CountTotals& totals = counter.totals();
  EXPECT_EQ(totals.files, 2u);
  EXPECT_EQ(totals.alignments, 6u);
  EXPECT_EQ(totals.sequences, 39u + 79u);
  EXPECT_EQ(totals.columns, 1107u + 80u);
  EXPECT_EQ(totals.clusters, 25u + 78u);
  EXPECT_EQ(totals.alignments_without_pairs, 0u);
}

// HMMER's SMC_N alignment (hmmer-examples' test suite) writes 22,931 of its
// 29,279 residues in lower case, as insert residues, in 1,222 columns that
// hold nothing else (and '.'). Its figures were taken with a plain count
// written apart from this code over Biopython's reading of the file
// (rows in Python, single linkage pair by pair):
//   lower case read as upper case: 27 clusters at 62%, weight 633,647;
//     671,484 without clustering;
//   lower case as inserts: 21 clusters, weight 88,385.444...; 170,400
//     without clustering.
// So 86% of the weight read the first way comes from insert residues.
TEST(PairCounts, SmcNBeforeAndAfterInserts) {
  const std::string path =
      std::string(RAA_HMMER_EXAMPLES) + "/testsuite/SMC_N.sto.gz";
  if (!std::filesystem::exists(path)) {
    GTEST_SKIP() << path << " is missing: install the package hmmer-examples";
  }
  InputFile file(path);
  const std::vector<Alignment> alignments =
      read_alignments(file.stream(), file.name());
  ASSERT_EQ(alignments.size(), 1u);
  const Alignment& smc = alignments[0];
  struct Reading {
    Lowercase lowercase;
    std::size_t clusters;
    double weight, unclustered;
  };
  for (const Reading& r :
       {Reading{Lowercase::aligned, 27, 633647, 671484},
        Reading{Lowercase::insert, 21, 88385.444444444444, 170400}}) {
    PairCounter counter({}, r.lowercase);
    counter.add(smc);
    EXPECT_EQ(counter.totals().clusters, r.clusters);
    EXPECT_NEAR(counter.total_weight(), r.weight, 1e-9 * r.weight);
    EXPECT_EQ(counter.totals().residues, 29279u);
    EXPECT_EQ(counter.totals().insert_residues,
              r.lowercase == Lowercase::insert ? 22931u : 0u);
    PairCounter plain({.enabled = false}, r.lowercase);
    plain.add(smc);
    EXPECT_EQ(plain.total_weight(), r.unclustered);
  }

  // Read as inserts, the alignment counts as it does with its insert
  // columns, those without an upper-case letter, deleted: to the bit, as
  // the same numbers are added in the same order.
  Alignment deleted = smc;
  for (std::string& row : deleted.rows) row.clear();
  std::size_t kept = 0;
  for (std::size_t c = 0; c < smc.columns(); ++c) {
    const bool insert_column = std::none_of(
        smc.rows.begin(), smc.rows.end(),
        [c](const std::string& row) { return row[c] >= 'A' && row[c] <= 'Z'; });
    if (insert_column) continue;
    ++kept;
    for (std::size_t r = 0; r < smc.rows.size(); ++r) {
      deleted.rows[r] += smc.rows[r][c];
    }
  }
  EXPECT_EQ(kept, 1498u - 1222u);
  for (const Clustering& clustering : {Clustering{}, Clustering{.identity = 35},
                                       Clustering{.enabled = false}}) {
    PairCounter inserts(clustering);
    inserts.add(smc);
    for (const Lowercase lowercase : {Lowercase::insert, Lowercase::aligned}) {
      PairCounter without(clustering, lowercase);
      without.add(deleted);
      EXPECT_EQ(inserts.weights(), without.weights());
      EXPECT_EQ(inserts.totals().clusters, without.totals().clusters);
    }
  }
}

// The letters no pair holds, and the files that look like nucleotides:
// more than 90% of their residues A, C, G, T, U or N in either case.
TEST(PairCounts, LettersWithoutWeightAndNucleotides) {
  // Hand (inserts): pairs hold A R N D C Q E G K V W, not H I L M F P S T Y.
  EXPECT_EQ(
      counted(HAND_STOCKHOLM, {}, Lowercase::insert).letters_without_weight(),
      "HILMFPSTY");
  struct Share {
    std::string rows;
    std::size_t residues, nucleotides;
    bool mostly;
  };
  // 10 residues of which 9 nucleotides is 90%, not more; 10 of 10 is; gaps
  // are no residues; lower case counts in either reading.
  for (const Share& c :
       {Share{">a\nACGTA\n>b\nACGTW\n", 10, 9, false},
        Share{">a\nACG-TA\n>b\nacg.tu\n", 10, 10, true},
        Share{">a\nNNNNNNNNNN\n>b\nnnnnnnnnnQ\n", 20, 19, true},
        Share{">a\nPEPTIDE\n", 7, 1, false}}) {
    SCOPED_TRACE(c.rows);
    const PairCounter counter =
        counted(c.rows, {.enabled = false}, Lowercase::insert, "s.fa");
    ASSERT_EQ(counter.files().size(), 1u);
    const CountedFile& file = counter.files()[0];
    EXPECT_EQ(file.name, "s.fa");
    EXPECT_EQ(file.residues, c.residues);
    EXPECT_EQ(file.nucleotides, c.nucleotides);
    EXPECT_EQ(mostly_nucleotides(file), c.mostly);
    // Another reader of the same alignments tallies them alike.
    std::istringstream in(c.rows);
    AlignmentReader reader(in, "s.fa");
    Alignment alignment;
    CountedFile tallied{.name = "s.fa"};
    while (reader.next(alignment)) tally_residues(alignment, tallied);
    EXPECT_EQ(tallied.alignments, 1u);
    EXPECT_EQ(tallied.residues, c.residues);
    EXPECT_EQ(tallied.nucleotides, c.nucleotides);
  }
  const CountedFile dna{
      .name = "dna.sto", .alignments = 1, .residues = 300, .nucleotides = 299};
  EXPECT_EQ(nucleotide_warning(dna),
            "dna.sto: 99% of its residues are A, C, G, T, U or N; "
            "it looks like nucleotides, and tables of amino-acid pairs counted "
            "from it mean little");
  EXPECT_EQ(nucleotide_warning(dna, "the seeds' counts on it"),
            "dna.sto: 99% of its residues are A, C, G, T, U or N; "
            "it looks like nucleotides, and the seeds' counts on it mean "
            "little");
}

}  // namespace
}  // namespace raa
