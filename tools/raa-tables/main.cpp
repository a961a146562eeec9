// raa-tables: the pair tables of a score matrix or a table file, as the
// lower triangle that every tool's --tables reads.
#include <iostream>

#include "command_line.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return raa::run_tables_tool(argc, argv, std::cout, std::cerr);
}
