#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <raa/seeds/database.hpp>
#include <raa/seeds/observed.hpp>
#include <raa/seeds/scheme.hpp>

#include "random_alignment.hpp"
#include "seeds_plain.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

const std::string MURPHY10 = "A RK NDQE C G H ILMV FWY P ST";
const std::string HP2 = "AGPST RNDQEHK CILMFWYV";

std::vector<SeedSymbol> symbols() {
  return {exact_symbol(), free_symbol(), parse_symbol("T=" + MURPHY10),
          parse_symbol("H=" + HP2)};
}

std::vector<std::vector<PartitionRow>> plain_set(const Scheme& scheme) {
  std::vector<std::vector<PartitionRow>> set;
  for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
    std::vector<PartitionRow>& pattern = set.emplace_back();
    for (std::size_t i = 0; i < scheme.span(p); ++i) {
      pattern.push_back(scheme.symbol(p, i).grouping);
    }
  }
  return set;
}

std::shared_ptr<SeedDatabase> database_of(
    const std::vector<std::string>& sequences) {
  auto database = std::make_shared<SeedDatabase>();
  for (const std::string& s : sequences) database->add_sequence(s);
  return database;
}

// Random sequences over the 20 letters and a few others, some of them
// copies with changes, so that long matches and repeats occur.
std::vector<std::string> random_sequences(std::mt19937& rng, std::size_t count,
                                          std::size_t longest) {
  const std::string letters = "ARNDCQEGHILKMFPSTWYVarndXB*";
  std::vector<std::string> sequences;
  for (std::size_t i = 0; i < count; ++i) {
    std::string s;
    if (!sequences.empty() && rng() % 3 == 0) {
      s = sequences[rng() % sequences.size()];
      for (char& c : s) {
        if (rng() % 6 == 0) c = letters[rng() % letters.size()];
      }
    } else {
      const std::size_t length = 1 + rng() % longest;
      for (std::size_t j = 0; j < length; ++j) {
        // A low-complexity run now and then.
        s += rng() % 8 == 0 ? 'A' : letters[rng() % 20];
      }
    }
    sequences.push_back(s);
  }
  return sequences;
}

std::string random_set(std::mt19937& rng) {
  const std::string names = "10TH";
  std::string set;
  const std::size_t patterns = 1 + rng() % 3;
  for (std::size_t p = 0; p < patterns; ++p) {
    std::string pattern;
    const std::size_t span = 1 + rng() % 5;
    for (std::size_t i = 0; i < span; ++i) {
      char c = names[rng() % names.size()];
      if ((i == 0 || i + 1 == span) && c == '0') c = 'H';
      pattern += c;
    }
    if (("," + set + ",").find("," + pattern + ",") != std::string::npos) {
      continue;
    }
    set += (set.empty() ? "" : ",") + pattern;
  }
  return set;
}

// Every query position and every length: the index's count and adaptive
// match against a scan of the whole database, on random databases with
// copies, other bytes and lower case, and random sets over four symbols.
TEST(SchemeIndex, AgreesWithAScanOfTheDatabase) {
  std::mt19937 rng(34);
  for (unsigned trial = 0; trial < 40; ++trial) {
    const std::vector<std::string> sequences =
        random_sequences(rng, 1 + rng() % 30, 60);
    const Scheme scheme = make_scheme(symbols(), random_set(rng));
    const SchemeIndex index(database_of(sequences), scheme,
                            static_cast<unsigned>(trial % 3));
    const std::vector<std::vector<PartitionRow>> set = plain_set(scheme);
    for (int q = 0; q < 3; ++q) {
      // A query from the database (it matches long) or at random.
      const std::string query = q == 0 ? sequences[rng() % sequences.size()]
                                       : random_sequences(rng, 1, 30)[0];
      std::vector<std::uint8_t> codes;
      for (const char c : query) {
        codes.push_back(SEEDED_LETTERS[static_cast<unsigned char>(c)]);
      }
      for (std::size_t p = 0; p < set.size(); ++p) {
        for (std::size_t i = 0; i < query.size(); ++i) {
          for (const std::uint64_t m : {1U, 2U, 5U}) {
            const plain::Match expected =
                plain::adaptive_match(sequences, query, i, set[p], m);
            const AdaptiveMatch got =
                index.adaptive(p, codes.data() + i, query.size() - i, m);
            ASSERT_EQ(got.length, expected.length)
                << scheme.text() << " at " << i << " of " << query;
            ASSERT_EQ(got.count, expected.count);
          }
          const std::size_t length = 1 + rng() % (query.size() - i);
          ASSERT_EQ(index.occurrences(p, codes.data() + i, length),
                    plain::occurrences(sequences, query, i, set[p], length));
        }
      }
    }
  }
}

