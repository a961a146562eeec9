// Reads arbitrary bytes as a background file and checks the outcome against
// a plain model of the format, worked out here from its description alone:
// either an error at the same line, or the same frequencies, computed in
// long double from the same numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/amino_acids.hpp>
#include <raa/tables/background.hpp>
#include <raa/tables/table_reader.hpp>

#include "check.hpp"
#include "number_model.hpp"

namespace raa::fuzz {
namespace {

// A frequency the format accepts (finite, above 0), or nothing.
std::optional<double> frequency(std::string_view t) {
  const std::optional<double> v = decimal_value(t);
  if (!v || !(*v > 0)) return std::nullopt;
  return v;
}

struct Outcome {
  std::size_t error_line = 0;  // 0 when the file is good
  std::vector<long double> p;
  // A frequency whose square lies within rounding of the smallest normal
  // double, where either outcome is right.
  bool borderline = false;
};

constexpr long double SMALLEST_NORMAL = 2.2250738585072014e-308L;

Outcome model(std::string_view text) {
  const std::vector<std::string_view> lines = split_lines(text);
  std::size_t newlines = 0;
  for (const char c : text) newlines += c == '\n';
  Outcome out;
  out.error_line = other_kind_line(lines, 1);
  if (out.error_line != 0) return out;
  std::vector<double> value(AA_COUNT, 0);
  std::vector<std::size_t> line_of(AA_COUNT, 0);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string_view> words = words_of(lines[n]);
    if (words.empty()) continue;
    const std::size_t k =
        words[0].size() == 1 ? AA.find(words[0][0]) : std::string_view::npos;
    const auto v = words.size() == 2 ? frequency(words[1]) : std::nullopt;
    if (k == std::string_view::npos || line_of[k] != 0 || !v) {
      out.error_line = n + 1;
      return out;
    }
    value[k] = *v;
    line_of[k] = n + 1;
  }
  long double total = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    if (line_of[k] == 0) {
      out.error_line = newlines + 1;
      return out;
    }
    total += value[k];
  }
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    const long double p = value[k] / total;
    // Products of two frequencies must stay normal doubles.
    const long double square = p * p;
    if (std::fabs(square / SMALLEST_NORMAL - 1) < 1e-9L) {
      out.borderline = true;
    }
    if (square < SMALLEST_NORMAL) {
      out.error_line = line_of[k];
      return out;
    }
    out.p.push_back(p);
  }
  return out;
}

void check_input(std::string_view text) {
  const Outcome expected = model(text);
  if (expected.borderline) return;
  std::istringstream in{std::string(text)};
  try {
    const Frequencies p = read_background(in, "t");
    FUZZ_CHECK(expected.error_line == 0);
    long double sum = 0;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      FUZZ_CHECK(std::fabs(p[k] - expected.p[k]) <= 1e-13L * expected.p[k]);
      sum += p[k];
    }
    FUZZ_CHECK(std::fabs(sum - 1) < 1e-13L);
  } catch (const TableError& error) {
    check_line_error(error, expected.error_line);
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
