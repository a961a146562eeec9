#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/io/file_input.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/reduce/letter_map.hpp>
#include <raa/seeds/observed.hpp>

#include "random_alignment.hpp"
#include "seeds_plain.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

// The 20 letters apart, but for the groups of `together` (space-separated).
PartitionRow alphabet(const std::string& together = "") {
  return parse_partition("A R N D C Q E G H I L K M F P S T W Y V " + together);
}

Alignment alignment_of(std::vector<std::string> rows) {
  Alignment a;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    a.names.push_back(std::to_string(i));
  }
  a.rows = std::move(rows);
  return a;
}

ObservedCounts count(const std::vector<Alignment>& alignments,
                     const PartitionRow& row, const std::string& pattern,
                     ObservedOptions options = {}) {
  SeedObserver observer({{row, parse_seed(pattern)}}, options);
  for (const Alignment& a : alignments) observer.add(a);
  return observer.counts(0);
}

// Small alignments, each showing one rule, with pairs and found counted by
// hand.
struct Hand {
  std::string name;
  std::vector<std::string> rows;
  std::string pattern;
  std::string together;  // groups beyond the 20 letters apart
  Lowercase lowercase;
  std::uint64_t pairs, found;
  friend void PrintTo(const Hand& c, std::ostream* os) { *os << c.name; }
};

class HandMade : public ::testing::TestWithParam<Hand> {};

TEST_P(HandMade, FindsThePairsCountedByHand) {
  const Hand& c = GetParam();
  const ObservedCounts counts =
      count({alignment_of(c.rows)}, alphabet(c.together), c.pattern,
            {.lowercase = c.lowercase});
  EXPECT_EQ(counts.pairs, c.pairs);
  EXPECT_EQ(counts.found, c.found);
  // The plain count agrees on each.
  const plain::Observed p = plain::observed(
      c.rows, letter_map(alphabet(c.together)), c.pattern, c.lowercase);
  EXPECT_EQ(p.pairs, c.pairs);
  EXPECT_EQ(p.found, c.found);
}

constexpr Lowercase INSERT = Lowercase::insert;
constexpr Lowercase ALIGNED = Lowercase::aligned;

INSTANTIATE_TEST_SUITE_P(
    Rules, HandMade,
    ::testing::Values(
        // A gap inside every placement of 111; 11 hits on AC.
        Hand{"GapInsideTheSpan", {"ACDEF", "AC-EF"}, "111", "", INSERT, 1, 0},
        Hand{"GapOutsideTheSpan", {"ACDEF", "AC-EF"}, "11", "", INSERT, 1, 1},
        // The only placement of 101 has the gap at its 0.
        Hand{"GapAtAZero", {"ACD", "A-D"}, "101", "", INSERT, 1, 0},
        // Column 3 is a gap in both and dropped: ACD against ACD. The third
        // row has a residue there, so its pairs have a gap in every span.
        Hand{"BothGapsDropped",
             {"AC-DE", "AC-DE", "ACGDE"},
             "111",
             "",
             INSERT,
             3,
             1},
        // X matches nothing, not even X, but is a residue at a 0.
        Hand{"XAtAOne", {"AXC", "AXC"}, "111", "", INSERT, 1, 0},
        Hand{"XAtAZero", {"AXC", "AXC"}, "101", "", INSERT, 1, 1},
        // B is D or N: in their group where they share one, else X; Z is E
        // or Q, J is I or L, U is read as C, O as K.
        Hand{"BInTheGroupOfDN", {"ABC", "ADC"}, "111", "DN", INSERT, 1, 1},
        Hand{"BWhereDNAreApart", {"ABC", "ADC"}, "111", "", INSERT, 1, 0},
        Hand{"BAgainstB", {"ABC", "ABC"}, "111", "", INSERT, 1, 0},
        Hand{"ZInTheGroupOfEQ", {"AZC", "AQC"}, "111", "EQ", INSERT, 1, 1},
        Hand{"JInTheGroupOfIL", {"AJC", "AIC"}, "111", "IL", INSERT, 1, 1},
        Hand{"UAsC", {"AUG", "ACG"}, "111", "", INSERT, 1, 1},
        Hand{"OAsK", {"AOG", "AKG"}, "111", "", INSERT, 1, 1},
        // Groups, not letters: I against V in ILMV.
        Hand{"Groups", {"AIC", "AVC"}, "111", "ILMV", INSERT, 1, 1},
        Hand{"Letters", {"AIC", "AVC"}, "111", "", INSERT, 1, 0},
        // An insert residue (lower case) is aligned to nothing: it breaks
        // every placement over it, at a 0 too; read as upper case with
        // Lowercase::aligned.
        Hand{"InsertInTheSpan", {"ACdEF", "ACDEF"}, "111", "", INSERT, 1, 0},
        Hand{"InsertOutside", {"ACdEF", "ACDEF"}, "11", "", INSERT, 1, 1},
        Hand{"InsertAtAZero", {"AcD", "ACD"}, "101", "", INSERT, 1, 0},
        Hand{"LowerCaseAligned", {"AcD", "ACD"}, "101", "", ALIGNED, 1, 1},
        Hand{"InsertInBoth", {"AcD", "AcD"}, "101", "", INSERT, 1, 0},
        // Against a gap of its insert column ('.'), an insert still
        // stands between A and C.
        Hand{"InsertAgainstDot", {"A.C", "AdC"}, "11", "", INSERT, 1, 0},
        // Identical sequences are found; rows with no residue are not.
        Hand{"Identical", {"MKV", "MKV", "MKV"}, "111", "", INSERT, 3, 3},
        Hand{"NoResidues", {"---", "---"}, "1", "", INSERT, 1, 0},
        // A seed longer than every pairwise alignment.
        Hand{"SeedTooLong", {"MKV", "MKV"}, "1111", "", INSERT, 1, 0}),
    [](const ::testing::TestParamInfo<Hand>& param) {
      return param.param.name;
    });

