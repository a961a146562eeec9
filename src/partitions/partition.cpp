#include "partitions/partition.hpp"

#include "partitions/writer.hpp"

namespace raa {

void normalize(PartitionRow& row) {
  // Compare against the original labels rather than marking them in place,
  // so that every label value, negative ones too, is handled alike.
  const PartitionRow original = row;
  std::int32_t next = 0;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    std::size_t first = 0;
    while (original[first] != original[i]) ++first;
    row[i] = first == i ? next++ : row[first];
  }
}

void display_partition(const PartitionRow& row, std::ostream& out) {
  Writer writer(out);
  for (std::int32_t label = 0; label < static_cast<std::int32_t>(AA_COUNT);
       ++label) {
    bool any = false;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      if (row[k] == label) {
        writer.put(AA[k]);
        any = true;
      }
    }
    if (any) writer.put('\t');
  }
  writer.put('\n');
  writer.flush();
}

}  // namespace raa
