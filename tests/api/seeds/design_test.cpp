// The design against every pattern tried: the pruning to maximal patterns
// and the bound over sets must keep the best, on the model, on alignments
// and on a database.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/seeds/design.hpp>
#include <raa/seeds/model.hpp>
#include <raa/seeds/observed.hpp>
#include <raa/seeds/scheme_model.hpp>

#include "random_alignment.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

const std::string MURPHY10 = "A RK NDQE C G H ILMV FWY P ST";
// rank_text takes a symbol's place here as its rank, so this order has to agree with symbols().
const std::string NAMES = "10T";  // the design's symbols, in its order

std::vector<SeedSymbol> symbols() {
  return {exact_symbol(), free_symbol(), parse_symbol("T=" + MURPHY10)};
}

// Every pattern over 1, 0 and T of span 1 to `span`, ends not 0, as texts.
std::vector<std::string> every_pattern(std::size_t span) {
  // `level` holds every string of the current span, including those with 0 at an end: 10 is no
  // pattern itself but must survive to grow into 101. Only the copies in `all` are filtered. There
  // are 2 patterns of span 1, then 4, 12, 36 and 108, so 18 up to span 3 and 162 up to span 5.
  std::vector<std::string> all;
  std::vector<std::string> level = {""};
  for (std::size_t s = 1; s <= span; ++s) {
    std::vector<std::string> next;
    for (const std::string& p : level) {
      for (const char c : NAMES) next.push_back(p + c);
    }
    level = next;
    for (const std::string& p : level) {
      if (p.front() != '0' && p.back() != '0') all.push_back(p);
    }
  }
  return all;
}

// The model's chance hits of one pattern, which sets_of holds against the share. The last
// argument, 64, must equal the one the tests pass for sensitivity, so that budget and value are
// taken under the same conditions.
double chance_of(const std::string& pattern) {
  return scheme_statistics(make_scheme(symbols(), pattern), blosum62_tables(),
                           64)
      .chance_hits;
}

// The design's order of ties: the shorter spans, then the texts with the
// symbols in the order 1, 0, T.
std::string rank_text(const std::string& set) {
  // Plain character order would put 0 before 1, so the symbols become letters first: 1 is a, 0 is
  // b, T is c, and "1T1,101" turns into "aca aba". The comma becomes a space, which sorts before
  // the letters, so a pattern that begins another comes first. It has to be caught before the
  // find, since NAMES does not hold it.
  std::string ranked;
  for (const char c : set) {
    ranked += c == ',' ? ' ' : static_cast<char>('a' + NAMES.find(c));
  }
  return ranked;
}

bool comes_first(const std::string& a, const std::string& b) {
  // The spans of all patterns added up: "11,1T1" has 6 characters less one comma, so 5. Positions
  // of 0 count too.
  const auto span = [](const std::string& s) {
    return s.size() -
           static_cast<std::size_t>(std::count(s.begin(), s.end(), ','));
  };
  if (span(a) != span(b)) return span(a) < span(b);
  return rank_text(a) < rank_text(b);
}

// The best of `sets` by `value`, ties by comes_first (within a relative
// `tie`).
template <class Value>
std::pair<std::string, double> best_of(const std::vector<std::string>& sets,
                                       const Value& value, double tie) {
  std::string best;
  // Below any sensitivity or count, though the first set is taken through best.empty() anyway.
  // With no sets the result is an empty text and -1.
  double top = -1;
  for (const std::string& s : sets) {
    const double v = value(s);
    // A set wins by a clear lead, or by coming first among those within the tie. With a tie of 0
    // the second case needs an equal value, which suits whole counts.
    if (best.empty() || v > top + tie * top ||
        (v >= top - tie * top && comes_first(s, best))) {
      // A set that wins only on order leaves `top` alone; otherwise a row of near ties could walk
      // the mark downwards step by step. The value returned may therefore belong to another set
      // than `best`, within the tie.
      if (v > top + tie * top || best.empty()) top = v;
      best = s;
    }
  }
  return {best, top};
}

// Sets of n of `patterns`, each within `share`.
std::vector<std::string> sets_of(const std::vector<std::string>& patterns,
                                 std::size_t n, double share) {
  // The share applies to each pattern alone, not to the sum over the set.
  std::vector<std::string> within;
  for (const std::string& p : patterns) {
    if (chance_of(p) <= share) within.push_back(p);
  }
  std::vector<std::string> sets;
  for (std::size_t i = 0; i < within.size(); ++i) {
    // Any n other than 1 gives pairs, so the tests ask for 1 or 2 only.
    if (n == 1) {
      sets.push_back(within[i]);
      continue;
    }
    // Starting at i + 1 gives each pair once and no pattern with itself. The earlier pattern of
    // every_pattern is written first, by span and then in the order 1, 0, T; the tests compare
    // texts, so "1T,101" and "101,1T" would not be equal.
    for (std::size_t j = i + 1; j < within.size(); ++j) {
      sets.push_back(within[i] + "," + within[j]);
    }
  }
  return sets;
}

