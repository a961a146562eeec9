#pragma once

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/partition.hpp>

// What each line of an alphabet file is, as raa-inspect reports it: the
// row read exactly as raa-condense reads it, and what that reading
// silently accepted.
namespace raa {

// What one line of an alphabet file really is, read exactly as raa-condense
// reads it, with what that reading silently accepted.
struct LineReport {
  std::size_t line = 0;      // 1-based line number
  std::string name;          // tokens without an amino-acid letter, joined by
                             // one space
  PartitionRow partition{};  // normalized
  PartitionRow row{};        // as read: the row read_partitions gives
  std::string missing;       // letters the line never names, in AA order; left
                             // empty for an empty line
  std::string repeated;     // letters named in more than one token, in AA order
  std::string ignored;      // other bytes of the letter tokens, each once, in
                            // order of first appearance; not a final '\r'
  std::size_t nul = 0;      // bytes a NUL cut from the line: the NUL and all
                            // after it up to the newline, which is not counted
  bool empty = false;       // the line names no amino-acid letter at all
  std::size_t same_as = 0;  // first earlier line with an equal partition, or 0

  bool clean() const;
};

struct Inspection {
  std::vector<LineReport> lines;  // at most MAX_PARTITIONS, in file order
  bool truncated = false;         // lines after the last one were not read
};

// Reads alphabet text in one pass, with the limits of read_partitions.
// Throws ReadError(name) when the stream fails.
Inspection inspect_partitions(std::istream& in, std::string_view name = "-");

// Opens `path` first; throws OpenError when it cannot be read as a file.
Inspection inspect_partitions(const std::string& path);

// The report of `text` read as line 1 of an alphabet file, such as
// parse_partition reads it: a final newline may end it, and empty text is an
// empty line. Throws ArgumentError when a newline comes before the
// end.
LineReport inspect_line(std::string_view text);

// An alphabet line that names none of the 20 letters (the `empty` note):
// reducing by it would send every residue to one letter.
class EmptyAlphabetError : public Error {
 public:
  using Error::Error;
};

// Throws EmptyAlphabetError when `line` is empty: "WHAT names none
// of the 20 letters ARNDCQEGHILKMFPSTWYV, so it would reduce nothing", and
// "; letters are upper case: 'ILMV FWY'" when its words are all amino-acid
// letters in lower case. `what` says which line it is: "the alphabet
// 'ilmv fwy'", "line 3 of file.txt".
void check_reduces(const LineReport& line, std::string_view what);

// The words of the line's name that are amino-acid letters in lower case,
// each of them a letter the line misses, read as its name where they were
// surely meant as a subset (a name such as "half", whose L and F the line
// names, is no such word): "; 'st' is amino-acid letters in lower case, read as
// the name: letters are upper case, as 'ST'" for "... P st" (with "and"
// between several words); empty when there is none.
std::string lowercase_name_text(const LineReport& line);

// The notes column: "missing=...", "repeated=...", "ignored=...", "nul=N",
// "empty" and "same_as=N" in that order, comma-separated; empty for a clean
// line.
std::string notes(const LineReport& line);

// What a line with notes holds, in words, for a reader of single lines
// that refuses or warns about it: "not a clean partition line: ILMV never
// named; a NUL byte cuts off 5 bytes (notes missing=ILMV,nul=5)", then
// lowercase_name_text; empty for a clean line.
std::string not_clean_text(const LineReport& line);

// The tab-separated table: a header line, then one row per line report,
// scored by eval_partition and information with `tables`.
void print_table(const Inspection& inspection, const PairTables& tables,
                 std::ostream& out = std::cout);

// The same with the BLOSUM62 tables.
void print_table(const Inspection& inspection, std::ostream& out = std::cout);

}  // namespace raa
