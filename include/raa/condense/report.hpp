#pragma once

#include <iostream>
#include <istream>
#include <string>

#include <raa/partitions/reader.hpp>

// The whole report of raa-condense.
namespace raa {

// Prints the whole report for one alphabet file: the READ echo, the
// normalized partitions and the option line. Throws OpenError, ReadError or
// WriteError; the result tells whether lines were left unread.
ReadResult print_report(const std::string& path, std::ostream& out = std::cout);

// The same for alphabet text already open as a stream.
ReadResult print_report(std::istream& in, std::ostream& out = std::cout);

}  // namespace raa
