#pragma once

// Reduced FASTA: the letters of every sequence line mapped by a ByteMap,
// every other byte as it came.
//
// Contract: a header line, one that starts with '>', passes unchanged; so do
// line breaks (CRLF too, as the map leaves CR and LF alone), so every line
// keeps its length; a last line without a newline is written as it came.
// Before the first header only blank lines (spaces, tabs, CR) may come; any
// other text there throws FastaError, which names the kind of text it is
// where it can tell (FastaOpening). The text is taken in blocks of any
// size, cut anywhere, with memory that does not grow with the length of a
// line or of the file.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <raa/io/error.hpp>
#include <raa/reduce/letter_map.hpp>

namespace raa {

class InputFile;  // io/file_input.hpp

namespace detail {
class FastaState;  // reduce/fasta_reducer_detail.hpp
}

// The blocks the tools read and reduce: large enough that system calls cost
// nothing beside the work on the bytes, small enough to stay in cache.
inline constexpr std::size_t FASTA_BLOCK_SIZE = std::size_t{1} << 18;

// "NAME:LINE: the FASTA text must begin with a header line (one that starts
// with '>')", or where the text from LINE on looks like a file of another
// kind (io/file_kind.hpp), "NAME:LINE: this looks like a Stockholm
// alignment, not FASTA, whose first line starts with '>'".
class FastaError : public Error {
 public:
  FastaError(std::string_view name, std::size_t line,
             std::string_view kind = {});
  std::size_t line() const { return line_; }
  // The kind named ("a Stockholm alignment"), or empty.
  const std::string& kind() const { return kind_; }

 private:
  std::size_t line_;
  std::string kind_;
};

// The text before the first header of a FASTA text, handed over in blocks
// cut anywhere: blank lines alone (spaces, tabs, CR), which every reader of
// FASTA in the library takes so.
class FastaOpening {
 public:
  // `name` names the text in messages.
  explicit FastaOpening(std::string name) : name_(std::move(name)) {}

  // Where the first header begins in [data, data + size): its offset, or
  // `size` where it does not begin there. Throws FastaError at the first
  // byte that is no blank, with the kind that the whole lines from there
  // to the block's end tell; `ends` says that the text ends with the block,
  // so that its last line is whole too. Once found, returns 0.
  std::size_t header(const char* data, std::size_t size, bool ends = false);
  bool found() const { return found_; }
  // The text so far ends at the start of a line.
  bool line_start() const { return line_start_; }

 private:
  std::string name_;
  bool found_ = false;
  bool line_start_ = true;
  std::size_t line_ = 1;
};

// The reduction of one FASTA text handed over block by block.
class FastaReducer {
 public:
  // `name` names the text in messages.
  FastaReducer(const ByteMap& map, std::string name);
  ~FastaReducer();
  FastaReducer(FastaReducer&&) noexcept;
  FastaReducer& operator=(FastaReducer&&) noexcept;

  // Reduces the next block of the text in place. Throws FastaError.
  void reduce(char* data, std::size_t size);

  // The text so far ends inside a line: it is not empty and its last byte
  // is no newline.
  bool inside_line() const;
  // The first header has begun.
  bool started() const;
  // The text so far ends inside a header line.
  bool in_header() const;

 private:
  std::unique_ptr<detail::FastaState> state_;
};

struct ReduceOptions {
  // The most lanes a plain file is reduced in: threads that read and map
  // blocks side by side and write them in order, 1 MiB of memory each. At
  // most four, and no more than the cores the process may run on; 0 for as
  // many as that allows.
  unsigned lanes = 0;
};

// Reduces the FASTA text of `input` onto `out` in blocks of
// FASTA_BLOCK_SIZE; `input` names the text in messages. A plain file (not
// gzip, see InputFile::plain_file) is taken, after its first block, in the
// lanes of `options`, with memory of four blocks a lane; anything else in
// one lane, with memory of one block. The bytes written are the same for any
// number of lanes. Returns whether the text ended inside a line. Throws
// FastaError, ReadError (a read error, a corrupt gzip stream) and WriteError
// when `out` fails; what comes before the error is written.
bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  const ReduceOptions& options = {});

}  // namespace raa
