#pragma once

// Multiple sequence alignments as users hold them, read from a stream and
// recognised from their content, not from a file name:
//
// - Stockholm: the first line that is not blank is `# STOCKHOLM 1.0`. Blank
//   lines and lines that begin with '#' (#=GF, #=GS, #=GR, #=GC and any
//   other) are skipped; every other line is a name and a piece of its
//   sequence, separated by white space. A sequence's pieces, in the several
//   blocks of an alignment, are joined by name; sequences keep the order in
//   which their names first appear. A line `//` ends the alignment; another
//   may follow, opening with its own `# STOCKHOLM 1.0`, as in Pfam's files.
// - Aligned FASTA: the first line that is not blank begins with '>'. Each
//   '>' line opens a sequence named by its first word; the lines up to the
//   next one hold the sequence, white space removed. One alignment a file.
//
// In both, every sequence of an alignment has the same length, and an
// alignment holds at least one sequence. The bytes of a sequence are kept as
// written (gaps, lower case and all); what they count for is the business of
// the counting (pair_counts.hpp). White space is ' ', '\t', '\r', '\v', '\f'.
//
// A text of neither form is an error that says what it looks like, where
// FileKind (io/file_kind.hpp) tells: "this looks like a Clustal alignment".

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/io/error.hpp>

namespace raa {

// A file that does not hold alignments of the forms above. The message is
// "NAME:LINE: reason"; the end of the file counts as the line after
// its last newline.
class AlignmentError : public Error {
 public:
  AlignmentError(std::string_view name, std::size_t line,
                 std::string_view reason);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

enum class AlignmentFormat { stockholm, fasta };

struct Alignment {
  std::vector<std::string> names;
  std::vector<std::string> rows;  // rows[i] is the sequence named names[i]
  std::size_t first_line = 0;     // the line that opens it in its file
  std::size_t last_line = 0;      // its `//`, or the last line of a FASTA file

  std::size_t columns() const { return rows.empty() ? 0 : rows[0].size(); }
};

// Reads the alignments of one stream, one at a time, so that a file of many
// never needs to be held whole.
class AlignmentReader {
 public:
  // `name` stands for the stream in messages.
  AlignmentReader(std::istream& in, std::string_view name);

  // The next alignment into `out`; false once the stream holds no more. The
  // first call throws AlignmentError when the stream holds no alignment at
  // all, every call when the alignment it reaches is malformed, and
  // ReadError(name) when the stream fails.
  bool next(Alignment& out);

  // Known after the first call of next().
  AlignmentFormat format() const { return format_; }
  // The line the reader has reached: the end of the stream once next() has
  // returned false.
  std::size_t line() const { return line_; }

 private:
  bool read_line();
  bool next_stockholm(Alignment& out);
  bool next_fasta(Alignment& out);
  [[noreturn]] void fail(std::size_t line, const std::string& reason) const;
  // The first line opens no alignment: says what the text looks like.
  [[noreturn]] void fail_other_kind();

  std::istream& in_;
  std::string name_;
  std::string text_;      // the line last read
  std::size_t line_ = 0;  // its number
  std::size_t newlines_ = 0;
  bool pending_ = false;   // text_ is read but not yet taken
  bool started_ = false;   // the format is known
  bool finished_ = false;  // nothing more to read
  AlignmentFormat format_ = AlignmentFormat::stockholm;
};

// Whether `line`, the first line of a file that is not blank, opens an
// alignment of one of the two forms above, as the reader tells them.
bool opens_alignment(std::string_view line);

// Every alignment of the stream, as AlignmentReader gives them.
std::vector<Alignment> read_alignments(std::istream& in, std::string_view name);

}  // namespace raa
