// Reads arbitrary bytes as an alphabet file, whole, in small pieces and with
// a read error part-way, and checks every result against a plain model of the
// format: the echo, the rows, the count, where reading stopped, and what
// normalize and display_partition make of the rows.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"
#include "partitions/reader.hpp"

namespace raa::fuzz {
namespace {

// What reading `text` has to give, worked out line by line on the whole
// text. Subset numbers are counted in 64 bits, or with next_subset under a
// small `limit` to make it renumber all the time.
struct Model {
  std::string echo;  // after the section title
  std::vector<std::array<std::int64_t, AA_COUNT>> rows;
  std::size_t stop = 0;  // bytes the reader may consume
  bool truncated = false;
};

Model model(std::string_view text, std::int32_t limit) {
  Model m;
  m.stop = end_of_line_256(text);
  m.truncated = m.stop < text.size();
  for (const std::string_view whole : split_lines(text.substr(0, m.stop))) {
    const bool newline = whole.data() + whole.size() < text.data() + m.stop;
    const std::string_view line = whole.substr(0, whole.find('\0'));
    PartitionRow row{};
    std::array<std::int64_t, AA_COUNT> wide{};
    std::int32_t subset = 0;
    std::int64_t wide_subset = 0;
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && is_delimiter(line[i])) ++i;
      if (i == line.size()) break;
      bool matched = false;
      for (; i < line.size() && !is_delimiter(line[i]); ++i) {
        m.echo += line[i];
        const int k = letter_index(line[i]);
        if (k == NOT_A_LETTER) continue;
        row[static_cast<std::size_t>(k)] = subset;
        wide[static_cast<std::size_t>(k)] = wide_subset;
        matched = true;
      }
      m.echo += '\t';
      if (matched) {
        subset = next_subset(row, subset, limit);
        ++wide_subset;
      }
    }
    // The newline ends the last token, or is a token of its own after a
    // delimiter; a NUL byte before it leaves it out.
    const bool nul = line.size() < whole.size();
    if (newline && !nul && (line.empty() || is_delimiter(line.back()))) {
      m.echo += '\t';
    }
    m.echo += '\n';
    if (limit == std::numeric_limits<std::int32_t>::max()) {
      m.rows.push_back(wide);
    } else {
      // Only the grouping survives renumbering.
      normalize(row);
      std::array<std::int64_t, AA_COUNT> grouping{};
      for (std::size_t k = 0; k < AA_COUNT; ++k) grouping[k] = row[k];
      m.rows.push_back(grouping);
    }
  }
  return m;
}

// Hands out the text `piece` bytes at a time, and fails with an exception,
// as an I/O error does, when asked for the byte at offset `fail_at` or later.
class PieceBuf : public std::streambuf {
 public:
  PieceBuf(std::string_view text, std::size_t piece, std::size_t fail_at)
      : text_(text), piece_(piece), fail_at_(fail_at) {
    char* start = const_cast<char*>(text_.data());
    setg(start, start, start);
  }
  std::size_t consumed() const {
    return static_cast<std::size_t>(gptr() - eback());
  }

 protected:
  int_type underflow() override {
    const std::size_t at = consumed();
    if (at >= fail_at_) throw std::ios_base::failure("injected read error");
    if (at == text_.size()) return traits_type::eof();
    const std::size_t end = std::min({at + piece_, text_.size(), fail_at_});
    setg(eback(), gptr(), eback() + end);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string_view text_;
  std::size_t piece_;
  std::size_t fail_at_;
};

// A normalized row labels its subsets 0, 1, ... by first appearance along AA,
// and display_partition names every letter once, subset by subset.
void check_normalized(const PartitionRow& row) {
  std::int32_t next = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    FUZZ_CHECK(row[k] >= 0 && row[k] <= next);
    if (row[k] == next) ++next;
  }
  std::ostringstream out;
  display_partition(row, out);
  std::string expected;
  for (std::int32_t label = 0; label < next; ++label) {
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      if (row[k] == label) expected += AA[k];
    }
    expected += '\t';
  }
  FUZZ_CHECK(out.str() == expected + '\n');
}

void check_rows(const PartitionTable& table, const Model& m,
                std::size_t count) {
  FUZZ_CHECK(count == m.rows.size() && count <= MAX_PARTITIONS);
  for (std::size_t p = 0; p < MAX_PARTITIONS; ++p) {
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      FUZZ_CHECK(table[p][k] == (p < count ? m.rows[p][k] : 0));
    }
  }
}

void check_input(std::string_view text) {
  const Model m = model(text, std::numeric_limits<std::int32_t>::max());
  const std::string echo = "* READ : \n" + m.echo;

  // The whole text in one string stream.
  PartitionTable table{};
  {
    std::istringstream in{std::string(text)};
    std::ostringstream out;
    const ReadResult read = read_partitions(in, table, &out, "fuzz");
    FUZZ_CHECK(out.str() == echo);
    FUZZ_CHECK(read.truncated == m.truncated);
    check_rows(table, m, read.count);
  }

  // Renumbering keeps the grouping, and normalize gives the same rows.
  const Model renumbered = model(text, 1);
  for (std::size_t p = 0; p < m.rows.size(); ++p) {
    PartitionRow row = table[p];
    normalize(row);
    check_normalized(row);
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      FUZZ_CHECK(row[k] == renumbered.rows[p][k]);
    }
  }

  // Small pieces give the same result, and the reader takes no more than the
  // piece that holds the end of line 256.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}}) {
    PieceBuf buf(text, piece, std::numeric_limits<std::size_t>::max());
    std::istream in(&buf);
    std::ostringstream out;
    PartitionTable pieces{};
    const ReadResult read = read_partitions(in, pieces, &out, "fuzz");
    FUZZ_CHECK(out.str() == echo);
    FUZZ_CHECK(read.truncated == m.truncated);
    FUZZ_CHECK(buf.consumed() >= m.stop && buf.consumed() < m.stop + piece);
    check_rows(pieces, m, read.count);
  }

  // A read error before the reader is done is never taken for the end.
  std::size_t fail_at = 0;
  for (const char c : text)
    fail_at = fail_at * 31 + static_cast<unsigned char>(c);
  fail_at %= text.size() + 1;
  PieceBuf buf(text, 5, fail_at);
  std::istream in(&buf);
  std::ostringstream out;
  PartitionTable failed{};
  bool threw = false;
  try {
    read_partitions(in, failed, &out, "fuzz");
  } catch (const ReadError& e) {
    threw = std::string_view(e.what()) == " ERROR : cannot read fuzz";
  }
  // The reader asks for the byte at m.stop: the end, or the one byte that
  // tells whether more lines follow.
  FUZZ_CHECK(threw == (fail_at <= m.stop));
  FUZZ_CHECK(echo.starts_with(out.str()));
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
