#pragma once

// The alphabet file as every tool but raa-condense takes it: read exactly
// as raa-condense reads it (line_report.hpp), once its first lines have
// shown that it is not a file of another kind given by mistake, such as an
// alignment, whose lines would each read as a partition of nonsense.
//
// FileKind (io/file_kind.hpp) tells the kind from the first line that is
// not blank or a '#' comment, the "telling" line, as the table readers tell
// it; an alphabet line can look like some of those kinds, so a kind is
// taken only on evidence no alphabet line gives:
// - a table of pairs or a score matrix: its header (20 one-letter words or
//   more, which a line of the 20 letters apart is too) followed by a row of
//   numbers, after a letter or not;
// - an EMBL or UniProt record: "ID" and three blanks;
// - binary data: a control byte other than white space and NUL (NUL bytes
//   are part of the format: they end the text of their line);
// - any other kind (an alignment, FASTA, a background file, ...): a telling
//   line that does not read as a clean partition (line_report.hpp), as no
//   such line of those kinds does.
// Only the first MAX_PARTITIONS lines are looked at, as only those are read.
#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include <raa/io/error.hpp>
#include <raa/partitions/line_report.hpp>

namespace raa {

// A file of another kind given as an alphabet file: "NAME:LINE: this looks
// like KIND; an alphabet file holds a partition a line, as 'AST RQEK ND C G
// H ILMV FY P W'", LINE the telling line.
class AlphabetFileError : public Error {
 public:
  AlphabetFileError(std::string_view name, std::size_t line,
                    std::string_view kind);
  std::size_t line() const { return line_; }
  const std::string& kind() const { return kind_; }

 private:
  std::size_t line_;
  std::string kind_;
};

// The lines of `in`, named `name` in messages, as inspect_partitions reports
// them. Throws AlphabetFileError for a file of another kind, before any line
// is reported; ReadError(name) when the stream fails.
Inspection inspect_alphabet_file(std::istream& in, std::string_view name);

// Opens `path` first ("-" standard input, gzip or not); throws OpenError
// when it cannot be read as a file.
Inspection inspect_alphabet_file(const std::string& path);

}  // namespace raa
