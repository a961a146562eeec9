// Prints the whole report for arbitrary bytes and checks it byte for byte
// against the plain renderings of bench/literal.cpp, fed with the rows of
// the format model; and checks what any report must satisfy: its three
// sections, one normalized line per partition naming each letter once, and an
// option line whose -A, -B, -M, -f and -b agree.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/condense/report.hpp>
#include <raa/data/blosum62.hpp>

#include "check.hpp"
#include "format_model.hpp"
#include "literal.hpp"

namespace raa::fuzz {
namespace {

// Takes the option line apart from left to right; any departure from its
// format is a finding.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  FUZZ_MODEL void expect(std::string_view literal) {
    FUZZ_CHECK(text_.starts_with(literal));
    text_.remove_prefix(literal.size());
  }
  FUZZ_MODEL bool skip(std::string_view literal) {
    if (!text_.starts_with(literal)) return false;
    text_.remove_prefix(literal.size());
    return true;
  }
  // The next character, which must be one of `either` and `or_else`.
  FUZZ_MODEL char take(char either, char or_else) {
    FUZZ_CHECK(!text_.empty() && (text_[0] == either || text_[0] == or_else));
    const char c = text_[0];
    text_.remove_prefix(1);
    return c;
  }
  FUZZ_MODEL std::size_t number() {
    std::size_t value = 0;
    std::size_t digits = 0;
    while (digits < text_.size() && text_[digits] >= '0' &&
           text_[digits] <= '9') {
      value = value * 10 + static_cast<std::size_t>(text_[digits] - '0');
      FUZZ_CHECK(++digits <= 6);
    }
    FUZZ_CHECK(digits > 0);
    text_.remove_prefix(digits);
    return value;
  }
  // A "%.5f" value in the range 0 to 1, in units of 0.00001.
  FUZZ_MODEL std::int64_t fixed5() {
    const bool one = skip("1.");
    if (!one) expect("0.");
    FUZZ_CHECK(text_.size() >= 5);
    std::int64_t units = 0;
    for (std::size_t i = 0; i < 5; ++i) {
      FUZZ_CHECK(text_[i] >= '0' && text_[i] <= '9');
      units = units * 10 + (text_[i] - '0');
    }
    text_.remove_prefix(5);
    FUZZ_CHECK(!one || units == 0);
    return one ? 100000 : units;
  }
  bool done() const { return text_.empty(); }

 private:
  std::string_view text_;
};

// Each of A values, separated by commas, adds up to 1 within A x 0.000005.
FUZZ_MODEL void check_sums(Cursor& line, std::size_t A) {
  std::int64_t total = 0;
  for (std::size_t k = 0; k < A; ++k) {
    if (k != 0) line.expect(",");
    total += line.fixed5();
  }
  const std::int64_t off = total > 100000 ? total - 100000 : 100000 - total;
  FUZZ_CHECK(2 * off <= static_cast<std::int64_t>(A));
}

// The report from the model's rows, the class order and sums from
// literal::condensate.
FUZZ_MODEL std::string literal_report(const FormatModel& m) {
  int rows[literal::PARTITIONS][literal::N] = {};
  for (std::size_t p = 0; p < m.lines.size(); ++p) {
    // Labels count the tokens of a line, far fewer than an int holds.
    for (std::size_t k = 0; k < LETTER_COUNT; ++k) {
      rows[p][k] = static_cast<int>(m.lines[p].row[k]);
    }
  }
  const int n = static_cast<int>(m.lines.size());
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&data, &size);
  FUZZ_CHECK(out != nullptr);
  std::fputs("* READ : \n", out);
  std::fwrite(m.echo.data(), 1, m.echo.size(), out);
  std::fputs("* PRINTED (normalized) : \n", out);
  for (int p = 0; p < n; ++p) {
    literal::normalize(rows[p]);
    literal::display_partition(rows[p], out);
  }
  std::fputs("* COMMAND LINE : \n", out);
  literal::condensate(n, rows, BLOSUM_FIJ.data(), BLOSUM_BIJ.data(), out);
  std::fclose(out);
  std::string report(data, size);
  std::free(data);
  return report;
}