TEST(Observed, ASingleSequenceHasNoPair) {
  SeedObserver observer({{alphabet(), parse_seed("11")}});
  std::istringstream fasta(">a\nMKV\n");
  observer.add_file(fasta, "one.fa");
  const ObservedCounts counts = observer.counts(0);
  EXPECT_EQ(counts.pairs, 0u);
  EXPECT_EQ(counts.observed(), std::nullopt);
  EXPECT_EQ(counts.observed_chance(), std::nullopt);
  ASSERT_EQ(observer.lone_alignments().size(), 1u);
  EXPECT_EQ(observer.lone_alignments()[0].file, "one.fa");
  EXPECT_EQ(observer.lone_alignments()[0].line, 1u);
  EXPECT_THROW(observer.add(alignment_of({"MKV", "MK"})), SeedError);
}

// By identity: 3 of 4 letters equal (75%), 1 of 4 (25%), the insert left
// out of the identity (2 of 2, 100%) and no letter against a letter (0).
TEST(Observed, CountsByIdentityDecile) {
  const ObservedCounts counts =
      count({alignment_of({"MKVL", "MKVA"}), alignment_of({"MKVL", "MGWA"}),
             alignment_of({"MKvL", "MKAL"}), alignment_of({"MK--", "--VL"})},
            alphabet(), "11", {.by_identity = true});
  std::array<std::uint64_t, IDENTITY_DECILES> pairs{};
  std::array<std::uint64_t, IDENTITY_DECILES> found{};
  pairs[7] = found[7] = 1;  // MK and KV
  pairs[2] = 1;
  pairs[9] = 1;  // MKvL against MKAL: MK hits, vL and KA do not matter
  found[9] = 1;
  pairs[0] = 1;
  EXPECT_EQ(counts.decile_pairs, pairs);
  EXPECT_EQ(counts.decile_found, found);
  EXPECT_EQ(counts.pairs, 4u);
  EXPECT_EQ(counts.found, 2u);
  EXPECT_EQ(counts.observed(7), 1.0);
  EXPECT_EQ(counts.observed(2), 0.0);
  EXPECT_EQ(counts.observed(4), std::nullopt);
}

// Random alignments of every kind of byte against the plain pair by pair
// count, with both readings of lower case, on one thread and several.
TEST(Observed, AgreesWithThePlainCountOnRandomAlignments) {
  std::mt19937 rng(30);
  const std::vector<std::string> patterns = {"1",    "11",    "101",
                                             "1101", "11011", "1111111"};
  const std::vector<std::string> togethers = {"", "ILMV FWY KR DE ST",
                                              "ILMVC AGPST FWY EDNQKRH"};
  for (int trial = 0; trial < 40; ++trial) {
    bench::AlignmentShape shape{
        .rows = 2 + rng() % 70,
        .columns = 1 + rng() % 90,
        .families = 1 + rng() % 4,
        .change = 0.05 * static_cast<double>(rng() % 10),
        .gap = 0.03 * static_cast<double>(rng() % 8),
        .other = 0.02,
        .lower = 0.05};
    const Alignment a = bench::random_alignment(shape, rng);
    const std::string& pattern = patterns[rng() % patterns.size()];
    const PartitionRow row = alphabet(togethers[rng() % togethers.size()]);
    const Lowercase lowercase = trial % 2 == 0 ? INSERT : ALIGNED;
    const plain::Observed expected =
        plain::observed(a.rows, letter_map(row), pattern, lowercase);
    for (const unsigned threads : {1U, 3U}) {
      const ObservedCounts counts = count(
          {a}, row, pattern,
          {.lowercase = lowercase, .by_identity = true, .threads = threads});
      EXPECT_EQ(counts.pairs, expected.pairs) << trial;
      EXPECT_EQ(counts.found, expected.found) << trial;
      EXPECT_EQ(counts.decile_pairs, expected.decile_pairs) << trial;
      EXPECT_EQ(counts.decile_found, expected.decile_found) << trial;
    }
  }
}

