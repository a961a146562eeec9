#pragma once

// Reduced FASTA: the letters of every sequence line mapped by a ByteMap,
// every other byte as it came.
//
// Contract: a header line, one that starts with '>', passes unchanged; so do
// line breaks (CRLF too, as the map leaves CR and LF alone), so every line
// keeps its length; a last line without a newline is written as it came.
// Before the first header only blank lines (spaces, tabs, CR) may come; any
// other text there throws FastaError. The text is taken in blocks of any
// size, cut anywhere, with memory that does not grow with the length of a
// line or of the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <raa/data/cpu.hpp>
#include <raa/io/error.hpp>
#include <raa/reduce/letter_map.hpp>

namespace raa {

class InputFile;  // io/file_input.hpp

// The blocks the tools read and reduce: large enough that system calls cost
// nothing beside the work on the bytes, small enough to stay in cache.
inline constexpr std::size_t FASTA_BLOCK_SIZE = std::size_t{1} << 18;

// "NAME:LINE: the FASTA text must begin with a header line (one that starts
// with '>')".
class FastaError : public Error {
 public:
  FastaError(std::string_view name, std::size_t line);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

namespace detail {

// A ByteMap in the forms the loops read: the table itself, and for each
// letter A to Z (entries 26 to 31 are 0) what adds to its byte to give the
// reduced one, the same for both cases.
struct ReduceTables {
  ByteMap bytes;
  std::array<std::int8_t, 32> deltas;
};

}  // namespace detail

class FastaReducer {
 public:
  // `name` names the text in messages.
  FastaReducer(const ByteMap& map, std::string name,
               Kernel kernel = Kernel::automatic);

  // Reduces the next block of the text in place. Throws FastaError.
  void reduce(char* data, std::size_t size);

  // The text so far ends inside a line: it is not empty and its last byte
  // is no newline.
  bool inside_line() const { return !line_start_; }
  // The first header has begun.
  bool started() const { return started_; }
  // The text so far ends inside a header line.
  bool in_header() const { return in_header_; }

 private:
  // Before the first header: checks the blank lines, byte by byte, and
  // returns where the first header starts, or `end`.
  char* leading_blank_lines(char* p, char* end);

  detail::ReduceTables tables_;
  std::string name_;
  Kernel kernel_;
  bool started_ = false;    // the first header has begun
  bool line_start_ = true;  // the next byte begins a line
  bool in_header_ = false;  // inside a header line
  std::size_t line_ = 1;    // counted only before the first header
};

// Reduces the FASTA text of `input` onto `out` in blocks of
// FASTA_BLOCK_SIZE; `input` names the text in messages. A plain file (not
// gzip, see InputFile::plain_file) is taken, after its first block, in up
// to four lanes (no more than the cores it may run on, nor than `threads`
// when it is not 0), threads that read and map four blocks at a time side by
// side and write them in order, with memory of four blocks a lane; anything
// else in one, with memory of one block. The output is the same in any
// number of lanes. Returns whether the text ended inside a line. Throws
// FastaError, ReadError (a read error, a corrupt gzip stream) and WriteError
// when `out` fails; what comes before the error is written.
bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  unsigned threads = 0);

}  // namespace raa
