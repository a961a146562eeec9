#pragma once

// The FASTA reducer's state machine, with the kernel a caller chooses, for
// the tests that hold the vector loops to the portable ones, the lanes and
// the benchmarks; not installed.
#include <cstddef>
#include <ostream>
#include <string>

#include <raa/reduce/fasta_reducer.hpp>
#include <raa/reduce/letter_map.hpp>

#include "base/cpu.hpp"
#include "reduce/fasta_kernels.hpp"

namespace raa::detail {

// Where the text stands after the first header: whether the next byte
// begins a line, and whether it lies inside a header line.
struct TextState {
  bool line_start = true;
  bool in_header = false;
};

// The text [p, end), after the first header, from `state`, which it leaves
// as the text leaves it at `end`: headers pass, everything else is mapped.
void reduce_text(char* p, char* end, const ReduceTables& tables, Kernel kernel,
                 TextState& state);

// What FastaReducer keeps: the tables, the state, and before the first
// header the opening.
class FastaState {
 public:
  FastaState(const ByteMap& map, std::string name,
             Kernel kernel = Kernel::automatic);

  // As FastaReducer::reduce; `ends`, that the text ends with this block, as
  // FastaOpening::header takes it.
  void reduce(char* data, std::size_t size, bool ends = false);

  bool inside_line() const { return !text_.line_start; }
  bool started() const { return opening_.found(); }
  bool in_header() const { return text_.in_header; }
  TextState text() const { return text_; }
  const ReduceTables& tables() const { return tables_; }
  Kernel kernel() const { return kernel_; }

 private:
  ReduceTables tables_;
  FastaOpening opening_;
  Kernel kernel_;
  TextState text_;
};

// reduce_fasta with blocks of `block` bytes, in `lanes` lanes whatever the
// cores (0: as ReduceOptions's 0), for the tests that hold the lanes to the
// one-block reading with small blocks.
bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  std::size_t block, unsigned lanes,
                  Kernel kernel = Kernel::automatic);

}  // namespace raa::detail
