// The reduced score matrix on random tables, alphabets and scales, against a
// model worked out here from the contract of reduce/reduced_matrix.hpp: the
// sums F and B over the letter pairs of two sets of groups, in long double,
// S log2(F / B) rounded half away from zero, the smallest score where F is
// 0, X and * by their rule, B, J and Z as the unions of their two letters'
// groups, and each refusal for its cause. A written matrix is never all 0
// over the 20 letters and never shows a number that is not one.
//
// Input: 20 bytes of labels, a byte for the number of label values, two for
// the scale, one for the kind of b, then the weights of the 210 unordered
// letter pairs, a byte each (0 where the input ends).
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <raa/data/amino_acids.hpp>
#include <raa/reduce/reduced_matrix.hpp>
#include <raa/tables/scaling.hpp>

#include "check.hpp"

namespace raa::fuzz {
namespace {

constexpr long double INT32_TOP = std::numeric_limits<std::int32_t>::max();
// Within this of a half the double arithmetic of the code and the long
// double of the model may round apart: either is taken.
constexpr long double TIE = 1e-9L;

struct Input {
  PartitionRow row{};
  PairTables tables{};
  double scale = 2;
};

Input decode(std::string_view bytes) {
  const auto at = [&bytes](std::size_t i) -> unsigned {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u;
  };
  Input in;
  const unsigned values = 1 + at(20) % 20;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    in.row[k] = static_cast<std::int32_t>(at(k) % values);
  }
  // Scales of interest, and any other from 2^-12 to 2^40.
  static constexpr std::array<double, 12> SPECIAL = {
      0,
      -1,
      std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(),
      1e-3,
      0.25,
      1,
      2,
      3,
      4,
      1e9,
      1e12};
  const unsigned s = at(21) << 8 | at(22);
  in.scale =
      s < SPECIAL.size() * 64
          ? SPECIAL[s % SPECIAL.size()]
          : std::ldexp(1.0 + (s % 997) / 997.0, static_cast<int>(s % 53) - 12);
  std::array<double, PAIR_COUNT> weights{};
  std::size_t next = 24;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      // Mostly small numbers and many zeros, as counts of few alignments.
      const unsigned byte = at(next++);
      const double w = byte < 96 ? 0.0 : static_cast<double>(byte - 95);
      weights[pair_index(i, j)] = weights[pair_index(j, i)] = w;
    }
  }
  bool any = false;
  for (const double w : weights) any = any || w > 0;
  if (!any) weights[0] = 1;
  in.tables = scaled_tables(weights);
  // b: the product of f's marginals, a background of its own (as
  // --background gives), or that with some letters of no frequency.
  const unsigned b_kind = at(23) % 3;
  if (b_kind > 0) {
    std::array<double, AA_COUNT> p{};
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      p[k] = 1 + at(next + k) % 7;
      if (b_kind == 2 && at(next + k) % 5 == 0) p[k] = 0;
    }
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      for (std::size_t j = 0; j < AA_COUNT; ++j) {
        in.tables.b[pair_index(i, j)] = p[i] * p[j] / 400;
      }
    }
  }
  return in;
}

using Set = std::uint32_t;  // bit k for letter k of AA

// The rows the matrix scores from the tables: the 20 letters, then B, J and
// Z as the letters of the groups of their two letters.
std::array<Set, 23> scored_sets(const PartitionRow& row) {
  const auto group_of = [&row](std::size_t k) {
    Set set = 0;
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      if (row[j] == row[k]) set |= Set{1} << j;
    }
    return set;
  };
  const auto letter = [](char c) { return AA.find(c); };
  std::array<Set, 23> sets{};
  for (std::size_t k = 0; k < AA_COUNT; ++k) sets[k] = group_of(k);
  sets[20] = group_of(letter('D')) | group_of(letter('N'));  // B
  sets[21] = group_of(letter('I')) | group_of(letter('L'));  // J
  sets[22] = group_of(letter('E')) | group_of(letter('Q'));  // Z
  return sets;
}

struct Sums {
  long double f = 0, b = 0;
};

Sums sums(const PairTables& t, Set x, Set y) {
  Sums s;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      if ((x >> i & 1) != 0 && (y >> j & 1) != 0) {
        s.f += t.f[pair_index(i, j)];
        s.b += t.b[pair_index(i, j)];
      }
    }
  }
  return s;
}

long double away_from_zero(long double v) {
  return v < 0 ? -std::floor(-v + 0.5L) : std::floor(v + 0.5L);
}

bool near_tie(long double v) {
  const long double frac = std::fabs(v - std::trunc(v));
  return std::fabs(frac - 0.5L) < TIE * std::max(1.0L, std::fabs(v));
}

using Cause = MatrixError::Cause;

