#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <utility>

#include <raa/condense/condense.hpp>
#include <raa/io/error.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <raa/io/writer.hpp>

namespace raa {
namespace {

constexpr std::size_t WORDS = MAX_PARTITIONS / 64;

// The flags of one pair, as of a class. Left uninitialized by default, so
// that a table of them costs nothing until used.
using PairVector = ClassFlags;
static_assert(WORDS == std::tuple_size_v<decltype(ClassFlags::words)>);

// Each letter's label in every partition, one byte each, so that eight
// partitions are compared at once. Labels are only compared within a row, so
// a row whose labels do not fit a byte is first renumbered 0, 1, ...
struct Columns {
  std::array<std::array<std::uint8_t, MAX_PARTITIONS>, AA_COUNT> labels;
};

void fill_columns(std::size_t B, const PartitionTable& table,
                  Columns& columns) {
  for (std::size_t p = 0; p < B; ++p) {
    PartitionRow row = table[p];
    std::uint32_t wide = 0;
    for (const std::int32_t label : row)
      wide |= static_cast<std::uint32_t>(label);
    if (wide > 0xFF) normalize(row);
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      columns.labels[k][p] = static_cast<std::uint8_t>(row[k]);
    }
  }
  // Up to the next multiple of eight, every letter shares label 0; those
  // flags are cleared again.
  for (std::size_t p = B; p % 8 != 0; ++p) {
    for (auto& column : columns.labels) column[p] = 0;
  }
}

// Bit u set when byte u of a equals byte u of b.
std::uint64_t equal_bytes(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7F;
  const std::uint64_t x = a ^ b;
  // High bit of each byte set when the byte of x is not zero.
  const std::uint64_t nonzero = (x | ((x & low7) + low7)) & ~low7;
  const std::uint64_t zero = (nonzero ^ ~low7) >> 7;
  // Gathers bit 0 of each byte into the top byte.
  return (zero * 0x0102040810204080) >> 56;
}

PairVector pair_vector(std::size_t B, const Columns& columns, std::size_t i,
                       std::size_t j) {
  PairVector vector{};
  const std::uint8_t* a = columns.labels[i].data();
  const std::uint8_t* b = columns.labels[j].data();
  std::size_t p = 0;
#if defined(__SSE2__)
  // Sixteen partitions at a time.
  for (; p + 16 <= B; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + p));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + p));
    const auto bits =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
    vector.words[p / 64] |= std::uint64_t{bits} << (p % 64);
  }
#endif
  for (; p < B; p += 8) {
    std::uint64_t x;
    std::uint64_t y;
    std::memcpy(&x, a + p, 8);
    std::memcpy(&y, b + p, 8);
    if constexpr (std::endian::native == std::endian::big) {
      x = __builtin_bswap64(x);
      y = __builtin_bswap64(y);
    }
    vector.words[p / 64] |= equal_bytes(x, y) << (p % 64);
  }
  if (B % 64 != 0) vector.words[B / 64] &= (std::uint64_t{1} << (B % 64)) - 1;
  return vector;
}

// The classes in order of discovery.
struct Classes {
  std::array<PairVector, MAX_CLASSES> vectors;
  std::array<std::uint8_t, PAIR_COUNT> of_pair;
  std::size_t count = 0;
};

// Classes by vector, open addressing; slot values are class + 1.
class ClassIndex {
 public:
  std::size_t find_or_add(const PairVector& vector, Classes& classes) {
    std::uint64_t hash = 0;
    for (const std::uint64_t word : vector.words) {
      hash = (hash ^ word) * 0x9E3779B97F4A7C15;
    }
    for (std::size_t slot = hash >> (64 - SLOT_BITS);;
         slot = (slot + 1) % slots_.size()) {
      if (slots_[slot] == 0) {
        classes.vectors[classes.count] = vector;
        slots_[slot] = static_cast<std::uint8_t>(++classes.count);
        return classes.count - 1;
      }
      const std::size_t c = slots_[slot] - 1u;
      if (classes.vectors[c] == vector) return c;
    }
  }

 private:
  static constexpr int SLOT_BITS = 10;
  std::array<std::uint8_t, std::size_t{1} << SLOT_BITS> slots_{};
};

static_assert(MAX_CLASSES < 255);

