#pragma once

// The scanner of the alphabet file that every reader of the format shares
// (read_partitions, inspect_partitions), and the handler that fills the
// rows; not installed.
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <string_view>

#include <raa/io/error.hpp>
#include <raa/io/writer.hpp>
#include <raa/partitions/partition.hpp>
#include <raa/partitions/reader.hpp>

namespace raa::detail {

// Byte -> whether it is one of DELIMITERS; a table, as it is asked of every
// byte of the file.
inline constexpr std::array<bool, 256> IS_DELIMITER = [] {
  std::array<bool, 256> table{};
  for (const char c : DELIMITERS) table[static_cast<unsigned char>(c)] = true;
  return table;
}();

constexpr bool is_delimiter(char c) {
  return IS_DELIMITER[static_cast<unsigned char>(c)];
}

struct ScanResult {
  std::size_t lines = 0;   // lines processed, at most MAX_PARTITIONS
  bool truncated = false;  // the text goes on after the last line processed
};

// Splits alphabet text into lines and tokens as it reads, with memory that
// does not grow with the length of a line. For every token it calls
// handler.token_char(c) for each character and then handler.end_token(); for
// every line, handler.end_line(). A token is a maximal run of non-delimiters;
// the newline is no delimiter and ends the last token of its line (or forms
// one alone), but is not passed on. A NUL byte ends the text of its line:
// a handler with a member cut_text(n) is told, before end_line(), the number
// n of bytes cut, from the NUL up to the newline or the end of the text, the
// newline not counted. Reading stops after MAX_PARTITIONS lines. Throws
// ReadError(name) when the stream fails.
template <class Handler>
ScanResult scan_lines(std::istream& in, std::string_view name,
                      Handler& handler) {
  // Handlers without cut_text, RowFiller among them, are not told.
  const auto end_line = [&handler](bool dropping, std::size_t cut) {
    if constexpr (requires { handler.cut_text(cut); }) {
      if (dropping) handler.cut_text(cut);
    }
    handler.end_line();
  };
  std::array<char, 1 << 16> chunk;
  ScanResult result;
  bool in_line = false;   // some byte of the current line has been read
  bool in_token = false;  // the current token has not ended yet
  bool dropping = false;  // a NUL byte ended the text of this line
  std::size_t cut = 0;    // bytes from that NUL on
  for (;;) {
    // Take what the stream has buffered, and ask for more only when it has
    // none, so that no byte read before a failure is lost.
    const auto got = static_cast<std::size_t>(
        in.readsome(chunk.data(), static_cast<std::streamsize>(chunk.size())));
    if (got == 0) {
      if (in.peek() != std::istream::traits_type::eof()) continue;
      if (in.bad()) throw ReadError(name);
      break;
    }
    for (std::size_t i = 0; i < got; ++i) {
      const char c = chunk[i];
      in_line = true;
      if (c == '\n') {
        if (!dropping) handler.end_token();
        end_line(dropping, cut);
        in_line = in_token = dropping = false;
        if (++result.lines == MAX_PARTITIONS) {
          // One byte more tells whether the text goes on; none is processed.
          result.truncated =
              i + 1 < got || in.peek() != std::istream::traits_type::eof();
          if (!result.truncated && in.bad()) throw ReadError(name);
          return result;
        }
      } else if (dropping) {
        ++cut;
      } else if (c == '\0' || is_delimiter(c)) {
        if (in_token) handler.end_token();
        in_token = false;
        dropping = c == '\0';
        cut = 1;  // the NUL itself, if this is one
      } else {
        in_token = true;
        handler.token_char(c);
      }
    }
  }
  if (in_line) {
    if (in_token) handler.end_token();
    end_line(dropping, cut);
    ++result.lines;
  }
  return result;
}

// The label for the subset after `subset` on the same line. Labels only need
// to stay distinct, so when `subset` has reached `limit` the row's labels are
// renumbered 0, 1, ... in their order, and the next free number is returned.
std::int32_t next_subset(
    PartitionRow& row, std::int32_t subset,
    std::int32_t limit = std::numeric_limits<std::int32_t>::max());

// The scan_lines handler of read_partitions: fills row 0, 1, ... of `table`,
// one per line, and echoes every token followed by a tab unless `echo` is
// null. Other readers wrap it to get exactly the same rows.
class RowFiller {
 public:
  explicit RowFiller(PartitionTable& table, Writer* echo = nullptr)
      : table_(table), echo_(echo) {}

  void token_char(char c) {
    if (echo_ != nullptr) echo_->put(c);
    const int k = letter_index(c);
    if (k != NOT_A_LETTER) {
      table_[line_][static_cast<std::size_t>(k)] = subset_;
      matched_ = true;
    }
  }

  void end_token() {
    if (echo_ != nullptr) echo_->put('\t');
    if (matched_) subset_ = next_subset(table_[line_], subset_);
    matched_ = false;
  }

  void end_line() {
    if (echo_ != nullptr) echo_->put('\n');
    ++line_;
    subset_ = 0;
  }

 private:
  PartitionTable& table_;
  Writer* echo_;
  std::size_t line_ = 0;
  std::int32_t subset_ = 0;
  bool matched_ = false;
};

}  // namespace raa::detail
