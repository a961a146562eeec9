#pragma once

// What a reduced alphabet does to the letters of a sequence.
//
// Contract: under a partition, each of the 20 amino-acid letters becomes its
// group's representative, the first letter of the group in AA order (group
// ILMV becomes I, FWY F). B (D or N), Z (E or Q) and J (I or L) become the
// representative of the group of their two letters where both share one,
// and X otherwise; U is read as C and O as K; X stays X. Lower case stays
// lower case: l becomes i for group ILMV, b becomes x where D and N are
// apart. Every byte that is not a letter (`*`, `-`, `.`, digits, line
// breaks, bytes above 127) passes unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include <raa/partitions/partition.hpp>

namespace raa {

inline constexpr std::size_t LETTER_COUNT = 26;  // A to Z

// Entry c - 'A': the upper-case letter that the letter c becomes.
using LetterMap = std::array<char, LETTER_COUNT>;

// Every byte, as an unsigned char, to the byte it becomes.
using ByteMap = std::array<unsigned char, 256>;

// The map of `row`, whose labels may be any, as a reader gives them.
LetterMap letter_map(const PartitionRow& row);

// The same map over all 256 bytes: letters of either case, and every other
// byte to itself.
ByteMap byte_map(const LetterMap& letters);

// `text` with every byte mapped; no line is told apart (see FastaReducer for
// FASTA, whose header lines pass unchanged).
std::string reduce_sequence(std::string_view text, const ByteMap& map);

// The map as raa-reduce --map prints it: 26 lines, A to Z, each the letter,
// a tab, what it becomes and a newline. Lower case maps alike.
void print_letter_map(const LetterMap& letters, std::ostream& out);

}  // namespace raa
