#pragma once

#include <ostream>
#include <span>
#include <string>

#include <raa/data/pair_tables.hpp>

namespace raa {

// Writes the joint table of `tables` as the lower triangle that
// read_pair_tables reads: first each of `comments` as a line "# TEXT" ("#"
// alone for an empty one), then the header of the 20 letters in AA order,
// then row i of the triangle, f of its letter with the letters 1 to i, each
// number the shortest text that reads back as the same double, separated by
// single spaces. The background table is not written: reading the triangle
// back makes it the product of f's letter frequencies.
void write_pair_tables(const PairTables& tables,
                       std::span<const std::string> comments,
                       std::ostream& out);

}  // namespace raa
