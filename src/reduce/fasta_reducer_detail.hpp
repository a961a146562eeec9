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
// header the line reached, for the error.
class FastaState {
 public:
  FastaState(const ByteMap& map, std::string name,
             Kernel kernel = Kernel::automatic);

  // As FastaReducer::reduce.
  void reduce(char* data, std::size_t size);

  bool inside_line() const { return !text_.line_start; }
  bool started() const { return started_; }
  bool in_header() const { return text_.in_header; }
  TextState text() const { return text_; }
  const ReduceTables& tables() const { return tables_; }
  Kernel kernel() const { return kernel_; }

 private:
  // Before the first header: checks the blank lines, byte by byte, and
  // returns where the first header starts, or `end`.
  char* leading_blank_lines(char* p, char* end);

  ReduceTables tables_;
  std::string name_;
  Kernel kernel_;
  bool started_ = false;  // the first header has begun
  TextState text_;
  std::size_t line_ = 1;  // counted only before the first header
};

// reduce_fasta with blocks of `block` bytes, in `lanes` lanes whatever the
// cores (0: as ReduceOptions's 0), for the tests that hold the lanes to the
// one-block reading with small blocks.
bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  std::size_t block, unsigned lanes,
                  Kernel kernel = Kernel::automatic);

}  // namespace raa::detail
