// Reads arbitrary bytes as the file of --tables, a score matrix or a table
// of pairs, with the built-in backgrounds or, after a line "%%", a
// background file of the bytes that follow, and checks what read_tables
// gives against log-odds worked out here in long double: for a matrix and a
// given background p, lambda exists when the expected score sum p_i p_j S_ij
// is below 0 and some score above 0, and is then the positive root of
// sum p_i p_j exp(lambda S_ij) = 1; with the implied background, every p_i
// is above 0, they add up to 1 and sum_j p_j exp(lambda S_ij) = 1 for every
// i. Whatever is accepted has finite tables, frequencies, lambda and
// entropy, and its tables as raa-tables writes them hold no "nan" or "inf"
// and read back; whatever is refused is refused with a one-line message.
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/score_matrix.hpp>
#include <raa/tables/table_reader.hpp>
#include <raa/tables/table_writer.hpp>
#include <raa/tables/tables_input.hpp>

#include "check.hpp"

namespace raa::fuzz {
namespace {

constexpr std::string_view SEPARATOR = "\n%%\n";

// What the matrix's numbers say with the background p, in long double.
struct LogOdds {
  long double expected = 0;  // sum p_i p_j S_ij
  long double spread = 0;    // sum p_i p_j |S_ij|, the scale of its rounding
  double highest = -INFINITY;
};

FUZZ_MODEL LogOdds log_odds(const Scores& s, const Frequencies& p) {
  LogOdds out;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const long double w = static_cast<long double>(p[i]) * p[j];
      out.expected += w * s[pair_index(i, j)];
      out.spread +=
          w * std::fabs(static_cast<long double>(s[pair_index(i, j)]));
      out.highest = std::max(out.highest, s[pair_index(i, j)]);
    }
  }
  return out;
}

// sum_j w_j exp(lambda S_ij) for row i, or for all rows with weights p_i
// when `row` is AA_COUNT.
FUZZ_MODEL long double exp_sum(const Scores& s, const Frequencies& p,
                               double lambda, std::size_t row) {
  long double sum = 0;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    if (row != AA_COUNT && i != row) continue;
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const long double w =
          row == AA_COUNT ? static_cast<long double>(p[i]) * p[j] : p[j];
      sum +=
          w * std::exp(static_cast<long double>(lambda) * s[pair_index(i, j)]);
    }
  }
  return sum;
}

FUZZ_MODEL bool finite_distribution(const double* v, std::size_t n,
                                    bool positive) {
  long double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!std::isfinite(v[i]) || v[i] < 0 || (positive && !(v[i] > 0))) {
      return false;
    }
    sum += v[i];
  }
  return std::fabs(sum - 1) < 1e-12L;
}

// A message for standard error: one line of text.
void check_message(const std::string& message) {
  FUZZ_CHECK(!message.empty() && message.find('\n') == std::string::npos);
}

// The tables as raa-tables writes them: numbers only, and they read back.
void check_written(const PairTables& tables) {
  std::ostringstream out;
  write_pair_tables(tables, {}, out);
  const std::string text = out.str();
  FUZZ_CHECK(text.find("nan") == std::string::npos &&
             text.find("inf") == std::string::npos);
  std::istringstream in(text);
  const PairTables back = read_pair_tables(in, "written");
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    FUZZ_CHECK(std::fabs(back.f[r] - tables.f[r]) <= 1e-14 * tables.f[r]);
  }
}

