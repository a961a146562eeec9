// Reads arbitrary bytes as an alphabet file, whole, in small pieces and with
// a read error part-way, and checks every result against the model of the
// format in format_model.hpp: the echo, the rows, the count, where reading
// stopped, what normalize and display_partition make of the rows, and that
// renumbering the labels under a small limit keeps the grouping; and the
// tools' reading of an alphabet file, which gives the model's rows or
// refuses the text as one of another kind.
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

#include <raa/partitions/alphabet_file.hpp>
#include <raa/partitions/reader.hpp>

#include "check.hpp"
#include "format_model.hpp"
#include "partitions/reader_detail.hpp"

namespace raa::fuzz {
namespace {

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
  FUZZ_MODEL int_type underflow() override {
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

// The lines whose labels are renumbered under a limit of 1.
constexpr std::size_t RENUMBERED_LINES = 16;

// The row as the model groups it, in the library's own letter order.
FUZZ_MODEL void check_grouping(const PartitionRow& row,
                               const ModelLine& model) {
  for (std::size_t k = 0; k < LETTER_COUNT; ++k) {
    FUZZ_CHECK(row[k] == model.grouping[k]);
  }
}

FUZZ_MODEL void check_rows(const PartitionTable& table, const FormatModel& m,
                           std::size_t count) {
  FUZZ_CHECK(count == m.lines.size() && count <= MAX_PARTITIONS);
  for (std::size_t p = 0; p < MAX_PARTITIONS; ++p) {
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      FUZZ_CHECK(table[p][k] == (p < count ? m.lines[p].row[k] : 0));
    }
  }
}

void check_input(std::string_view text) {
  const FormatModel m = format_model(text);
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

  std::ostringstream line_out;
  for (std::size_t p = 0; p < m.lines.size(); ++p) {
    const ModelLine& model = m.lines[p];
    PartitionRow row = table[p];
    normalize(row);
    check_grouping(row, model);
    line_out.str({});
    display_partition(row, line_out);
    FUZZ_CHECK(line_out.view() == grouping_text(model.grouping));

    // Labels renumbered at every token still group the letters alike: on the
    // first lines, where it costs a sort a token.
    if (p >= RENUMBERED_LINES) continue;
    PartitionRow renumbered{};
    std::int32_t subset = 0;
    for (const char letter : model.tokens) {
      if (letter != TOKEN_END) {
        renumbered[static_cast<std::size_t>(letter)] = subset;
      } else {
        subset = detail::next_subset(renumbered, subset, 1);
      }
    }
    normalize(renumbered);
    check_grouping(renumbered, model);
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
    threw = std::string_view(e.what()) == "cannot read fuzz";
  }
  // The reader asks for the byte at m.stop: the end, or the one byte that
  // tells whether more lines follow.
  FUZZ_CHECK(threw == (fail_at <= m.stop));
  FUZZ_CHECK(echo.starts_with(out.str()));

  // The tools read the same rows, or none with the kind of file the text
  // looks like and the line that tells it.
  std::istringstream tools_in{std::string(text)};
  try {
    const Inspection inspection = inspect_alphabet_file(tools_in, "fuzz");
    FUZZ_CHECK(inspection.lines.size() == m.lines.size());
    FUZZ_CHECK(inspection.truncated == m.truncated);
    for (std::size_t p = 0; p < inspection.lines.size(); ++p) {
      for (std::size_t k = 0; k < AA_COUNT; ++k) {
        FUZZ_CHECK(inspection.lines[p].row[k] == m.lines[p].row[k]);
      }
    }
  } catch (const AlphabetFileError& e) {
    FUZZ_CHECK(!e.kind().empty() && e.line() >= 1);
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
