#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// A broken invariant is a finding: say which one, then abort so that
// libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                               \
  do {                                                                      \
    if (!(condition)) {                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
                   #condition);                                             \
      std::abort();                                                         \
    }                                                                       \
  } while (false)

// A model's own code is not what the fuzzer explores: built without coverage
// counters, it runs at full speed and leaves the fuzzer's feedback to the
// code under test.
#define FUZZ_MODEL __attribute__((no_sanitize("coverage")))

namespace raa::fuzz {

// The lines of `text`, each without its newline; text after the last newline
// is kept as a last line only when it is not empty.
FUZZ_MODEL inline std::vector<std::string_view> split_lines(
    std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

FUZZ_MODEL inline bool control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != ' ' && c != '\t' && c != '\r' && c != '\v' &&
          c != '\f') ||
         byte == 0x7F;
}

FUZZ_MODEL inline bool starts_nocase(std::string_view line,
                                     std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Before their grammars, the readers of tables and backgrounds tell other
// kinds of file by their first lines: a control byte in any of them is
// binary data, and a comment that opens a Stockholm alignment or a NEXUS
// file, or reads like an MSF header, is that file. The lines looked at run
// to the `content`-th that is neither blank nor a comment (a background's
// first, a matrix's header and the line after it). Returns the first such
// line, from 1, or 0.
FUZZ_MODEL inline std::size_t other_kind_line(
    const std::vector<std::string_view>& lines, std::size_t content) {
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    for (const char c : line) {
      if (control_byte(c)) return n + 1;
    }
    const auto first = line.find_first_not_of(" \t\r\v\f");
    if (first == std::string_view::npos) continue;
    if (line[first] != '#') {
      if (--content == 0) return 0;
      continue;
    }
    if (line.starts_with("# STOCKHOLM") || starts_nocase(line, "#nexus") ||
        (line.find("MSF:") != std::string_view::npos &&
         line.find("..") != std::string_view::npos)) {
      return n + 1;
    }
  }
  return 0;
}

// Where the reader has to stop: just after the 256th newline, or at the end.
FUZZ_MODEL inline std::size_t end_of_line_256(std::string_view text) {
  std::size_t pos = 0;
  for (int line = 0; line < 256; ++line) {
    const auto end = text.find('\n', pos);
    if (end == std::string_view::npos) return text.size();
    pos = end + 1;
  }
  return pos;
}

// A reader's error at a line of the input the targets name "t": the line
// the model expects, told in one line of text, "t:LINE: " and why.
template <class LineError>
void check_line_error(const LineError& error, std::size_t expected_line) {
  FUZZ_CHECK(error.line() == expected_line);
  const std::string message = error.what();
  const std::string prefix = "t:" + std::to_string(error.line()) + ": ";
  FUZZ_CHECK(message.starts_with(prefix) && message.size() > prefix.size());
  FUZZ_CHECK(message.find('\n') == std::string::npos);
}

// The threads a target runs its code on for this input (a search's workers,
// the FASTA reducer's lanes): one for most inputs, two to four for one in
// 32. A thread costs the sanitizers far more than a small search does (a
// search starts its workers afresh for each of its stages), and a count
// chosen by a byte of the input would draw the corpus to many threads, the
// paths the fuzzer finds there being new; a hash of the whole input spreads
// them alike over every kind of input.
inline unsigned input_threads(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  return hash % 32 == 0 ? 2 + hash / 32 % 3 : 1;
}

// Draws numbers from a hash of the whole input (FNV-1a), so that a change
// anywhere in it moves every number drawn.
class Draw {
 public:
  explicit Draw(std::string_view text) {
    for (const char c : text) {
      state_ = (state_ ^ static_cast<unsigned char>(c)) * 0x100000001B3;
    }
  }
  std::uint64_t operator()(std::uint64_t below) {
    state_ ^= state_ >> 29;
    state_ *= 0xBF58476D1CE4E5B9;
    state_ ^= state_ >> 32;
    return state_ % below;
  }

 private:
  std::uint64_t state_ = 0xCBF29CE484222325;
};

}  // namespace raa::fuzz
