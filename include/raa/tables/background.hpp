#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>

#include <raa/data/amino_acids.hpp>
#include <raa/io/error.hpp>

namespace raa {

// Letter frequencies in AA order, each above 0, adding up to 1.
using Frequencies = std::array<double, AA_COUNT>;

// A background as --background names it: one of three built in, or a file.
struct Background {
  enum class Kind {
    robinson,  // Robinson & Robinson (1991), as BLAST's statistics use
    blosum62,  // the letter frequencies of the built-in BLOSUM62 tables
    implied,   // a score matrix's own (Yu & Altschul 2005); for a table of
               // pairs, its letter frequencies
    file,      // 20 lines LETTER FREQUENCY (read_background)
  };
  Kind kind = Kind::implied;
  std::string file;  // for Kind::file

  // "robinson", "blosum62" and "implied" name those; any other text is the
  // path of a file (./robinson reaches a file of that name).
  static Background named(std::string_view text);
  // The name back: the keyword or the path.
  std::string name() const;
};

// The frequencies of the Robinson & Robinson (1991) background, the
// published figures per thousand over 1000.
Frequencies robinson_frequencies();

// The row sums of the built-in BLOSUM62 joint table, scaled to add up to 1.
Frequencies blosum62_frequencies();

// What a background file is, for the messages of one that is not.
inline constexpr std::string_view BACKGROUND_FILE =
    "a background file holds 20 lines LETTER FREQUENCY, one for each letter";

// Reads a background file. Lines whose first non-blank character is '#',
// and blank lines, are skipped; every other line holds two words, one of
// the 20 letters of AA and its frequency, a number as the table reader
// reads them, finite and above 0. Each letter comes once, in any order. The
// frequencies, or counts, are scaled to add up to 1. Throws TableError
// (NAME:LINE: reason) for any departure, "this looks like KIND;
// BACKGROUND_FILE" for a text FileKind (io/file_kind.hpp) tells is of
// another kind, and ReadError(name) when the stream fails.
Frequencies read_background(std::istream& in, std::string_view name);

// Opens `path` first; throws OpenError, worded to say what --background
// takes, when it cannot be read as a file.
Frequencies read_background(const std::string& path);

// The frequencies of a built-in background, or those of its file; not for
// Kind::implied, which depends on the tables (ArgumentError).
Frequencies background_frequencies(const Background& background);

}  // namespace raa