TEST(SchemeIndex, CountsMatchesOfEveryLength) {
  // By hand: WWW occurs 10 times in twelve Ws, 11 times WW, 12 times W; a
  // match never spans the end of a sequence or an X.
  const auto database = database_of({"WWWWWWWWWWWW", "WWXW"});
  const SchemeIndex index(database, make_scheme(symbols(), "1"));
  const std::vector<std::uint8_t> w(4, SEEDED_LETTERS['W']);
  EXPECT_EQ(index.occurrences(0, w.data(), 1), 15u);
  EXPECT_EQ(index.occurrences(0, w.data(), 2), 12u);
  EXPECT_EQ(index.occurrences(0, w.data(), 3), 10u);
  EXPECT_EQ(index.occurrences(0, w.data(), 4), 9u);
  // With M = 10 the match lengthens to 3 and occurs 10 times; with M = 9
  // the query's three letters run out first: no match, as lastal -m9.
  EXPECT_EQ(index.adaptive(0, w.data(), 3, 10).length, 3u);
  EXPECT_EQ(index.adaptive(0, w.data(), 3, 10).count, 10u);
  EXPECT_EQ(index.adaptive(0, w.data(), 3, 9).count, 0u);
  // A count that falls from above M to 0 gives no match either.
  const SchemeIndex two(database_of({"MKWACGG", "PPMKWADGG"}),
                        make_scheme(symbols(), "1"));
  std::vector<std::uint8_t> query;
  for (const char c : std::string("MKWAE"))
    query.push_back(SEEDED_LETTERS[static_cast<unsigned char>(c)]);
  EXPECT_EQ(two.adaptive(0, query.data(), 5, 1).count, 0u);
  EXPECT_EQ(two.adaptive(0, query.data(), 5, 2).length, 1u);
  EXPECT_EQ(two.adaptive(0, query.data(), 5, 2).count, 2u);
}

// A string that ends exactly where the first sort stops (12 digits of the 20
// letters, 16 of Murphy's ten groups) ends no other: the strings it begins
// are still sorted on (a fault the database fuzz target found).
TEST(SchemeIndex, SortsPastAStringThatEndsWhereTheFirstSortStops) {
  for (const auto& [pattern, prefix] :
       std::vector<std::pair<std::string, std::string>>{
           {"1", "MKVLAAGHTPWY"}, {"T", "MAGHPCMAGHPCMAGH"}}) {
    const auto database = database_of(
        {prefix, prefix + "AV", prefix + "AG", prefix + "AVW", "WW"});
    const SchemeIndex index(database, make_scheme(symbols(), pattern));
    for (const std::string tail : {"AV", "AG", "AVW"}) {
      std::vector<std::uint8_t> query;
      for (const char c : prefix + tail)
        query.push_back(SEEDED_LETTERS[static_cast<unsigned char>(c)]);
      EXPECT_EQ(index.occurrences(0, query.data(), query.size()),
                tail == "AV" ? 2U : 1U)
          << pattern << " " << tail;
    }
  }
}

TEST(SeedDatabase, ReadsFastaAndRefusesWhatIsNot) {
  SeedDatabase database;
  std::istringstream fasta("\n>a one\nMKV\nlw*\n>b\n>c\r\nAC GT\r\n");
  database.add_file(fasta, "db.fa");
  EXPECT_EQ(database.sequences(), 3u);
  EXPECT_EQ(database.residues(), 10u);
  EXPECT_EQ(database.letters(), 9u);
  EXPECT_EQ(database.text().size(), 13u);
  EXPECT_EQ(database.composition()[letter_index('W')], 1u);
  EXPECT_EQ(database.files()[0].nucleotides, 4u);
  std::istringstream stockholm("# STOCKHOLM 1.0\na MKV\n//\n");
  EXPECT_ERROR(DatabaseError, database.add_file(stockholm, "x.sto"),
               "x.sto:1: a database is FASTA, whose first line that is not "
               "blank is a header (it begins with '>'); this looks like a "
               "Stockholm alignment");
  std::istringstream empty("\n\n");
  EXPECT_ERROR(DatabaseError, database.add_file(empty, "e.fa"),
               "e.fa:3: a database of no sequence");
  std::istringstream dna(">d\nACGTACGTNNACGT\n");
  database.add_file(dna, "d.fa");
  EXPECT_EQ(database_nucleotide_warning(database.files().back()),
            "d.fa: 100% of its residues are A, C, G, T, U or N; it looks like "
            "nucleotides, and a protein search's seeds on it mean little");
  EXPECT_EQ(database_nucleotide_warning(database.files()[0]), std::nullopt);
}

