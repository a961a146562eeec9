#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include <raa/tables/log_odds.hpp>
#include <raa/tables/scaling.hpp>

namespace raa {
namespace {

// Newton's steps stop when they move lambda by less than this, relatively;
// the sums they take are good to some 1e-14.
constexpr double TOLERANCE = 1e-13;
constexpr int MAX_STEPS = 400;
// Cells of the scan for the implied background's lambda, and how far from 1
// the sum of its p may stay at a root (a pole of A^-1 is no root).
constexpr int SCAN_CELLS = 1024;
constexpr double ROOT_SLACK = 1e-9;
// exp() of more than this overflows.
constexpr double LARGEST_EXPONENT = 700;

double largest_score(const Scores& scores) {
  return *std::max_element(scores.begin(), scores.end());
}

// The scores over the largest one, so that lambda is sought on a scale
// where the largest score is 1.
Scores over_largest(const Scores& scores) {
  const double top = largest_score(scores);
  Scores scaled;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) scaled[r] = scores[r] / top;
  return scaled;
}

// sum_ij p_i p_j exp(t s_ij) - 1 and its derivative in t. A term whose
// exponential underflows adds nothing, whatever its score.
double excess(const Scores& s, const Frequencies& p, double t, double& slope) {
  double sum = 0;
  slope = 0;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const double e = std::exp(t * s[pair_index(i, j)]);
      if (e == 0) continue;
      const double w = p[i] * p[j] * e;
      sum += w;
      slope += w * s[pair_index(i, j)];
    }
  }
  return sum - 1;
}

// The root t > 0 of excess(s, p, t), for s with largest entry 1. Newton's
// method from the right of the root never overshoots it, as the sum is
// convex; the bracket catches the steps that rounding spoils.
double positive_root(const Scores& s, const Frequencies& p) {
  double slope = 0;
  double lo = 0;
  double hi = 1;
  while (excess(s, p, hi, slope) <= 0) {
    lo = hi;
    hi *= 2;
  }
  double t = hi;
  for (int step = 0; step < MAX_STEPS; ++step) {
    const double f = excess(s, p, t, slope);
    if (f == 0) return t;
    (f > 0 ? hi : lo) = t;
    double next = t - f / slope;
    if (!(next > lo && next < hi)) next = lo + (hi - lo) / 2;
    if (std::fabs(next - t) <= TOLERANCE * next) return next;
    t = next;
  }
  return t;
}

// p = A^-1 1 for A_ij = exp(t s_ij), by Gaussian elimination with partial
// pivoting; nothing when A is singular to working precision.
std::optional<Frequencies> ones_solution(const Scores& s, double t) {
  std::array<std::array<double, AA_COUNT + 1>, AA_COUNT> a;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      a[i][j] = std::exp(t * s[pair_index(i, j)]);
    }
    a[i][AA_COUNT] = 1;
  }
  for (std::size_t c = 0; c < AA_COUNT; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < AA_COUNT; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    }
    if (a[pivot][c] == 0) return std::nullopt;
    std::swap(a[c], a[pivot]);
    for (std::size_t r = c + 1; r < AA_COUNT; ++r) {
      const double factor = a[r][c] / a[c][c];
      for (std::size_t k = c; k <= AA_COUNT; ++k) a[r][k] -= factor * a[c][k];
    }
  }
  Frequencies p;
  for (std::size_t c = AA_COUNT; c-- > 0;) {
    double v = a[c][AA_COUNT];
    for (std::size_t k = c + 1; k < AA_COUNT; ++k) v -= a[c][k] * p[k];
    p[c] = v / a[c][c];
    if (!std::isfinite(p[c])) return std::nullopt;
  }
  return p;
}

double sum_of(const Frequencies& p) {
  double sum = 0;
  for (const double v : p) sum += v;
  return sum;
}

// sum_i (A^-1 1)_i - 1, NaN where A is singular.
double implied_excess(const Scores& s, double t) {
  const auto p = ones_solution(s, t);
  return p ? sum_of(*p) - 1 : NAN;
}

// Whether p and lambda meet every letter's equation sum_j p_j exp(lambda
// S_ij) = 1, not only their sum over the letters: each to within ROOT_SLACK
// of how far its terms stray from p_j, so that a lambda near 0, where any p
// adding up to 1 meets them all, is no solution either. Where the other
// scores are far below the largest, A is singular to working precision, and
// the scan finds a p adding up to 1 that solves nothing.
bool solves(const Scores& scores, const Frequencies& p, double lambda) {
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    double row = 0;
    double spread = 0;
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const double e = std::exp(lambda * scores[pair_index(i, j)]);
      row += p[j] * e;
      spread += p[j] * std::fabs(e - 1);
    }
    if (!(std::fabs(row - 1) < ROOT_SLACK * spread)) return false;
  }
  return true;
}

