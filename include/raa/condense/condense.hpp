#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iostream>

#include <raa/data/amino_acids.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>

// The pair classes of a set of partitions and the option line for the
// downstream program, in the exact bytes that program and the scripts
// around it read.
namespace raa {

// At most 191 classes: (i, j) and (j, i) always agree, and so do the 20 pairs
// of a letter with itself.
inline constexpr std::size_t MAX_CLASSES = AA_COUNT * (AA_COUNT - 1) / 2 + 1;

// One flag per partition: bit p % 64 of words[p / 64] is set when the pairs
// of the class have both letters in one subset of partition p. Flags of
// partitions B and above are clear.
struct ClassFlags {
  std::array<std::uint64_t, MAX_PARTITIONS / 64> words;

  bool operator[](std::size_t p) const {
    return (words[p / 64] >> (p % 64) & 1) != 0;
  }
  friend bool operator==(const ClassFlags&, const ClassFlags&) = default;
};

// The pair classes of the option line, numbered from 0 in the order in which
// -M, -f and -b list them. Entries of classes `count` and above are unset.
struct PairClasses {
  std::size_t partitions = 0;                    // B
  std::size_t count = 0;                         // A, 1 to MAX_CLASSES
  std::array<std::uint8_t, PAIR_COUNT> of_pair;  // the class of each pair
  std::array<ClassFlags, MAX_CLASSES> flags;     // the -M column of a class
};

// The classes of the 400 ordered pairs that every partition among rows 0 to
// B-1 of `table` treats alike: pairs share a class when, partition by
// partition, they agree on whether their two letters share a subset. Classes
// are ordered by the last partition that joins their letters, then by how
// many do, in the order of the option line's exchange sort (ties keep the
// order it leaves them in, which no stable sort gives). Throws ArgumentError
// when B exceeds MAX_PARTITIONS.
PairClasses pair_classes(std::size_t B, const PartitionTable& table);

// Per class, the sum of `table` over its pairs, added in increasing pair
// index from 0.0: the -f or -b values of the option line before printing.
// Entries of classes `count` and above are 0.
std::array<double, MAX_CLASSES> class_sums(
    const PairClasses& classes, const std::array<double, PAIR_COUNT>& table);

// Per class, the number of ordered pairs it holds; 0 for classes `count`
// and above.
std::array<std::size_t, MAX_CLASSES> class_sizes(const PairClasses& classes);

// Prints the option line of `classes` with the sums of f_table and b_table,
// and a newline.
void write_option_line(const PairClasses& classes,
                       const std::array<double, PAIR_COUNT>& f_table,
                       const std::array<double, PAIR_COUNT>& b_table,
                       std::ostream& out = std::cout);

// Sorts the 400 ordered letter pairs into classes that every partition among
// rows 0 to B-1 of `table` treats alike, and prints the option line
// " -A classes -B partitions -M \{...\} -f ... -b ..." with a newline.
// The -f and -b values are the sums of f_table and b_table per class: it is
// write_option_line of pair_classes. Throws ArgumentError when B exceeds
// MAX_PARTITIONS.
void condensate(std::size_t B, const PartitionTable& table,
                const std::array<double, PAIR_COUNT>& f_table,
                const std::array<double, PAIR_COUNT>& b_table,
                std::ostream& out = std::cout);

}  // namespace raa
