/*
 * Groups the letter pairs that the partitions treat alike and prints one tab-separated row per
 * class. The inspection's partitions are copied into a table, classified, and joined with
 * per-class sums and sizes in a listing, which is then written out. One class index k serves
 * flags, pairs, sizes and sums alike, so their order must stay the same.
 */
#include <raa/condense/class_report.hpp>
#include <raa/io/writer.hpp>

namespace raa {

std::vector<std::string> class_pairs(const PairClasses& classes,
                                     std::size_t k) {
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    // Starting at i visits each unordered pair once; none is lost, because pair_classes gives a
    // pair and its reverse the same class.
    for (std::size_t j = i; j < AA_COUNT; ++j) {
      if (classes.of_pair[pair_index(i, j)] == k)
        pairs.push_back({AA[i], AA[j]});
    }
  }
  return pairs;
}

std::string class_pairs_text(const PairClasses& classes, std::size_t k) {
  std::string text;
  for (const std::string& pair : class_pairs(classes, k)) {
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

ClassListing list_classes(std::size_t B, const PartitionTable& rows,
                          const PairTables& tables) {
  ClassListing listing{pair_classes(B, rows), {}};
  const PairClasses& classes = listing.classes;
  const auto f = class_sums(classes, tables.f);
  const auto b = class_sums(classes, tables.b);
  const auto sizes = class_sizes(classes);
  for (std::size_t k = 0; k < classes.count; ++k) {
    // Size and sums cover ordered pairs, the pair list unordered ones: a class of only AR lists
    // one pair but has size 2.
    ListedClass listed{{}, class_pairs(classes, k), sizes[k], f[k], b[k]};
    for (std::size_t p = 0; p < classes.partitions; ++p) {
      listed.flags.push_back(classes.flags[k][p]);
    }
    listing.listed.push_back(std::move(listed));
  }
  return listing;
}

void print_classes(const Inspection& inspection, const PairTables& tables,
                   std::ostream& out) {
  PartitionTable rows{};
  for (std::size_t p = 0; p < inspection.lines.size(); ++p) {
    // Keeps the order of the lines, so the flag at position p belongs to line p.
    rows[p] = inspection.lines[p].partition;
  }
  const ClassListing listing =
      list_classes(inspection.lines.size(), rows, tables);

  // The Writer of the option line, so that the sums are its bytes.
  Writer writer(out);
  writer.write("class\tflags\tordered_pairs\tpairs\tf\tb\n");
  for (std::size_t k = 0; k < listing.listed.size(); ++k) {
    const ListedClass& listed = listing.listed[k];
    writer.write_int(static_cast<long long>(k + 1));
    writer.put('\t');
    for (const bool flag : listed.flags) writer.put(flag ? '1' : '0');
    writer.put('\t');
    writer.write_int(static_cast<long long>(listed.ordered_pairs));
    writer.put('\t');
    writer.write(class_pairs_text(listing.classes, k));
    writer.put('\t');
    writer.write_fixed5(listed.f);
    writer.put('\t');
    writer.write_fixed5(listed.b);
    writer.put('\n');
  }
  writer.flush();
}

}  // namespace raa
