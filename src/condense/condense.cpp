#include "condense/condense.hpp"

#include <bitset>
#include <stdexcept>
#include <utility>

#include "partitions/writer.hpp"

namespace raa {
namespace {

// One flag per partition: whether the two letters of a pair share a subset.
using PairVector = std::bitset<MAX_PARTITIONS>;

// At most 191 classes: (i, j) and (j, i) always agree, and so do the 20 pairs
// of a letter with itself.
constexpr std::size_t MAX_CLASSES = AA_COUNT * (AA_COUNT - 1) / 2 + 1;

// Classes are ordered by the last partition whose flag is set, then by the
// number of flags set.
struct Key {
  std::size_t last = 0;
  std::size_t count = 0;
  friend bool operator>(const Key& a, const Key& b) {
    return a.last != b.last ? a.last > b.last : a.count > b.count;
  }
};

Key key_of(const PairVector& vector) {
  Key key;
  key.count = vector.count();
  for (std::size_t p = MAX_PARTITIONS; p-- > 0;) {
    if (vector[p]) {
      key.last = p;
      break;
    }
  }
  return key;
}

struct Classes {
  std::array<PairVector, MAX_CLASSES> vectors;
  std::array<std::size_t, PAIR_COUNT> of_pair{};
  std::size_t count = 0;
};

// Numbers the classes in order of first appearance along the pair index.
// Flags of partitions B and above stay clear, so whole vectors compare.
void find_classes(std::size_t B, const PartitionTable& table,
                  Classes& classes) {
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const std::size_t r = pair_index(i, j);
      if (j < i) {
        // The reverse pair came first and has the same vector.
        classes.of_pair[r] = classes.of_pair[pair_index(j, i)];
        continue;
      }
      PairVector vector;
      for (std::size_t p = 0; p < B; ++p)
        vector[p] = table[p][i] == table[p][j];
      std::size_t c = 0;
      while (c < classes.count && classes.vectors[c] != vector) ++c;
      if (c == classes.count) classes.vectors[classes.count++] = vector;
      classes.of_pair[r] = c;
    }
  }
}

// The output order: the classes in reverse order of discovery, put in key
// order by this exact exchange sort. It is not stable, and the option line
// depends on how it leaves classes with equal keys.
std::array<std::size_t, MAX_CLASSES> order_classes(const Classes& classes) {
  const std::size_t A = classes.count;
  std::array<Key, MAX_CLASSES> keys;
  for (std::size_t c = 0; c < A; ++c) keys[c] = key_of(classes.vectors[c]);
  std::array<std::size_t, MAX_CLASSES> order;
  for (std::size_t k = 0; k < A; ++k) order[k] = A - 1 - k;
  for (std::size_t x = 1; x < A; ++x) {
    for (std::size_t y = 0; y < x; ++y) {
      if (keys[order[y]] > keys[order[x]]) std::swap(order[x], order[y]);
    }
  }
  return order;
}

void write_sums(Writer& writer, const Classes& classes,
                const std::array<std::size_t, MAX_CLASSES>& order,
                const std::array<double, PAIR_COUNT>& table) {
  // Adding in increasing pair index gives each class the same sum, to the
  // bit, as summing the class on its own.
  std::array<double, MAX_CLASSES> sums{};
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    sums[classes.of_pair[r]] += table[r];
  }
  for (std::size_t k = 0; k < classes.count; ++k) {
    if (k != 0) writer.put(',');
    writer.write_fixed5(sums[order[k]]);
  }
}

}  // namespace

void condensate(std::size_t B, const PartitionTable& table,
                const std::array<double, PAIR_COUNT>& f_table,
                const std::array<double, PAIR_COUNT>& b_table,
                std::ostream& out) {
  if (B > MAX_PARTITIONS) throw std::out_of_range("condensate: B > 256");
  Classes classes;
  find_classes(B, table, classes);
  const auto order = order_classes(classes);
  const std::size_t A = classes.count;

  Writer writer(out);
  writer.write(" -A ");
  writer.write_int(static_cast<long long>(A));
  writer.write(" -B ");
  writer.write_int(static_cast<long long>(B));
  writer.write(" -M \\{");
  for (std::size_t p = 0; p < B; ++p) {
    if (p != 0) writer.put(',');
    writer.write("\\{");
    for (std::size_t k = 0; k < A; ++k) {
      if (k != 0) writer.put(',');
      writer.put(classes.vectors[order[k]][p] ? '1' : '0');
    }
    writer.write("\\}");
  }
  writer.write("\\} -f ");
  write_sums(writer, classes, order, f_table);
  writer.write(" -b ");
  write_sums(writer, classes, order, b_table);
  writer.put('\n');
  writer.flush();
}

}  // namespace raa