// Several probes over one alignment count as each alone.
TEST(Observed, ProbesCountApart) {
  std::mt19937 rng(31);
  const Alignment a =
      bench::random_alignment({.rows = 50, .columns = 80, .families = 3}, rng);
  const std::vector<std::pair<PartitionRow, std::string>> seeds = {
      {alphabet(), "111"}, {alphabet("ILMV FWY"), "1101"}, {alphabet(), "11"}};
  std::vector<SeedProbe> probes;
  for (const auto& [row, seed] : seeds)
    probes.emplace_back(row, parse_seed(seed));
  SeedObserver together(probes);
  together.add(a);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    const plain::Observed alone = plain::observed(
        a.rows, letter_map(seeds[i].first), seeds[i].second, INSERT);
    EXPECT_EQ(together.counts(i).found, alone.found) << i;
  }
}

// Alignments large enough that every stage is shared among threads (the
// chance's keys in shards from 65,536 on) count as on one thread, which the
// tests above hold to the plain counts.
TEST(Observed, ThreadsGiveTheSameCounts) {
  std::mt19937 rng(32);
  std::vector<Alignment> alignments;
  for (int i = 0; i < 3; ++i) {
    alignments.push_back(bench::random_alignment(
        {.rows = 300, .columns = 300, .families = 5, .change = 0.3}, rng));
  }
  const PartitionRow row = alphabet("ILMV FWY KR DE ST");
  const ObservedCounts one =
      count(alignments, row, "1101", {.by_identity = true, .threads = 1});
  const ObservedCounts many =
      count(alignments, row, "1101", {.by_identity = true, .threads = 5});
  EXPECT_EQ(many.found, one.found);
  EXPECT_EQ(many.decile_found, one.decile_found);
  EXPECT_EQ(many.chance_hits, one.chance_hits);
  EXPECT_EQ(many.chance_placements, one.chance_placements);
  EXPECT_GT(one.chance_hits, 0);
}

// hmmer-examples' alignments, inserts in lower case and '.', against the
// plain count.
TEST(Observed, AgreesWithThePlainCountOnShippedAlignments) {
  const std::string dir = std::string(RAA_HMMER_EXAMPLES);
  const std::vector<std::string> files = {
      "/tutorial/fn3.sto", "/tutorial/globins4.sto", "/tutorial/Pkinase.sto",
      "/testsuite/SMC_N.sto.gz", "/testsuite/RRM_1.sto.gz"};
  const std::vector<std::pair<std::string, std::string>> probes = {
      {"", "111"}, {"ILMV FWY KR ED ST NQ", "1101011"}};
  for (const std::string& file : files) {
    if (!std::filesystem::exists(dir + file)) {
      GTEST_SKIP() << dir + file << " is missing: install hmmer-examples";
    }
    InputFile in(dir + file, {.gzip = true});
    const std::vector<Alignment> alignments =
        read_alignments(in.stream(), in.name());
    for (const auto& [together, pattern] : probes) {
      for (const Lowercase lowercase : {INSERT, ALIGNED}) {
        const ObservedCounts counts =
            count(alignments, alphabet(together), pattern,
                  {.lowercase = lowercase, .by_identity = true, .threads = 4});
        plain::Observed expected;
        for (const Alignment& a : alignments) {
          const plain::Observed one = plain::observed(
              a.rows, letter_map(alphabet(together)), pattern, lowercase);
          expected.pairs += one.pairs;
          expected.found += one.found;
          for (std::size_t d = 0; d < IDENTITY_DECILES; ++d) {
            expected.decile_pairs[d] += one.decile_pairs[d];
            expected.decile_found[d] += one.decile_found[d];
          }
        }
        EXPECT_EQ(counts.pairs, expected.pairs) << file << " " << pattern;
        EXPECT_EQ(counts.found, expected.found) << file << " " << pattern;
        EXPECT_EQ(counts.decile_found, expected.decile_found) << file;
        EXPECT_EQ(counts.decile_pairs, expected.decile_pairs) << file;
      }
    }
  }
}