void check(const Input& in) {
  const double s = in.scale;
  // The fault the model foresees, in the order the contract checks them.
  const std::array<Set, 23> sets = scored_sets(in.row);
  std::size_t groups = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    std::size_t first = 0;
    while (in.row[first] != in.row[k]) ++first;
    groups += first == k;
  }
  const bool scale_ok = s > 0 && std::isfinite(s);
  std::optional<Cause> fault;
  if (!scale_ok) fault = Cause::scale;
  if (!fault && groups == 1) fault = Cause::one_group;
  if (!fault) {
    for (std::size_t k = 0; k < AA_COUNT && !fault; ++k) {
      if (sums(in.tables, sets[k], ~Set{0}).f == 0) fault = Cause::no_frequency;
    }
  }
  const long double half =
      scale_ok ? std::max(1.0L, std::floor(static_cast<long double>(s) / 2))
               : 1;
  if (!fault && half > INT32_TOP) fault = Cause::out_of_range;
  // The scores, where F > 0, with whether each may round either way.
  std::array<std::array<std::optional<long double>, 23>, 23> value{};
  bool infinite = false, too_large = false;
  if (!fault) {
    for (std::size_t r = 0; r < 23; ++r) {
      for (std::size_t c = 0; c < 23; ++c) {
        const Sums sum = sums(in.tables, sets[r], sets[c]);
        if (sum.f == 0) continue;
        if (sum.b == 0) {
          infinite = true;
          continue;
        }
        value[r][c] = s * std::log2(sum.f / sum.b);
        if (std::fabs(away_from_zero(*value[r][c])) > INT32_TOP) {
          too_large = true;
        }
      }
    }
  }
  bool all_zero = true, zero_unsure = false;
  for (std::size_t r = 0; r < AA_COUNT; ++r) {
    for (std::size_t c = 0; c < AA_COUNT; ++c) {
      if (!value[r][c]) continue;
      if (std::fabs(*value[r][c]) > 0.5L + TIE) all_zero = false;
      if (near_tie(*value[r][c]) && std::fabs(*value[r][c]) < 1) {
        zero_unsure = true;
      }
    }
  }

  ReducedMatrix m;
  try {
    m = reduced_matrix(in.row, in.tables, s);
  } catch (const MatrixError& error) {
    const Cause cause = error.cause();
    if (fault) {
      FUZZ_CHECK(cause == *fault);
    } else if (infinite || too_large) {
      FUZZ_CHECK((infinite && cause == Cause::infinite) ||
                 (too_large && cause == Cause::out_of_range));
    } else {
      FUZZ_CHECK(cause == Cause::all_zero && (all_zero || zero_unsure));
    }
    FUZZ_CHECK(error.of_scale() ==
               (cause == Cause::scale || cause == Cause::out_of_range ||
                cause == Cause::all_zero));
    const std::string message = error.what();
    FUZZ_CHECK(!message.empty() && message.find('\n') == std::string::npos);
    return;
  }
  FUZZ_CHECK(!fault && !infinite && !too_large);
  FUZZ_CHECK(!all_zero || zero_unsure);

  // Every scored entry is the rounding of the model's value; the smallest
  // counts X's score.
  const auto x_score = static_cast<std::int32_t>(-half);
  std::int32_t smallest = x_score;
  for (std::size_t r = 0; r < 23; ++r) {
    for (std::size_t c = 0; c < 23; ++c) {
      if (!value[r][c]) continue;
      const std::int32_t got = m.scores[r][c];
      const auto want = static_cast<std::int32_t>(away_from_zero(*value[r][c]));
      FUZZ_CHECK(got == want ||
                 (near_tie(*value[r][c]) && std::abs(got - want) == 1));
      smallest = std::min(smallest, got);
    }
  }
  bool letters_nonzero = false;
  for (std::size_t r = 0; r < MATRIX_SIZE; ++r) {
    for (std::size_t c = 0; c < MATRIX_SIZE; ++c) {
      const std::int32_t got = m.scores[r][c];
      FUZZ_CHECK(got == m.scores[c][r]);
      if (r == 24 || c == 24) {
        FUZZ_CHECK(got ==
                   (r == c ? static_cast<std::int32_t>(half) : smallest));
      } else if (r == 23 || c == 23) {
        FUZZ_CHECK(got == x_score);
      } else if (!value[r][c]) {
        FUZZ_CHECK(got == smallest);
      }
      if (r < AA_COUNT && c < AA_COUNT && got != 0) letters_nonzero = true;
    }
  }
  FUZZ_CHECK(letters_nonzero);
  FUZZ_CHECK(std::isfinite(m.entropy_bits));
  FUZZ_CHECK(std::isfinite(m.expected_bits) == m.unpaired.empty());

  std::ostringstream out;
  print_reduced_matrix(m, {"x", "y"}, out);
  const std::string text = out.str();
  FUZZ_CHECK(text.find("nan") == std::string::npos);
  FUZZ_CHECK(text.find("inf") == std::string::npos);
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check(raa::fuzz::decode(
      std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