// Numbers the classes in order of first appearance along the pair index.
void find_classes(std::size_t B, const PartitionTable& table,
                  Classes& classes) {
  Columns columns;
  fill_columns(B, table, columns);
  ClassIndex index;
  PairVector all_ones{};
  for (std::size_t p = 0; p < B; ++p)
    all_ones.words[p / 64] |= std::uint64_t{1} << (p % 64);
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const std::size_t r = pair_index(i, j);
      if (j < i) {
        // The reverse pair came first and has the same vector.
        classes.of_pair[r] = classes.of_pair[pair_index(j, i)];
        continue;
      }
      const PairVector vector =
          i == j ? all_ones : pair_vector(B, columns, i, j);
      classes.of_pair[r] =
          static_cast<std::uint8_t>(index.find_or_add(vector, classes));
    }
  }
}

// The output order: the classes in reverse order of discovery, put in key
// order by this exact exchange sort. It is not stable, and the option line
// depends on how it leaves classes with equal keys. A class's key is the
// last partition whose flag is set, then the number of flags set; keys are
// computed once, and each entry carries its class in the low byte.
std::array<std::uint8_t, MAX_CLASSES> order_classes(const Classes& classes) {
  const std::size_t A = classes.count;
  std::array<std::uint32_t, MAX_CLASSES> entries;
  for (std::size_t k = 0; k < A; ++k) {
    const std::size_t c = A - 1 - k;
    std::uint32_t last = 0;
    std::uint32_t count = 0;
    for (std::size_t w = 0; w < WORDS; ++w) {
      const std::uint64_t word = classes.vectors[c].words[w];
      count += static_cast<std::uint32_t>(std::popcount(word));
      if (word != 0) {
        last = static_cast<std::uint32_t>(
            64 * w + 63 - static_cast<std::size_t>(std::countl_zero(word)));
      }
    }
    entries[k] = last << 17 | count << 8 | static_cast<std::uint32_t>(c);
  }
  // Entries 0 to x-1 are in key order before each pass, so those up to the
  // first one whose key is greater than the key of entry x stay in place; a
  // key is greater exactly when the entry exceeds the other with its class
  // byte set to all ones.
  for (std::size_t x = 1; x < A; ++x) {
    std::uint32_t carried = entries[x];
    const auto first = std::partition_point(
        entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(x),
        [carried](std::uint32_t here) { return here <= (carried | 0xFF); });
    for (auto y = first; y != entries.begin() + static_cast<std::ptrdiff_t>(x);
         ++y) {
      const std::uint32_t here = *y;
      const bool greater = here > (carried | 0xFF);
      *y = greater ? carried : here;
      carried = greater ? here : carried;
    }
    entries[x] = carried;
  }
  std::array<std::uint8_t, MAX_CLASSES> order;
  for (std::size_t k = 0; k < A; ++k) {
    order[k] = static_cast<std::uint8_t>(entries[k]);
  }
  return order;
}

// "d,d,d,d,d,d,d,d," for the eight bits of a byte, lowest bit first.
constexpr auto FLAG_TEXT = [] {
  std::array<std::array<char, 16>, 256> text{};
  for (std::size_t byte = 0; byte < 256; ++byte) {
    for (std::size_t t = 0; t < 8; ++t) {
      text[byte][2 * t] = (byte >> t & 1) != 0 ? '1' : '0';
      text[byte][2 * t + 1] = ',';
    }
  }
  return text;
}();

// Bit 8r + c of x goes to bit 8c + r.
std::uint64_t transpose8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AA;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCC;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0;
  x ^= t ^ (t << 28);
  return x;
}

