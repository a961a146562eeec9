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

}  // namespace raa::detail
