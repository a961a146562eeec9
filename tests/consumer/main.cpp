// Uses every installed library once; expected.txt is its output.
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

#include <raa/condense/class_report.hpp>
#include <raa/condense/condense.hpp>
#include <raa/condense/report.hpp>
#include <raa/data/blosum62.hpp>
#include <raa/data/version.hpp>
#include <raa/partitions/evaluation.hpp>
#include <raa/partitions/format.hpp>
#include <raa/partitions/line_report.hpp>
#include <raa/partitions/reader.hpp>
#include <raa/search/greedy.hpp>
#include <raa/search/information_search.hpp>
#include <raa/seeds/model.hpp>
#include <raa/tables/table_reader.hpp>

int main() {
  // The library example of the README.
  std::istringstream file("dayhoff6 AGPST C DENQ FWY HKR ILMV\n");
  raa::PartitionTable table{};
  raa::read_partitions(file, table, nullptr);
  raa::normalize(table[0]);
  raa::display_partition(table[0], std::cout);
  std::cout << std::fixed << std::setprecision(6)
            << raa::eval_partition(table[0], raa::BLOSUM_FIJ, raa::BLOSUM_BIJ)
            << '\n';

  std::istringstream one_line("ILMV FWY\n");
  raa::print_report(one_line, std::cout);

  std::istringstream two_lines("hp2 AGTSNQDEHRKP CMFILVWY\nag ST\n");
  const raa::Inspection inspection = raa::inspect_partitions(two_lines);
  raa::print_table(inspection, std::cout);

  // Every pair weighs the same: a class's sums are its share of the 400.
  std::string ones = "A R N D C Q E G H I L K M F P S T W Y V\n";
  for (std::size_t row = 1; row <= 20; ++row) {
    for (std::size_t k = 0; k < row; ++k) ones += k == 0 ? "1" : " 1";
    ones += '\n';
  }
  std::istringstream tables(ones);
  raa::print_classes(inspection, raa::read_pair_tables(tables, "ones.qij"),
                     std::cout);

  // The greedy chain's two subsets.
  const auto chain = raa::greedy_partitions(raa::blosum62_tables(), {}, {2});
  std::cout << raa::subsets_text(chain[0].row) << '\t' << chain[0].value
            << '\n';

  // The best two subsets by the information: hp2, 0.1491358 by hand.
  const auto two =
      raa::best_information_partitions(raa::blosum62_tables(), {2});
  std::cout << raa::subsets_text(two[0].row) << '\t' << two[0].value << '\n';

  // Two placements of 11 in three columns share one: 2 p^2 - p^3, 0.375 at
  // p = 1/2.
  std::cout << raa::model_sensitivity(raa::parse_seed("11"), 0.5, 3) << '\n';
  return std::cout.good() ? 0 : 1;
}
