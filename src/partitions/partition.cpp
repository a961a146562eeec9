#include <raa/data/bits.hpp>
#include <raa/io/error.hpp>
#include <raa/partitions/partition.hpp>

namespace raa {

namespace {

// Labels below this are looked up in a table rather than searched for.
constexpr std::uint32_t SMALL_LABELS = 64;

bool all_small(const PartitionRow& row) {
  std::uint32_t any = 0;
  for (const std::int32_t label : row) any |= static_cast<std::uint32_t>(label);
  return any < SMALL_LABELS;
}

}  // namespace

void normalize(PartitionRow& row) {
  if (all_small(row)) {
    std::array<std::int8_t, SMALL_LABELS> renamed;
    renamed.fill(-1);
    std::int8_t next = 0;
    for (auto& label : row) {
      auto& name = renamed[static_cast<std::size_t>(label)];
      if (name < 0) name = next++;
      label = name;
    }
    return;
  }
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
  // The letters of each label 0 to 19, as bits in AA order.
  std::array<std::uint32_t, AA_COUNT> letters{};
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    const auto label = static_cast<std::uint32_t>(row[k]);
    if (label < AA_COUNT) letters[label] |= std::uint32_t{1} << k;
  }
  // 20 letters, a tab for each subset and the newline at most.
  std::array<char, 2 * AA_COUNT + 1> text;
  std::size_t size = 0;
  for (std::uint32_t subset : letters) {
    if (subset == 0) continue;
    for (const std::size_t letter : each_bit(subset)) text[size++] = AA[letter];
    text[size++] = '\t';
  }
  text[size++] = '\n';
  out.write(text.data(), static_cast<std::streamsize>(size));
  if (!out.good()) throw WriteError();
}

}  // namespace raa
