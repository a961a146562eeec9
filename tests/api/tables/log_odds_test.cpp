#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <raa/tables/log_odds.hpp>
#include <raa/tables/scaling.hpp>

namespace raa {
namespace {

// Two scores, one on the diagonal and one off it.
Scores two_scores(double same, double other) {
  Scores s;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      s[pair_index(i, j)] = i == j ? same : other;
    }
  }
  return s;
}

Frequencies uniform() {
  Frequencies p;
  p.fill(1.0 / 20);
  return p;
}

// S_ii = 2, S_ij = -1 and p_i = 1/20. With x = e^lambda the equation is
// (20 x^2 + 380 / x) / 400 = 1, that is x^3 - 20 x + 19 = 0 =
// (x - 1)(x^2 + x - 19): x = 1 is lambda = 0, the other root
// x = (sqrt(77) - 1) / 2. The expected score is (20 * 2 - 380) / 400 =
// -0.85, and H = lambda sum q S = lambda (20 * 2 x^2 - 380 / x) / 400.
// Every permutation of the letters leaves S as it is, and the implied
// background is unique, so it is the uniform one with the same lambda.
TEST(LogOdds, UniformCaseWorkedByHand) {
  const Scores s = two_scores(2, -1);
  const double x = (std::sqrt(77.0) - 1) / 2;
  const double lambda = std::log(x);
  EXPECT_DOUBLE_EQ(expected_score(s, uniform()), -0.85);
  const auto root = score_lambda(s, uniform());
  ASSERT_TRUE(root);
  EXPECT_NEAR(*root, lambda, 1e-12 * lambda);

  const auto implied = implied_background(s);
  ASSERT_TRUE(implied);
  EXPECT_NEAR(implied->lambda, lambda, 1e-12 * lambda);
  for (const double v : implied->p) EXPECT_NEAR(v, 1.0 / 20, 1e-13);

  const auto q = target_frequencies(s, uniform(), *root);
  EXPECT_NEAR(q[pair_index(0, 0)], x * x / 400, 1e-15);
  EXPECT_NEAR(q[pair_index(3, 7)], 1 / (400 * x), 1e-15);
  double h = 0;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) h += q[r] * *root * s[r];
  EXPECT_NEAR(h, lambda * (40 * x * x - 380 / x) / 400, 1e-13);
}

// A matrix made from chosen frequencies, in bits: p_i = 0.06 for the first
// ten letters of AA and 0.04 for the last ten, q_ij = p_i p_j / 2 off the
// diagonal and q_ii = p_i^2 c_i with c_i = 1 / (2 p_i) + 1 / 2, so that each
// row of q adds up to p_i: p_i c_i + (1 - p_i) / 2 = 1. Then S_ij = -1 and
// S_ii = log2 c_i, c = 53/6 or 13. At lambda = ln 2, sum_j p_j exp(lambda
// S_ij) = p_i c_i + (1 - p_i) / 2 = 1 for every i: p solves A p = 1 and
// adds up to 1, so it is the implied background. H = sum q ln(q / pp) =
// 10 * 0.06^2 * 53/6 ln(53/6) + 10 * 0.04^2 * 13 ln 13 + 0.474 ln(1/2), with
// 0.474 = (1 - sum p_i^2) / 2 the weight off the diagonal; that is 0.318
// ln(53/6) + 0.208 ln 13 - 0.474 ln 2.
struct TwoGroups {
  Scores s = two_scores(-1, -1);
  Frequencies p;
  TwoGroups() {
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      p[i] = i < 10 ? 0.06 : 0.04;
      s[pair_index(i, i)] = std::log2(i < 10 ? 53.0 / 6 : 13.0);
    }
  }
};

TEST(LogOdds, ImpliedBackgroundOfAMatrixMadeFromIt) {
  const TwoGroups m;
  const auto implied = implied_background(m.s);
  ASSERT_TRUE(implied);
  EXPECT_NEAR(implied->lambda, std::numbers::ln2, 1e-12);
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    EXPECT_NEAR(implied->p[i], m.p[i], 1e-13) << AA[i];
  }
  // The same lambda for that p given as a background.
  const auto root = score_lambda(m.s, m.p);
  ASSERT_TRUE(root);
  EXPECT_NEAR(*root, std::numbers::ln2, 1e-12);

  const auto q = target_frequencies(m.s, implied->p, implied->lambda);
  double h = 0;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    h += q[r] * implied->lambda * m.s[r];
  }
  const double by_hand = 0.318 * std::log(53.0 / 6) + 0.208 * std::log(13.0) -
                         0.474 * std::numbers::ln2;
  EXPECT_NEAR(h, by_hand, 1e-12);
  EXPECT_NEAR(q[pair_index(0, 0)], 0.0036 * 53 / 6, 1e-15);
  EXPECT_NEAR(q[pair_index(0, 19)], 0.06 * 0.04 / 2, 1e-15);
}

// The same matrix with one score 3e16, far above the rest: a background
// would need p_C exp(lambda 3e16) <= 1, so p_C below any double for any
// lambda near the ln 2 the other letters need. Scaled by that score, the
// others' exp(t S_ij) all round to 1 and A is singular to working
// precision; a p whose sum was 1 there, though it met no row but the sum,
// was taken for the implied background.
TEST(LogOdds, NoImpliedBackgroundBeyondTheDoubles) {
  TwoGroups m;
  m.s[pair_index(4, 4)] = 3e16;
  EXPECT_FALSE(implied_background(m.s));
}

// The target frequencies add up to exactly 1 in the order the table
// reader adds them, so that written out and read back they stay as they are.
TEST(LogOdds, TargetFrequenciesAddUpToExactlyOne) {
  const TwoGroups m;
  const auto q = target_frequencies(m.s, m.p, std::numbers::ln2 * 1.01);
  double sum = 0;
  for (const double v : q) sum += v;
  EXPECT_EQ(sum, 1.0);
  EXPECT_EQ(scaled_tables(q).f, q);
}

// No positive root: the expected score is not below 0 (here exactly 0:
// (20 * 19 - 380) / 400), or every score is 0 or less.
TEST(LogOdds, NoPositiveRoot) {
  EXPECT_EQ(expected_score(two_scores(19, -1), uniform()), 0.0);
  EXPECT_FALSE(score_lambda(two_scores(19, -1), uniform()));
  EXPECT_FALSE(score_lambda(two_scores(1, 1), uniform()));
  EXPECT_FALSE(score_lambda(two_scores(0, -1), uniform()));
  EXPECT_FALSE(implied_background(two_scores(0, -1)));
  EXPECT_FALSE(implied_background(two_scores(-1, -2)));
}

// Scores on any scale give the same lambda times the scale: those of the
// uniform case over 1e300 and times 1e300.
TEST(LogOdds, LambdaOnExtremeScales) {
  const double lambda = std::log((std::sqrt(77.0) - 1) / 2);
  for (const double scale : {1e-300, 1e300}) {
    const auto root = score_lambda(two_scores(2 * scale, -scale), uniform());
    ASSERT_TRUE(root) << scale;
    EXPECT_NEAR(*root * scale, lambda, 1e-12 * lambda) << scale;
  }
}

}  // namespace
}  // namespace raa
