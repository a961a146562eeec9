#include "condense/class_report.hpp"

#include "io/writer.hpp"

namespace raa {

std::string class_pairs_text(const PairClasses& classes, std::size_t k) {
  std::string text;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = i; j < AA_COUNT; ++j) {
      if (classes.of_pair[pair_index(i, j)] != k) continue;
      if (!text.empty()) text += ' ';
      text += AA[i];
      text += AA[j];
    }
  }
  return text;
}

void print_classes(const Inspection& inspection, const PairTables& tables,
                   std::ostream& out) {
  PartitionTable rows{};
  for (std::size_t p = 0; p < inspection.lines.size(); ++p) {
    rows[p] = inspection.lines[p].partition;
  }
  const PairClasses classes = pair_classes(inspection.lines.size(), rows);
  const auto f = class_sums(classes, tables.f);
  const auto b = class_sums(classes, tables.b);
  const auto sizes = class_sizes(classes);

  // The Writer of the option line, so that the sums are its bytes.
  Writer writer(out);
  writer.write("class\tflags\tordered-pairs\tpairs\tf\tb\n");
  for (std::size_t k = 0; k < classes.count; ++k) {
    writer.write_int(static_cast<long long>(k + 1));
    writer.put('\t');
    for (std::size_t p = 0; p < classes.partitions; ++p) {
      writer.put(classes.flags[k][p] ? '1' : '0');
    }
    writer.put('\t');
    writer.write_int(static_cast<long long>(sizes[k]));
    writer.put('\t');
    writer.write(class_pairs_text(classes, k));
    writer.put('\t');
    writer.write_fixed5(f[k]);
    writer.put('\t');
    writer.write_fixed5(b[k]);
    writer.put('\n');
  }
  writer.flush();
}

}  // namespace raa