void check_matrix(const LoadedTables& loaded, const Scores& s,
                  const Background& background) {
  FUZZ_CHECK(loaded.matrix.has_value());
  const double lambda = loaded.matrix->lambda;
  FUZZ_CHECK(std::isfinite(lambda) && lambda > 0);
  FUZZ_CHECK(std::isfinite(loaded.matrix->expected_score));
  const Frequencies& p = loaded.frequencies;
  if (background.kind == Background::Kind::implied) {
    // The rows of the implied background's equations; p is q's row sums,
    // which equal their solution within its rounding.
    for (std::size_t i = 0; i < AA_COUNT; ++i) {
      FUZZ_CHECK(std::fabs(exp_sum(s, p, lambda, i) - 1) < 1e-6L);
    }
  } else {
    FUZZ_CHECK(p == background_frequencies(background));
    const LogOdds model = log_odds(s, p);
    FUZZ_CHECK(model.expected < 1e-12L * model.spread && model.highest > 0);
    FUZZ_CHECK(std::fabs(exp_sum(s, p, lambda, AA_COUNT) - 1) < 1e-9L);
    FUZZ_CHECK(std::fabs(loaded.matrix->expected_score - model.expected) <=
               1e-12L * model.spread);
  }
}

// Why a matrix may be refused with the background p: lambda must exist
// unless the expected score is not clearly below 0, no score is above 0,
// or the scores are so small that lambda passes the largest double.
FUZZ_MODEL bool may_refuse(const Scores& s, const Frequencies& p) {
  const LogOdds model = log_odds(s, p);
  return !(model.expected < -1e-12L * model.spread) ||
         !(model.highest > 1e-280);
}

void check_one(const std::string& text, const Background& background) {
  std::istringstream in(text);
  std::optional<LoadedTables> loaded;
  try {
    loaded = read_tables(in, "t", background);
  } catch (const Error& error) {
    // TableError, or the background file's OpenError.
    check_message(error.what());
    if (background.kind == Background::Kind::implied) return;
    // A matrix that reads, with a background that reads, is refused only
    // where the model allows.
    std::optional<Scores> scores;
    try {
      std::istringstream again(text);
      scores = read_score_matrix(again, "t").scores;
    } catch (const TableError&) {
    }
    std::optional<Frequencies> p;
    try {
      p = background_frequencies(background);
    } catch (const Error&) {
    }
    // A file the readers take for another kind is refused before the grammar.
    if (other_kind_line(split_lines(text), 2) != 0) return;
    if (scores && p) FUZZ_CHECK(may_refuse(*scores, *p));
    return;
  }
  FUZZ_CHECK(finite_distribution(loaded->tables.f.data(), PAIR_COUNT, false));
  // A table of pairs may leave a letter out, and its own letter frequencies
  // with it; a background may not.
  const bool matrix = loaded->kind == TableKind::score_matrix;
  FUZZ_CHECK(finite_distribution(
      loaded->frequencies.data(), AA_COUNT,
      matrix || background.kind != Background::Kind::implied));
  FUZZ_CHECK(std::isfinite(loaded->entropy));
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const std::size_t r = pair_index(i, j);
      FUZZ_CHECK(loaded->tables.f[r] == loaded->tables.f[pair_index(j, i)]);
      FUZZ_CHECK(std::isfinite(loaded->tables.b[r]) &&
                 loaded->tables.b[r] >= 0);
    }
  }
  check_written(loaded->tables);
  if (matrix) {
    std::istringstream again(text);
    check_matrix(*loaded, read_score_matrix(again, "t").scores, background);
  } else {
    FUZZ_CHECK(!loaded->matrix.has_value());
  }
}

void check_input(std::string_view bytes) {
  const std::size_t split = bytes.find(SEPARATOR);
  const std::string text(bytes.substr(0, split));
  if (split == std::string_view::npos) {
    for (const char* name : {"implied", "robinson", "blosum62"}) {
      check_one(text, Background::named(name));
    }
    return;
  }
  // The background file, read by its path.
  const std::string_view file = bytes.substr(split + SEPARATOR.size());
  const int fd = memfd_create("tables_input_fuzz", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, file.data(), file.size()) ==
             static_cast<ssize_t>(file.size()));
  check_one(text, Background::named("/proc/self/fd/" + std::to_string(fd)));
  close(fd);
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
