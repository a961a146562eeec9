#pragma once

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include <raa/condense/condense.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/line_report.hpp>

// The pair classes spelled out, as raa-inspect --classes lists them.
namespace raa {

// The pairs of class k, each unordered pair once as its two letters in AA
// order ("AR", never "RA"), in increasing pair_index of the letters in that
// order: AA AR AN ... AV RR RN ...
std::vector<std::string> class_pairs(const PairClasses& classes, std::size_t k);

// The same separated by single spaces.
std::string class_pairs_text(const PairClasses& classes, std::size_t k);

// One pair class as raa-inspect --classes lists it.
struct ListedClass {
  std::vector<bool> flags;         // its -M flag, one per partition
  std::vector<std::string> pairs;  // class_pairs
  std::size_t ordered_pairs = 0;   // the ordered pairs it holds
  double f = 0.0;                  // its -f value before printing
  double b = 0.0;                  // its -b value before printing
};

// The pair classes of a set of partitions, and each of them spelled out.
struct ClassListing {
  PairClasses classes;
  std::vector<ListedClass> listed;  // in -M order
};

// The listing of the classes of partitions 0 to B-1 of `rows`, with the
// sums of `tables`. Throws ArgumentError when B exceeds MAX_PARTITIONS.
ClassListing list_classes(std::size_t B, const PartitionTable& rows,
                          const PairTables& tables);

// The pair classes of raa-condense's option line for the partitions of
// `inspection`, in -M order, as a tab-separated table: the header
// "class flags ordered_pairs pairs f b", then per class its number from 1,
// its -M flags as one 0 or 1 per partition, the number of ordered pairs it
// holds, class_pairs_text, and its -f and -b values from `tables`, "%.5f".
void print_classes(const Inspection& inspection, const PairTables& tables,
                   std::ostream& out = std::cout);

}  // namespace raa
