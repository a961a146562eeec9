#pragma once

// The FASTA reducer's loops, for the tests that hold the vector one to the
// portable one and for the benchmarks; not installed.
#include <cstddef>
#include <ostream>

#include <raa/data/cpu.hpp>
#include <raa/reduce/fasta_reducer.hpp>
#include <raa/reduce/letter_map.hpp>

namespace raa::detail {

ReduceTables reduce_tables(const ByteMap& map);

// Maps [p, end) in place up to the first '>' and returns where it stopped:
// at that '>', left unmapped with all after it, or at `end`.
char* map_to_next_mark(char* p, char* end, const ReduceTables& tables,
                       Kernel kernel = Kernel::automatic);

// Whether the automatic kernel is the vector one on this machine.
bool vector_kernel_available();

// With the vector kernel, reduces [p, end) in place from the state given
// (as FastaReducer keeps it, after the first header) until fewer than 32
// bytes are left, and returns where it stopped with the state there; with
// the portable one, returns p.
char* reduce_vectors(char* p, char* end, const ReduceTables& tables,
                     Kernel kernel, bool& line_start, bool& in_header);

// Stages 2 and 3 on [p, end), after the first header, from the state given
// (whether p begins a line, whether it is inside a header); leaves the
// state at `end` in them.
void reduce_text(char* p, char* end, const ReduceTables& tables, Kernel kernel,
                 bool& line_start, bool& in_header);

// reduce_fasta with blocks of `block` bytes, in up to `lanes` lanes, for the
// tests that hold the lanes to the one-block reading with small blocks.
bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  std::size_t block, unsigned lanes, Kernel kernel);

}  // namespace raa::detail
