#pragma once

#include <iostream>
#include <string>

#include "condense/condense.hpp"
#include "data/pair_tables.hpp"
#include "partitions/line_report.hpp"

// The pair classes spelled out, as raa-inspect --classes lists them.
namespace raa {

// The pairs of class k, each unordered pair once as its two letters in AA
// order ("AR", never "RA"), separated by single spaces, in increasing
// pair_index of the letters in that order: AA AR AN ... AV RR RN ...
std::string class_pairs_text(const PairClasses& classes, std::size_t k);

// The pair classes of raa-condense's option line for the partitions of
// `inspection`, in -M order, as a tab-separated table: the header
// "class flags ordered-pairs pairs f b", then per class its number from 1,
// its -M flags as one 0 or 1 per partition, the number of ordered pairs it
// holds, class_pairs_text, and its -f and -b values from `tables`, "%.5f".
void print_classes(const Inspection& inspection, const PairTables& tables,
                   std::ostream& out = std::cout);

}  // namespace raa
