#pragma once

#include <istream>
#include <memory>

// Telling alignments from other files by their content, for a tool that
// takes both: the input is read ahead to its first line that is not blank,
// and given back whole to whichever reader it is for.
namespace raa {

namespace detail {
class LookAhead;  // io/replay.hpp
}

class ReadAhead {
 public:
  // Reads `in` up to its first line that is not blank (white space as the
  // alignment reader has it), or to its end. A failure of `in` is kept and
  // thrown from stream() once the lines before it are read.
  explicit ReadAhead(std::istream& in);
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Whether that line opens an alignment (opens_alignment).
  bool holds_alignments() const { return alignments_; }
  // Every byte of `in`: those read ahead, then the rest. It throws what `in`
  // throws.
  std::istream& stream();

 private:
  bool alignments_ = false;  // set while look_ reads ahead
  std::unique_ptr<detail::LookAhead> look_;
};

}  // namespace raa
