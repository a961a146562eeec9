#pragma once

// The FASTA reducer's loops, for the tests that hold the vector one to the
// portable one and for the benchmarks; not installed.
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

}  // namespace raa::detail
