// Reads arbitrary bytes as an alignment file and checks the outcome against
// a plain model of the two formats, worked out here from their description
// alone: either an error at the same line, or the same alignments. Each
// alignment read is then clustered and counted, and checked against the
// plain rendering of bench/: the same clusters, the same weights within the
// bound that pair_counts.cpp states.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/alignment_reader.hpp>
#include <raa/alignments/pair_counts.hpp>

#include "alignments/pair_counts_detail.hpp"
#include "alignments_plain.hpp"
#include "check.hpp"

namespace raa::fuzz {
namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> words(std::string_view line) {
  std::vector<std::string> out;
  std::string word;
  for (const char c : line) {
    if (blank(c)) {
      if (!word.empty()) out.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

bool is_header(std::string_view line) {
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line == "# STOCKHOLM 1.0";
}

struct Expected {
  std::size_t error_line = 0;  // 0 when the file reads
  std::vector<Alignment> alignments;
};

// Line n (from 1) of the text is lines[n - 1]; the end of the text counts
// as line `end`, the one after the last newline.
struct Lines {
  std::vector<std::string_view> lines;
  std::size_t end = 1;
};

Lines lines_of(std::string_view text) {
  Lines out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      out.lines.push_back(text.substr(start, i - start));
      ++out.end;
      start = i + 1;
    }
  }
  if (start < text.size()) out.lines.push_back(text.substr(start));
  return out;
}

bool equal_lengths(const Alignment& a, std::size_t& bad) {
  for (std::size_t i = 1; i < a.rows.size(); ++i) {
    if (a.rows[i].size() != a.rows[0].size()) {
      bad = i;
      return false;
    }
  }
  return true;
}

Expected model(std::string_view text) {
  const Lines in = lines_of(text);
  const auto& lines = in.lines;
  Expected out;
  const auto fail = [&out](std::size_t line) {
    out.error_line = line;
    out.alignments.clear();
    return out;
  };
  std::size_t n = 0;  // index of the line at hand
  while (n < lines.size() && words(lines[n]).empty()) ++n;
  if (n == lines.size()) return fail(in.end);
  if (lines[n].starts_with('>')) {
    Alignment a;
    a.first_line = n + 1;
    std::vector<std::size_t> starts;
    for (; n < lines.size(); ++n) {
      if (lines[n].starts_with('>')) {
        const auto w = words(lines[n].substr(1));
        a.names.push_back(w.empty() ? "" : w[0]);
        a.rows.emplace_back();
        starts.push_back(n + 1);
      } else {
        for (const auto& w : words(lines[n])) a.rows.back() += w;
      }
      a.last_line = n + 1;
    }
    std::size_t bad = 0;
    if (!equal_lengths(a, bad)) return fail(starts[bad]);
    out.alignments.push_back(a);
    return out;
  }
  if (!is_header(lines[n])) return fail(n + 1);
  for (;;) {
    // lines[n] is a header.
    Alignment a;
    a.first_line = n + 1;
    std::map<std::string, std::size_t> row_of;
    std::vector<std::size_t> starts;
    bool closed = false;
    for (++n; n < lines.size(); ++n) {
      const auto w = words(lines[n]);
      if (w.empty() || w[0][0] == '#') continue;
      if (w[0] == "//") {
        if (w.size() != 1) return fail(n + 1);
        closed = true;
        break;
      }
      if (w.size() != 2) return fail(n + 1);
      if (!row_of.count(w[0])) {
        row_of[w[0]] = a.rows.size();
        a.names.push_back(w[0]);
        a.rows.emplace_back();
        starts.push_back(n + 1);
      }
      a.rows[row_of[w[0]]] += w[1];
    }
    if (!closed) return fail(in.end);
    a.last_line = n + 1;
    if (a.rows.empty()) return fail(n + 1);
    std::size_t bad = 0;
    if (!equal_lengths(a, bad)) return fail(starts[bad]);
    out.alignments.push_back(a);
    for (++n; n < lines.size() && words(lines[n]).empty();) ++n;
    if (n == lines.size()) return out;
    if (!is_header(lines[n])) return fail(n + 1);
  }
}

// The counting against its plain rendering, on alignments small enough for
// it to be quick.
void check_counting(const Alignment& a, double identity, Lowercase lowercase) {
  const std::size_t n = a.rows.size();
  const std::size_t columns = a.columns();
  if (n > 64 || n * columns > 1 << 14) return;
  const auto plain = plain::cluster_rows(a.rows, true, identity, lowercase);
  FUZZ_CHECK(cluster_rows(a, {.identity = identity}, lowercase) == plain);
  FUZZ_CHECK(detail::cluster_rows(a, {.identity = identity}, lowercase,
                                  Kernel::portable) == plain);
  const auto expected = plain::pair_weights(a.rows, plain, lowercase);
  const auto weights = pair_weights(a, plain, lowercase);
  const double tolerance =
      plain::weight_tolerance(n, columns, plain::cluster_count(plain));
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    FUZZ_CHECK((weights[r] == 0) == (expected[r] == 0));
    FUZZ_CHECK(std::fabs(weights[r] - expected[r]) <= tolerance * expected[r]);
    FUZZ_CHECK(weights[r] == weights[r % AA_COUNT * AA_COUNT + r / AA_COUNT]);
  }
}

void check_input(std::string_view text) {
  const Expected expected = model(text);
  std::istringstream in{std::string(text)};
  std::vector<Alignment> alignments;
  try {
    alignments = read_alignments(in, "t");
  } catch (const AlignmentError& error) {
    check_line_error(error, expected.error_line);
    return;
  }
  FUZZ_CHECK(expected.error_line == 0);
  FUZZ_CHECK(alignments.size() == expected.alignments.size());
  for (std::size_t i = 0; i < alignments.size(); ++i) {
    const Alignment& got = alignments[i];
    const Alignment& want = expected.alignments[i];
    FUZZ_CHECK(got.names == want.names);
    FUZZ_CHECK(got.rows == want.rows);
    FUZZ_CHECK(got.first_line == want.first_line);
    FUZZ_CHECK(got.last_line == want.last_line);
    // An identity from the text itself, so that the fuzzer can reach every
    // threshold, whole or not.
    const double identity = static_cast<double>(text.size() % 201) / 2.0;
    check_counting(
        got, identity,
        text.size() % 2 == 0 ? Lowercase::insert : Lowercase::aligned);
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