// Every p_i above 0, and their products, those of b, normal doubles.
bool usable(const Frequencies& p) {
  for (const double v : p) {
    if (!(v > 0 && v * v >= std::numeric_limits<double>::min())) return false;
  }
  return true;
}

}  // namespace

double expected_score(const Scores& scores, const Frequencies& p) {
  // In long double, so that scores near the largest double cannot add up
  // past its range.
  long double sum = 0;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      sum += static_cast<long double>(p[i] * p[j]) * scores[pair_index(i, j)];
    }
  }
  return static_cast<double>(sum);
}

bool has_positive_score(const Scores& scores) {
  return largest_score(scores) > 0;
}

std::optional<double> score_lambda(const Scores& scores, const Frequencies& p) {
  if (!has_positive_score(scores) || !(expected_score(scores, p) < 0)) {
    return std::nullopt;
  }
  const double lambda =
      positive_root(over_largest(scores), p) / largest_score(scores);
  if (!std::isfinite(lambda) || !(lambda > 0)) return std::nullopt;
  return lambda;
}

std::optional<ImpliedBackground> implied_background(const Scores& scores) {
  if (!has_positive_score(scores)) return std::nullopt;
  const Scores s = over_largest(scores);
  // At a solution q_ij <= p_i, so p_j <= exp(-lambda M_j) with M_j the
  // largest score of letter j, and 1 <= sum_j exp(-lambda M_j): lambda lies
  // below the t where that sum falls to 1. A letter with no score above 0
  // has no solution at all.
  Frequencies top;
  double widest = 0;
  for (std::size_t j = 0; j < AA_COUNT; ++j) {
    top[j] = s[pair_index(0, j)];
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      top[j] = std::max(top[j], s[pair_index(i, j)]);
      widest = std::max(widest, std::fabs(s[pair_index(i, j)]));
    }
    if (!(top[j] > 0)) return std::nullopt;
  }
  const auto bound = [&top](double t) {
    double sum = 0;
    for (const double m : top) sum += std::exp(-t * m);
    return sum - 1;
  };
  double lo = 0;
  double hi = 1;
  while (bound(hi) > 0 && hi < LARGEST_EXPONENT) hi *= 2;
  for (int step = 0; step < MAX_STEPS && hi - lo > TOLERANCE * hi; ++step) {
    const double mid = lo + (hi - lo) / 2;
    (bound(mid) > 0 ? lo : hi) = mid;
  }
  const double t_max = std::min(hi, LARGEST_EXPONENT / widest);

  // Near t = 0, A is nearly singular and the sum of A^-1 1 tends to 1, a
  // root of no use; poles of A^-1 change the sign too. The scan keeps the
  // first sign change whose bisection ends at a true root with every p_i
  // above 0: Yu, Wootton & Altschul (2003) show that there is at most one.
  double t0 = t_max / SCAN_CELLS;
  double g0 = implied_excess(s, t0);
  for (int cell = 2; cell <= SCAN_CELLS; ++cell) {
    const double t1 = t_max * cell / SCAN_CELLS;
    const double g1 = implied_excess(s, t1);
    if (g0 * g1 <= 0) {
      double a = t0;
      double b = t1;
      double ga = g0;
      for (int step = 0; step < MAX_STEPS && b - a > TOLERANCE * b; ++step) {
        const double mid = a + (b - a) / 2;
        const double gm = implied_excess(s, mid);
        if (std::isnan(gm)) break;
        if ((gm <= 0) == (ga <= 0)) {
          a = mid;
          ga = gm;
        } else {
          b = mid;
        }
      }
      const double t = a + (b - a) / 2;
      const auto p = ones_solution(s, t);
      if (p && std::fabs(sum_of(*p) - 1) < ROOT_SLACK) {
        Frequencies q = *p;
        const double total = sum_of(q);
        for (double& v : q) v /= total;
        if (usable(q)) {
          // The lambda of that p, to the precision of score_lambda.
          const auto lambda = score_lambda(scores, q);
          if (lambda && solves(scores, q, *lambda)) {
            return ImpliedBackground{q, *lambda};
          }
        }
      }
    }
    t0 = t1;
    g0 = g1;
  }
  return std::nullopt;
}

std::array<double, PAIR_COUNT> target_frequencies(const Scores& scores,
                                                  const Frequencies& p,
                                                  double lambda) {
  std::array<double, PAIR_COUNT> q;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      q[pair_index(i, j)] =
          p[i] * p[j] * std::exp(lambda * scores[pair_index(i, j)]);
    }
  }
  return unit_sum(q);
}

}  // namespace raa