// fn3.sto with the 20 letters apart and 111, inserts left out: the figures
// taken with Biopython's AlignIO and a count written apart from this code.
TEST(Observed, GivesTheFiguresTakenApartOnFn3) {
  const std::string path =
      std::string(RAA_HMMER_EXAMPLES) + "/tutorial/fn3.sto";
  if (!std::filesystem::exists(path)) {
    GTEST_SKIP() << path << " is missing: install hmmer-examples";
  }
  SeedObserver observer({{alphabet(), parse_seed("111")}},
                        {.by_identity = true});
  std::ifstream in(path);
  observer.add_file(in, path);
  const ObservedCounts counts = observer.counts(0);
  EXPECT_EQ(counts.pairs, 4753u);
  EXPECT_EQ(counts.found, 1583u);
  EXPECT_EQ(counts.decile_pairs, (std::array<std::uint64_t, IDENTITY_DECILES>{
                                     84, 2654, 1840, 163, 9, 3, 0, 0, 0, 0}));
  EXPECT_EQ(counts.decile_found, (std::array<std::uint64_t, IDENTITY_DECILES>{
                                     3, 496, 927, 145, 9, 3, 0, 0, 0, 0}));
}

// Two sequences in two alignments, by hand: AC and CD against AC, CD and
// DA, 6 placements, 2 hits; lower case counts as its letter, an insert
// being part of its sequence, and gaps go.
TEST(ObservedChance, CountedByHand) {
  const ObservedCounts counts =
      count({alignment_of({"a-CD"}), alignment_of({"ACDA"})}, alphabet(), "11");
  EXPECT_EQ(counts.chance_placements, 6);
  EXPECT_EQ(counts.chance_hits, 2);
  EXPECT_EQ(counts.observed_chance(), 2.0 / 6);
  // X at a 1 never hits; one alignment alone has no unrelated pair.
  EXPECT_EQ(
      count({alignment_of({"XX"}), alignment_of({"XX"})}, alphabet(), "11")
          .chance_hits,
      0);
  EXPECT_EQ(
      count({alignment_of({"MKV", "MKV"})}, alphabet(), "1").observed_chance(),
      std::nullopt);
}

TEST(ObservedChance, AgreesWithEveryOffsetCounted) {
  std::mt19937 rng(27);
  const std::vector<std::string> patterns = {"1", "11", "1011", "111",
                                             "1100111"};
  const std::vector<std::string> togethers = {"", "ILMV FWY KR DE ST",
                                              "ILMVC AGPST FWY EDNQKRH",
                                              "ARNDCQEGHILKMFPSTWYV"};
  for (int trial = 0; trial < 30; ++trial) {
    std::vector<Alignment> alignments;
    std::vector<std::vector<std::string>> rows;
    const std::size_t count_of = 1 + rng() % 4;
    for (std::size_t i = 0; i < count_of; ++i) {
      alignments.push_back(bench::random_alignment({.rows = 1 + rng() % 6,
                                                    .columns = 1 + rng() % 40,
                                                    .families = 2,
                                                    .change = 0.3,
                                                    .gap = 0.1,
                                                    .other = 0.05,
                                                    .lower = 0.1},
                                                   rng));
      rows.push_back(alignments.back().rows);
    }
    const std::string& pattern = patterns[rng() % patterns.size()];
    const PartitionRow row = alphabet(togethers[rng() % togethers.size()]);
    const plain::Chance expected =
        plain::observed_chance(rows, letter_map(row), pattern);
    const ObservedCounts counts = count(alignments, row, pattern);
    EXPECT_EQ(counts.chance_hits, static_cast<double>(expected.hits)) << trial;
    EXPECT_EQ(counts.chance_placements,
              static_cast<double>(expected.placements))
        << trial;
  }
}

// Keys of several words: 20 groups of 5 bits, 12 to a word, a seed of
// weight 30 over three.
TEST(ObservedChance, KeysOverSeveralWords) {
  const std::string pattern =
      std::string(15, '1') + "00" + std::string(15, '1');
  const std::string x = "ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQRSTVWY";
  std::string y = x;
  y[35] = 'A';  // breaks the placements over it
  const std::vector<std::vector<std::string>> rows = {{x}, {y}, {x}};
  const plain::Chance expected =
      plain::observed_chance(rows, letter_map(alphabet()), pattern);
  const ObservedCounts counts =
      count({alignment_of({x}), alignment_of({y}), alignment_of({x})},
            alphabet(), pattern);
  EXPECT_EQ(counts.chance_hits, static_cast<double>(expected.hits));
  EXPECT_EQ(counts.chance_placements, static_cast<double>(expected.placements));
  EXPECT_GT(expected.hits, 0u);
}

}  // namespace
}  // namespace raa