// The adaptive counts on random alignments against the plain rendering:
// every row a query, every residue its match by a scan of the database
// (the alignment's sequences and decoys), every pair checked.
TEST(ObservedAdaptive, AgreesWithThePlainCount) {
  std::mt19937 rng(35);
  for (unsigned trial = 0; trial < 25; ++trial) {
    const Alignment a = bench::random_alignment({.rows = 2 + rng() % 12,
                                                 .columns = 5 + rng() % 40,
                                                 .families = 1 + rng() % 2,
                                                 .change = 0.25,
                                                 .gap = 0.1,
                                                 .other = 0.03,
                                                 .lower = 0.05},
                                                rng);
    std::vector<std::string> sequences = random_sequences(rng, 5, 80);
    for (const std::string& row : a.rows) {
      std::string s;
      for (const char c : row) {
        if (!is_gap(c)) s += c;
      }
      sequences.push_back(s);
    }
    const Scheme scheme = make_scheme(symbols(), random_set(rng));
    const auto index =
        std::make_shared<const SchemeIndex>(database_of(sequences), scheme, 2);
    const std::uint64_t m = 1 + rng() % 4;
    const Lowercase lowercase =
        trial % 2 == 0 ? Lowercase::insert : Lowercase::aligned;
    SeedObserver observer(
        {SeedProbe(index, m)},
        {.lowercase = lowercase, .threads = static_cast<unsigned>(trial % 3)});
    observer.add(a);
    const ObservedCounts got = observer.counts(0);
    const plain::Adaptive expected = plain::observed_adaptive(
        a.rows, sequences, plain_set(scheme), m, lowercase);
    EXPECT_EQ(got.pairs, expected.pairs);
    EXPECT_EQ(got.found, expected.found) << scheme.text() << " M=" << m;
    EXPECT_EQ(got.query_residues, expected.residues);
    EXPECT_EQ(got.occurrences, expected.occurrences);
    EXPECT_EQ(got.matches, expected.matches);
    EXPECT_EQ(got.match_lengths, expected.lengths);
  }
}

// Subset patterns and sets at fixed placements against every pair and
// placement.
TEST(ObservedScheme, AgreesWithThePlainCount) {
  std::mt19937 rng(36);
  for (unsigned trial = 0; trial < 40; ++trial) {
    const Alignment a = bench::random_alignment({.rows = 2 + rng() % 30,
                                                 .columns = 5 + rng() % 60,
                                                 .families = 1 + rng() % 3,
                                                 .change = 0.3,
                                                 .gap = 0.1,
                                                 .other = 0.03,
                                                 .lower = 0.05},
                                                rng);
    const Scheme scheme = make_scheme(symbols(), random_set(rng));
    plain::SchemeText text;
    for (const SeedSymbol& s : scheme.symbols) {
      text.symbols.emplace_back(s.name, s.grouping);
    }
    for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
      text.patterns.push_back(scheme.pattern_text(p));
    }
    const Lowercase lowercase =
        trial % 2 == 0 ? Lowercase::insert : Lowercase::aligned;
    SeedObserver observer(
        {SeedProbe(scheme)},
        {.lowercase = lowercase, .threads = static_cast<unsigned>(trial % 3)});
    observer.add(a);
    const plain::Observed expected =
        plain::observed_scheme(a.rows, text, lowercase);
    EXPECT_EQ(observer.counts(0).found, expected.found) << scheme.text();
    EXPECT_EQ(observer.counts(0).pairs, expected.pairs);
  }
}

}  // namespace
}  // namespace raa
