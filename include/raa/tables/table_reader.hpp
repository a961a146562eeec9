#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>

// The table file of --tables: pair frequencies or counts as a lower
// triangle or a square, with the errors a user can act on.
namespace raa {

// A pair-frequency file that does not hold a table of the form below. The
// message is "NAME:LINE: reason"; the end of the file counts as the
// line after its last newline.
class TableError : public Error {
 public:
  TableError(std::string_view name, std::size_t line, std::string_view reason);
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Reads joint pair frequencies or counts and returns them as tables
// (scaled_tables). Lines whose first non-blank character is '#', and blank
// lines, are skipped. The first other line names the 20 letters of AA, each
// once, in any order, separated by white space (spaces, tabs, carriage
// returns, vertical tabs, form feeds). Then come 20 rows in the header's
// order: a lower triangle, row i holding the i numbers of its letter with the
// letters 1 to i of the header, or a 20 x 20 square, which must be
// symmetric; a first row of one number starts a triangle, one of 20 a square.
// A number is written as std::from_chars reads it (decimal, with '.' as the
// decimal point, an optional exponent, no locale), lies within the range of
// a double, and is finite and not negative; not all of them are 0. An
// off-diagonal entry of a triangle stands for both orders of its pair.
// Throws TableError for any departure, ReadError(name) when the stream fails.
PairTables read_pair_tables(std::istream& in, std::string_view name);

// Opens `path` first; throws OpenError when it cannot be read as a file.
PairTables read_pair_tables(const std::string& path);

}  // namespace raa