TEST(Design, IsTheBestOfEveryPatternInTheModel) {
  for (const double chance : {3e-3, 2e-4}) {
    for (const long long n : {1LL, 2LL}) {
      DesignRequest request{{"T=" + MURPHY10}, 5, n, std::nullopt, chance};
      DesignInput input;
      input.tables = &blosum62_tables();
      input.threads = 3;
      const DesignResult got = design_seeds(request, test::singletons(), input);
      // The budget is split evenly over the set: 3e-3 for two patterns leaves 1.5e-3 to each.
      const auto [best, value] = best_of(
          sets_of(every_pattern(5), static_cast<std::size_t>(n),
                  chance / static_cast<double>(n)),
          [](const std::string& set) {
            return scheme_statistics(make_scheme(symbols(), set),
                                     blosum62_tables(), 64)
                .sensitivity;
          },
          PATTERN_TIE);
      EXPECT_EQ(got.scheme.text(), best) << chance << " n=" << n;
      // Not an exact comparison, since `value` may come from a set that only ties with `best`.
      EXPECT_NEAR(got.value, value, 1e-15);
      // The pruning tried fewer than every pattern within the share.
      EXPECT_LT(got.candidates, every_pattern(5).size());
    }
  }
}

TEST(Design, IsTheBestOfEveryPatternOnAlignments) {
  std::mt19937 rng(37);
  std::vector<Alignment> alignments;
  for (int i = 0; i < 3; ++i) {
    alignments.push_back(bench::random_alignment(
        {.rows = 12, .columns = 60, .families = 2, .change = 0.35}, rng));
  }
  // Counts the pairs a set finds over all three alignments, with a fresh observer for each set so
  // that no count carries over.
  const auto found = [&](const std::string& set) {
    SeedObserver observer({SeedProbe(make_scheme(symbols(), set))},
                          {.chance = false});
    for (const Alignment& a : alignments) observer.add(a);
    return static_cast<double>(observer.counts(0).found);
  };
  for (const long long n : {1LL, 2LL}) {
    DesignRequest request{{"T=" + MURPHY10}, 5, n, std::nullopt, 1e-3};
    DesignInput input;
    input.tables = &blosum62_tables();
    input.alignments = &alignments;
    input.threads = 2;
    const DesignResult got = design_seeds(request, test::singletons(), input);
    // The model still decides which patterns are within the share, through chance_of; the
    // alignments only rank them. Both sides are whole counts held in doubles, hence no tie and
    // exact equality below.
    const auto [best, value] =
        best_of(sets_of(every_pattern(5), static_cast<std::size_t>(n),
                        1e-3 / static_cast<double>(n)),
                found, 0.0);
    EXPECT_EQ(got.value, value) << n;
    EXPECT_EQ(got.scheme.text(), best) << n;
  }
}

TEST(Design, IsTheBestOfEveryPatternOnADatabase) {
  std::mt19937 rng(38);
  std::vector<Alignment> alignments = {bench::random_alignment(
      {.rows = 10, .columns = 50, .families = 2, .change = 0.3}, rng)};
  auto database = std::make_shared<SeedDatabase>();
  // The database is the alignment's own rows without their gaps, so the rows used as queries have
  // matches in it.
  for (const std::string& row : alignments[0].rows) {
    std::string s;
    for (const char c : row) {
      if (!is_gap(c)) s += c;
    }
    database->add_sequence(s);
  }
  // An index belongs to one scheme, so each set builds its own over the shared database. The 3
  // given to the probe must equal input.max_matches, or the two sides would count different
  // matches.
  const auto found = [&](const std::string& set) {
    const auto index = std::make_shared<const SchemeIndex>(
        database, make_scheme(symbols(), set));
    SeedObserver observer({SeedProbe(index, 3)});
    observer.add(alignments[0]);
    return static_cast<double>(observer.counts(0).found);
  };
  // No chance budget here: the database and its M take its place. Nothing is pruned by a share, so
  // all 18 patterns of span up to 3 are candidates, as the last check demands.
  DesignRequest request{{"T=" + MURPHY10}, 3, 1, std::nullopt, std::nullopt};
  DesignInput input;
  input.tables = &blosum62_tables();
  input.database = database;
  input.max_matches = 3;
  input.alignments = &alignments;
  const DesignResult got = design_seeds(request, test::singletons(), input);
  const auto [best, value] = best_of(every_pattern(3), found, 0.0);
  EXPECT_EQ(got.value, value);
  EXPECT_EQ(got.scheme.text(), best);
  EXPECT_EQ(got.candidates, every_pattern(3).size());
}

