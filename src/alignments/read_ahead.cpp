#include "alignments/read_ahead.hpp"

#include <exception>
#include <string>

#include "alignments/alignment_reader.hpp"

namespace raa {
namespace {

bool blank_line(std::string_view line) {
  return line.find_first_not_of(" \t\r\v\f") == std::string_view::npos;
}

}  // namespace

ReadAhead::ReadAhead(std::istream& in) : stream_(nullptr) {
  std::string prefix;
  std::string text;
  bool at_end = false;
  std::exception_ptr failure;
  for (;;) {
    try {
      if (!std::getline(in, text)) {
        // A stream without exceptions tells a failure by its badbit.
        if (in.bad()) {
          failure = std::make_exception_ptr(
              std::ios_base::failure("the input failed"));
        }
        at_end = true;
        break;
      }
    } catch (...) {
      failure = std::current_exception();
      at_end = true;
      break;
    }
    prefix += text;
    if (in.eof()) {
      at_end = true;
    } else {
      prefix += '\n';
    }
    if (!blank_line(text)) {
      alignments_ = opens_alignment(text);
      break;
    }
    if (at_end) break;
  }
  replay_ = std::make_unique<ReplayBuf>(std::move(prefix),
                                        at_end ? nullptr : in.rdbuf(), failure);
  stream_.rdbuf(replay_.get());
  stream_.exceptions(in.exceptions());
}

}  // namespace raa