FUZZ_MODEL void check_normalized_line(std::string_view line) {
  std::array<bool, 256> seen{};
  std::size_t letters = 0;
  std::size_t last_first = 0;
  bool first_subset = true;
  while (!line.empty()) {
    const auto tab = line.find('\t');
    FUZZ_CHECK(tab != std::string_view::npos && tab != 0);
    // Letters in their order within a subset, subsets by their first letter.
    std::size_t previous = 0;
    for (std::size_t i = 0; i < tab; ++i) {
      const std::size_t position =
          FORMAT_POSITION[static_cast<unsigned char>(line[i])];
      FUZZ_CHECK(position != LETTER_COUNT);
      FUZZ_CHECK(!seen[static_cast<unsigned char>(line[i])]);
      seen[static_cast<unsigned char>(line[i])] = true;
      ++letters;
      FUZZ_CHECK(i == 0 || position > previous);
      if (i == 0) {
        FUZZ_CHECK(first_subset ? position == 0 : position > last_first);
        last_first = position;
        first_subset = false;
      }
      previous = position;
    }
    line.remove_prefix(tab + 1);
  }
  FUZZ_CHECK(letters == LETTER_COUNT);
}

FUZZ_MODEL void check_option_line(std::string_view text,
                                  std::size_t partitions) {
  Cursor line(text);
  line.expect(" -A ");
  const std::size_t A = line.number();
  FUZZ_CHECK(A >= 1 && A <= 191);
  line.expect(" -B ");
  const std::size_t B = line.number();
  FUZZ_CHECK(B == partitions);
  line.expect(" -M \\{");
  // Each class's column of flags, hashed (FNV-1a) as it is read: distinct
  // hashes are distinct columns, and equal ones are compared in full.
  std::vector<std::string> columns(A, std::string(B, '0'));
  std::vector<std::uint64_t> hashes(A, 14695981039346656037u);
  for (std::size_t p = 0; p < B; ++p) {
    if (p != 0) line.take(',', ',');
    line.expect("\\{");
    for (std::size_t k = 0; k < A; ++k) {
      if (k != 0) line.take(',', ',');
      const char flag = line.take('0', '1');
      FUZZ_CHECK(k + 1 < A || flag == '1');
      columns[k][p] = flag;
      hashes[k] =
          (hashes[k] ^ static_cast<unsigned char>(flag)) * 1099511628211u;
    }
    line.expect("\\}");
  }
  line.expect("\\} -f ");
  check_sums(line, A);
  line.expect(" -b ");
  check_sums(line, A);
  FUZZ_CHECK(line.done());
  // Every class has a vector of its own.
  if (B == 0) {
    FUZZ_CHECK(A == 1);
    return;
  }
  std::vector<std::size_t> order(A);
  for (std::size_t k = 0; k < A; ++k) order[k] = k;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return hashes[a] < hashes[b];
  });
  for (std::size_t i = 1; i < A; ++i) {
    const std::size_t a = order[i - 1];
    const std::size_t b = order[i];
    FUZZ_CHECK(hashes[a] != hashes[b] || columns[a] != columns[b]);
  }
}

void check_input(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::ostringstream out;
  const ReadResult read = print_report(in, out);
  const FormatModel m = format_model(text);
  FUZZ_CHECK(read.truncated == m.truncated);
  FUZZ_CHECK(out.str() == literal_report(m));

  const std::string report = out.str();
  FUZZ_CHECK(!report.empty() && report.back() == '\n');
  const std::vector<std::string_view> lines = split_lines(report);
  // Echoed lines never hold a space, so the titles cannot be mistaken.
  const std::size_t n = read.count;
  FUZZ_CHECK(n <= MAX_PARTITIONS && lines.size() == 2 * n + 4);
  FUZZ_CHECK(lines[0] == "* READ : ");
  for (std::size_t p = 1; p <= n; ++p) {
    FUZZ_CHECK(lines[p].find(' ') == std::string_view::npos);
  }
  FUZZ_CHECK(lines[n + 1] == "* PRINTED (normalized) : ");
  for (std::size_t p = 0; p < n; ++p) check_normalized_line(lines[n + 2 + p]);
  FUZZ_CHECK(lines[2 * n + 2] == "* COMMAND LINE : ");
  check_option_line(lines[2 * n + 3], n);
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
