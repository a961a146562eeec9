#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include <raa/tables/tables_input.hpp>

#include "command_line.hpp"

namespace raa {

// The '#' lines above the tables of a file --tables reads: its source, the
// background and its 20 frequencies, the relative entropy, and for a score
// matrix lambda and the expected score.
std::vector<std::string> table_comments(const LoadedTables& loaded,
                                        const std::string& source);

// raa-tables on a file of tables or a score matrix, open as `in` and named
// `name` in messages and in the source line: reads it with
// options.background and writes its tables to `out`. Throws the library's
// errors before anything is written.
void write_tables_of_stream(const TablesToolOptions& options, std::istream& in,
                            const std::string& name, std::ostream& out);

}  // namespace raa
