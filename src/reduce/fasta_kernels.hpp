#pragma once

// The inner loops of the FASTA reducer: mapping sequence bytes through the
// table up to the next '>', portably or 32 bytes at a time with AVX2; the
// state machine of fasta_reducer_detail.hpp calls them. Not installed.
#include <array>
#include <cstddef>
#include <cstdint>

#include <raa/reduce/letter_map.hpp>

#include "base/cpu.hpp"

namespace raa::detail {

// The byte that begins a header line.
constexpr char HEADER_MARK = '>';

// A ByteMap in the forms the loops read: the table itself, and for each
// letter A to Z (entries 26 to 31 are 0) what adds to its byte to give the
// reduced one, the same for both cases.
struct ReduceTables {
  ByteMap bytes;
  std::array<std::int8_t, 32> deltas;
};

ReduceTables reduce_tables(const ByteMap& map);

// Maps [p, end) in place up to the first '>' and returns where it stopped:
// at that '>', left unmapped with all after it, or at `end`.
char* map_to_next_mark(char* p, char* end, const ReduceTables& tables,
                       Kernel kernel = Kernel::automatic);

// Whether the automatic kernel is the vector one on this machine.
bool vector_kernel_available();

// With the vector kernel, reduces [p, end) in place from the state given
// (after the first header: whether p begins a line, whether it lies inside
// a header) until fewer than 32 bytes are left, and returns where it
// stopped with the state there; with the portable one, returns p.
char* reduce_vectors(char* p, char* end, const ReduceTables& tables,
                     Kernel kernel, bool& line_start, bool& in_header);

}  // namespace raa::detail
