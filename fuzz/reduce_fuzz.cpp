// Reduces arbitrary bytes as FASTA and checks the result against a plain
// model of the format worked out here from its description: the text as
// lines, header lines (those that start with '>') as they are, blank lines
// before the first header as they are, any other line before it an error
// at its number, and every byte of the other lines mapped by the letter
// rules; for one input in 32, the text read from a file in lanes too. The
// first 20 bytes of the input are the partition's labels, the next one the
// size of the blocks the text is handed over in.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include <raa/data/amino_acids.hpp>
#include <raa/io/file_input.hpp>
#include <raa/reduce/fasta_reducer.hpp>
#include <raa/reduce/letter_map.hpp>

#include "check.hpp"
#include "reduce/fasta_reducer_detail.hpp"

namespace raa::fuzz {
namespace {

// What letter c (upper case) becomes: the first letter of AA with its label.
char model_letter(char c, const PartitionRow& row) {
  const auto first_like = [&row](char letter) {
    const std::size_t k = AA.find(letter);
    for (std::size_t j = 0;; ++j) {
      if (row[j] == row[k]) return AA[j];
    }
  };
  const auto pair = [&](char a, char b) {
    return row[AA.find(a)] == row[AA.find(b)] ? first_like(a) : 'X';
  };
  if (AA.find(c) != std::string_view::npos) return first_like(c);
  if (c == 'B') return pair('D', 'N');
  if (c == 'Z') return pair('E', 'Q');
  if (c == 'J') return pair('I', 'L');
  if (c == 'U') return first_like('C');
  if (c == 'O') return first_like('K');
  return c;
}

char model_byte(char c, const PartitionRow& row) {
  if (c >= 'A' && c <= 'Z') return model_letter(c, row);
  if (c >= 'a' && c <= 'z') {
    return static_cast<char>(model_letter(static_cast<char>(c - 32), row) + 32);
  }
  return c;
}

struct Outcome {
  std::string text;
  std::size_t error_line = 0;
};

Outcome model(std::string_view text, const PartitionRow& row) {
  Outcome out;
  bool seen_header = false;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::size_t length =
        end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(0, length);
    text.remove_prefix(length);
    ++number;
    if (line[0] == '>') {
      seen_header = true;
      out.text += line;
      continue;
    }
    if (!seen_header) {
      const std::string_view body = line.substr(0, line.find('\n'));
      if (body.find_first_not_of(" \t\r") != std::string_view::npos) {
        out.error_line = number;
        return out;
      }
      out.text += line;
      continue;
    }
    for (const char c : line) out.text += model_byte(c, row);
  }
  return out;
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace raa;
  constexpr std::size_t HEAD = AA_COUNT + 1;
  if (size < HEAD) return 0;
  PartitionRow row;
  for (std::size_t k = 0; k < AA_COUNT; ++k) row[k] = data[k] & 0x1f;
  const std::size_t block = 1 + data[AA_COUNT];
  const std::string text(reinterpret_cast<const char*>(data) + HEAD,
                         size - HEAD);
  const fuzz::Outcome expected = fuzz::model(text, row);
  for (const auto kernel : {Kernel::automatic, Kernel::portable}) {
    detail::FastaState reducer(byte_map(letter_map(row)), "fuzz", kernel);
    std::string bytes = text;
    std::size_t error_line = 0;
    try {
      for (std::size_t from = 0; from < bytes.size(); from += block) {
        reducer.reduce(bytes.data() + from,
                       std::min(block, bytes.size() - from));
      }
    } catch (const FastaError& e) {
      error_line = e.line();
    }
    FUZZ_CHECK(error_line == expected.error_line);
    if (error_line == 0) {
      FUZZ_CHECK(bytes == expected.text);
      FUZZ_CHECK(reducer.inside_line() ==
                 (!bytes.empty() && bytes.back() != '\n'));
    }
  }
  // The same text as a file, in lanes of blocks of the same size, for the
  // inputs that ask for threads (a thread costs the sanitizers much).
  const unsigned threads = fuzz::input_threads(data, size);
  if (threads == 1) return 0;
  const int fd = memfd_create("reduce_fuzz", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, text.data(), text.size()) ==
             static_cast<ssize_t>(text.size()));
  {
    InputFile input("/proc/self/fd/" + std::to_string(fd));
    std::ostringstream out;
    std::size_t error_line = 0;
    bool inside_line = false;
    try {
      inside_line = detail::reduce_fasta(input, byte_map(letter_map(row)), out,
                                         block, threads, Kernel::automatic);
    } catch (const FastaError& e) {
      error_line = e.line();
    }
    FUZZ_CHECK(error_line == expected.error_line);
    if (error_line == 0) {
      FUZZ_CHECK(out.str() == expected.text);
      FUZZ_CHECK(inside_line == (!text.empty() && text.back() != '\n'));
    }
  }
  close(fd);
  return 0;
}