// Tables of the letters ARNDCQEG alone (BLOSUM62's pairs among them, made
// to add up to 1), the others of no weight: the seeds' search for every
// weight takes moments on them.
PairTables eight_letters() {
  PairTables t{};
  double f = 0;
  double b = 0;
  // f and b are summed over the same 64 ordered pairs that are scaled below, and each is divided
  // by its own sum, so both add up to 1 over those pairs. Entries of other letters stay at zero
  // from the initialiser.
  for (std::size_t x = 0; x < 8; ++x) {
    for (std::size_t y = 0; y < 8; ++y) {
      f += blosum62_tables().f[pair_index(x, y)];
      b += blosum62_tables().b[pair_index(x, y)];
    }
  }
  for (std::size_t x = 0; x < 8; ++x) {
    for (std::size_t y = 0; y < 8; ++y) {
      t.f[pair_index(x, y)] = blosum62_tables().f[pair_index(x, y)] / f;
      t.b[pair_index(x, y)] = blosum62_tables().b[pair_index(x, y)] / b;
    }
  }
  return t;
}

// The grouping chosen with the pattern beats every alphabet of the
// catalogue with its own best pattern of 1 and 0, within the same budget,
// and its numbers are the model's of the scheme it gives.
TEST(Design, ChoosesTheGroupingWithThePattern) {
  PartitionTable table{};
  const ReadResult read = read_partitions(
      std::string(RAA_EXAMPLES_DIR) + "/catalogue.txt", table, nullptr);
  const PairTables tables = eight_letters();
  DesignInput input;
  input.tables = &tables;
  input.threads = 4;
  constexpr double CHANCE = 1e-3;
  // No symbols are given, as a joint design picks the grouping itself; the refusal at the end of
  // this test shows what happens when T is added.
  DesignRequest joint{{}, 6, 1, std::nullopt, CHANCE};
  joint.joint = true;
  const DesignResult got = design_seeds(joint, test::singletons(), input);
  const SchemeStatistics model = scheme_statistics(got.scheme, tables, 64);
  EXPECT_EQ(got.value, model.sensitivity);
  EXPECT_LE(model.chance_hits, CHANCE);
  std::size_t compared = 0;
  for (std::size_t i = 0; i < read.count; ++i) {
    // Alphabets whose weight for the budget fits the span.
    const auto weight =
        weight_for_budget(seed_probabilities(table[i], tables).chance, CHANCE);
    if (!weight || *weight > 6) continue;
    ++compared;
    const DesignResult own =
        design_seeds({{}, 6, 1, std::nullopt, CHANCE}, table[i], input);
    // The joint design may settle for a pattern that ties with the best, so it may fall short by
    // the relative tie.
    EXPECT_GE(got.value, own.value * (1 - PATTERN_TIE)) << i;
  }
  // Keeps the loop from passing with nearly every alphabet skipped.
  EXPECT_GT(compared, 20U);
  EXPECT_ERROR(
      PlanError,
      design_seeds({{"T=" + MURPHY10}, 6, 1, std::nullopt, CHANCE, true},
                   test::singletons(), input),
      "--design-joint chooses the grouping of one pattern of 1 and 0 "
      "in the model, under a chance budget: not with symbols, a set, "
      "a database or alignments");
}

TEST(Design, RefusesBeyondItsLimits) {
  DesignInput input;
  input.tables = &blosum62_tables();
  EXPECT_ERROR(
      PlanError,
      design_seeds({{}, 33, 1, std::nullopt, 1e-7}, test::singletons(), input),
      "--design is from 1 to 32, not 33");
  EXPECT_ERROR(PlanError,
               design_seeds({{}, 8, 1, std::nullopt, std::nullopt},
                            test::singletons(), input),
               "--design needs a budget: --chance, or a database and its M");
  // With 1 and 0 alone, span 3 allows four patterns: 1, 11, 101 and 111. A hit of 111 is also one
  // of 11, so the longer adds nothing beside it. The two candidates left cannot fill a set of
  // three, which is an error rather than a smaller set.
  EXPECT_ERROR(
      PlanError,
      design_seeds({{}, 3, 3, std::nullopt, 1e-1}, test::singletons(), input),
      "--design 3: 2 candidate patterns, fewer than the 3 of a set");
}

}  // namespace
}  // namespace raa