// The matrix rows "\{f,f,...,f\}," one per partition, the flags of the
// classes in output order. Eight classes by eight partitions at a time: their
// flags are turned so that each partition's eight flags form one byte, which
// becomes sixteen characters at once.
void write_matrix(Writer& writer, const PairClasses& classes) {
  const std::size_t B = classes.partitions;
  const std::size_t A = classes.count;
  const std::size_t stride = 2 * A + 4;
  // Room for all rows of eight-partition groups, and for the flags of the
  // last eight-class group running past a row's end.
  static constexpr std::size_t SIZE =
      (MAX_PARTITIONS + 8) * (2 * MAX_CLASSES + 4) + 16;
  std::array<char, SIZE> text;
  // flags[h][k]: the flags of partitions 8h to 8h+7 in the class k-th in
  // output order, so that eight classes side by side are one load.
  const std::size_t groups = (A + 7) / 8;
  std::array<std::array<std::uint8_t, MAX_CLASSES + 7>, MAX_PARTITIONS / 8>
      flags;
  for (std::size_t h = 0; 8 * h < B; ++h) {
    for (std::size_t k = 0; k < A; ++k) {
      const std::uint64_t word = classes.flags[k].words[h / 8];
      flags[h][k] = static_cast<std::uint8_t>(word >> (8 * (h % 8)));
    }
    for (std::size_t k = A; k < 8 * groups; ++k) flags[h][k] = 0;
  }
  // The sixteen characters of the last class group can run into the start
  // of the next row: groups go last to first, rows in order, and the braces
  // come last.
  for (std::size_t group = groups; group-- > 0;) {
    const std::size_t g = 8 * group;
    for (std::size_t h = 0; 8 * h < B; ++h) {
      std::uint64_t block;
      std::memcpy(&block, flags[h].data() + g, 8);
      if constexpr (std::endian::native == std::endian::big) {
        block = __builtin_bswap64(block);
      }
      block = transpose8(block);
      for (std::size_t u = 0; u < 8; ++u) {
        const auto byte = static_cast<std::uint8_t>(block >> (8 * u));
        std::memcpy(text.data() + (8 * h + u) * stride + 2 + 2 * g,
                    FLAG_TEXT[byte].data(), 16);
      }
    }
  }
  for (std::size_t p = 0; p < B; ++p) {
    char* row = text.data() + p * stride;
    std::memcpy(row, "\\{", 2);
    std::memcpy(row + 2 * A + 1, "\\},", 3);
  }
  // The last row has no comma after it.
  if (B != 0) writer.write({text.data(), B * stride - 1});
}

void write_sums(Writer& writer, const PairClasses& classes,
                const std::array<double, PAIR_COUNT>& table) {
  const std::array<double, MAX_CLASSES> sums = class_sums(classes, table);
  for (std::size_t k = 0; k < classes.count; ++k) {
    if (k != 0) writer.put(',');
    writer.write_fixed5(sums[k]);
  }
}

}  // namespace

PairClasses pair_classes(std::size_t B, const PartitionTable& table) {
  if (B > MAX_PARTITIONS) throw ArgumentError("pair_classes: B > 256");
  Classes found;
  find_classes(B, table, found);
  const auto order = order_classes(found);

  // Renumbered in output order.
  PairClasses classes;
  classes.partitions = B;
  classes.count = found.count;
  std::array<std::uint8_t, MAX_CLASSES> rank;
  for (std::size_t k = 0; k < found.count; ++k) {
    rank[order[k]] = static_cast<std::uint8_t>(k);
    classes.flags[k] = found.vectors[order[k]];
  }
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    classes.of_pair[r] = rank[found.of_pair[r]];
  }
  return classes;
}

std::array<double, MAX_CLASSES> class_sums(
    const PairClasses& classes, const std::array<double, PAIR_COUNT>& table) {
  // Adding in increasing pair index gives each class the same sum, to the
  // bit, as summing the class on its own.
  std::array<double, MAX_CLASSES> sums{};
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    sums[classes.of_pair[r]] += table[r];
  }
  return sums;
}

std::array<std::size_t, MAX_CLASSES> class_sizes(const PairClasses& classes) {
  std::array<std::size_t, MAX_CLASSES> sizes{};
  for (const std::uint8_t k : classes.of_pair) ++sizes[k];
  return sizes;
}

void write_option_line(const PairClasses& classes,
                       const std::array<double, PAIR_COUNT>& f_table,
                       const std::array<double, PAIR_COUNT>& b_table,
                       std::ostream& out) {
  Writer writer(out);
  writer.write(" -A ");
  writer.write_int(static_cast<long long>(classes.count));
  writer.write(" -B ");
  writer.write_int(static_cast<long long>(classes.partitions));
  writer.write(" -M \\{");
  write_matrix(writer, classes);
  writer.write("\\} -f ");
  write_sums(writer, classes, f_table);
  writer.write(" -b ");
  write_sums(writer, classes, b_table);
  writer.put('\n');
  writer.flush();
}

void condensate(std::size_t B, const PartitionTable& table,
                const std::array<double, PAIR_COUNT>& f_table,
                const std::array<double, PAIR_COUNT>& b_table,
                std::ostream& out) {
  if (B > MAX_PARTITIONS) throw ArgumentError("condensate: B > 256");
  write_option_line(pair_classes(B, table), f_table, b_table, out);
}

}  // namespace raa
