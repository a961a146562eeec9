#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <raa/partitions/evaluation.hpp>

#if defined(__x86_64__) || defined(__SSE2__)
#include <immintrin.h>
#endif

#include <raa/data/bits.hpp>
#include <raa/io/error.hpp>

#include "base/cpu.hpp"
#include "partitions/evaluation_detail.hpp"

namespace raa {

bool detail::equals_portable(const PartitionRow& p, const PartitionRow& q) {
  // Rows that group differently mostly differ already in which letters share
  // A's subset: a test without branches that lets most of them go at once.
  std::uint32_t with_a = 0;
  for (std::size_t k = 1; k < AA_COUNT; ++k) {
    with_a |= static_cast<std::uint32_t>((p[k] == p[0]) != (q[k] == q[0]));
  }
  if (with_a != 0) return false;
  std::uint32_t any = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    any |= static_cast<std::uint32_t>(p[k]) | static_cast<std::uint32_t>(q[k]);
  }
  if (any < 64) {
    // Both rows group alike when the letters of each label of p carry one
    // label in q, and both rows have as many labels. The table keeps the
    // last q label seen for each p label; every letter must find its own.
    std::array<std::uint8_t, 64> q_of_p;
    std::uint64_t p_used = 0;
    std::uint64_t q_used = 0;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      q_of_p[static_cast<std::size_t>(p[k])] = static_cast<std::uint8_t>(q[k]);
      p_used |= std::uint64_t{1} << p[k];
      q_used |= std::uint64_t{1} << q[k];
    }
    std::uint32_t differ = 0;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      differ |= q_of_p[static_cast<std::size_t>(p[k])] ^
                static_cast<std::uint32_t>(q[k]);
    }
    return differ == 0 && std::popcount(p_used) == std::popcount(q_used);
  }
  PartitionRow a = p;
  PartitionRow b = q;
  normalize(a);
  normalize(b);
  return a == b;
}

namespace {

#ifdef RAA_X86_AVX2

// Flags the letters i whose sameness with letter i + D (cyclically) differs
// between the rows. x holds a row's 20 labels as bytes, one lane half with
// letters 0-15 and the other with 16-19 and 0-11; y holds the 16 letters
// after each half, so that aligning y after x turns the row by D letters.
template <int D>
__attribute__((target("avx2"), always_inline)) inline __m256i turned_differ(
    __m256i px, __m256i py, __m256i qx, __m256i qy) {
  return _mm256_xor_si256(_mm256_cmpeq_epi8(px, _mm256_alignr_epi8(py, px, D)),
                          _mm256_cmpeq_epi8(qx, _mm256_alignr_epi8(qy, qx, D)));
}

template <int... D>
__attribute__((target("avx2"), always_inline)) inline __m256i all_differ(
    __m256i px, __m256i py, __m256i qx, __m256i qy,
    std::integer_sequence<int, D...>) {
  return (turned_differ<D + 1>(px, py, qx, qy) | ...);
}

// A row's labels as bytes, in groups of four letters: 0-3, 8-11, 16-19, -,
// 4-7, 12-15, -, -.
__attribute__((target("avx2"), always_inline)) inline __m256i label_bytes(
    __m256i a, __m256i b, __m128i c) {
  const __m256i zero = _mm256_setzero_si256();
  return _mm256_packus_epi16(
      _mm256_packs_epi32(a, b),
      _mm256_packs_epi32(_mm256_inserti128_si256(zero, c, 0), zero));
}

// 1 or 0 when both rows have labels from 0 to 255, else -1. Turning a row by
// 1 to 10 letters brings every pair of letters side by side once, so the 190
// comparisons become ten steps of 32 byte lanes.
__attribute__((target("avx2"))) int equals_avx2(const PartitionRow& p,
                                                const PartitionRow& q) {
  const auto* pv = reinterpret_cast<const __m256i*>(p.data());
  const auto* qv = reinterpret_cast<const __m256i*>(q.data());
  const __m256i pa = _mm256_loadu_si256(pv), pb = _mm256_loadu_si256(pv + 1);
  const __m256i qa = _mm256_loadu_si256(qv), qb = _mm256_loadu_si256(qv + 1);
  const __m128i pc =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.data() + 16));
  const __m128i qc =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(q.data() + 16));
  const __m256i wide =
      _mm256_or_si256(_mm256_or_si256(pa, pb), _mm256_or_si256(qa, qb));
  const __m128i any = _mm_or_si128(
      _mm_or_si128(pc, qc), _mm_or_si128(_mm256_castsi256_si128(wide),
                                         _mm256_extracti128_si256(wide, 1)));
  if (!_mm_testz_si128(any, _mm_set1_epi32(~0xFF))) return -1;
  const __m256i pbytes = label_bytes(pa, pb, pc);
  const __m256i qbytes = label_bytes(qa, qb, qc);
  const __m256i x_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 0, 4, 1);
  const __m256i y_order = _mm256_setr_epi32(2, 0, 4, 1, 5, 2, 0, 4);
  const __m256i differ =
      all_differ(_mm256_permutevar8x32_epi32(pbytes, x_order),
                 _mm256_permutevar8x32_epi32(pbytes, y_order),
                 _mm256_permutevar8x32_epi32(qbytes, x_order),
                 _mm256_permutevar8x32_epi32(qbytes, y_order),
                 std::make_integer_sequence<int, 10>{});
  return (static_cast<std::uint32_t>(_mm256_movemask_epi8(differ)) & 0xFFFFF) ==
         0;
}
#endif

}  // namespace

bool equals(const PartitionRow& p, const PartitionRow& q) {
#ifdef RAA_X86_AVX2
  if (detail::has_avx2()) {
    const int same = equals_avx2(p, q);
    if (same >= 0) return same == 1;
  }
#endif
  return detail::equals_portable(p, q);
}

std::int32_t max_partition(const PartitionRow& row) {
  return std::max(0, *std::max_element(row.begin(), row.end()));
}

SubsetMatrix subset_matching_matrix(const PartitionRow& row) {
  SubsetMatrix matrix;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) matrix[i][j] = row[i] == row[j];
  }
  return matrix;
}

void display_subset_matching_matrix(const PartitionRow& row,
                                    std::ostream& out) {
  const SubsetMatrix matrix = subset_matching_matrix(row);
  // The braces, 400 flags, 399 commas and 20 newlines.
  std::array<char, 2 + PAIR_COUNT + (PAIR_COUNT - 1) + AA_COUNT> text;
  std::size_t size = 0;
  text[size++] = '{';
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      text[size++] = matrix[i][j] ? '1' : '0';
      if (i + 1 < AA_COUNT || j + 1 < AA_COUNT) text[size++] = ',';
    }
    text[size++] = '\n';
  }
  text[size++] = '}';
  out.write(text.data(), static_cast<std::streamsize>(size));
  if (!out.good()) throw WriteError();
}

namespace {

// What one subset adds to the score: f ln(f / b) when both sums are
// positive, with f and b added over its pairs, j outer and k inner.
struct SubsetTerm {
  bool adds = false;
  double value = 0.0;
};

SubsetTerm subset_term(std::uint32_t letters,
                       const std::array<double, PAIR_COUNT>& f_table,
                       const std::array<double, PAIR_COUNT>& b_table) {
  std::array<std::size_t, AA_COUNT> members;
  std::size_t size = 0;
  for (const std::size_t letter : each_bit(letters)) members[size++] = letter;
  double f_sum = 0.0;
  double b_sum = 0.0;
  for (std::size_t j = 0; j < size; ++j) {
    const std::size_t base = members[j] * AA_COUNT;
    for (std::size_t k = 0; k < size; ++k) {
      f_sum += f_table[base + members[k]];
      b_sum += b_table[base + members[k]];
    }
  }
  SubsetTerm term{f_sum > 0 && b_sum > 0, 0.0};
  if (term.adds) term.value = f_sum * std::log(f_sum / b_sum);
  return term;
}

// The letters that carry `label`, bit k for AA[k]. Compared in registers:
// gathering letters through a table indexed by label costs more.
std::uint32_t letters_of(const PartitionRow& row, std::int32_t label) {
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi32(label);
  std::uint32_t letters = 0;
  for (std::size_t k = 0; k < AA_COUNT; k += 4) {
    const __m128i four =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.data() + k));
    const auto same = static_cast<std::uint32_t>(
        _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(four, wanted))));
    letters |= same << k;
  }
  return letters;
#else
  std::uint32_t letters = 0;
  for (std::size_t k = 0; k < AA_COUNT; ++k) {
    letters |= static_cast<std::uint32_t>(row[k] == label) << k;
  }
  return letters;
#endif
}

// The letters of each label that occurs, as bits in AA order, the labels in
// increasing order; letters with labels below 0 are left out. Returns the
// number of labels.
std::size_t subsets_of(const PartitionRow& row,
                       std::array<std::uint32_t, AA_COUNT>& subsets) {
  subsets.fill(0);
  std::size_t count = 0;
  std::uint32_t any = 0;
  for (const std::int32_t label : row) any |= static_cast<std::uint32_t>(label);
  if (any < 32) {
    std::uint32_t used = 0;
    for (const std::int32_t label : row) used |= std::uint32_t{1} << label;
    for (const std::size_t label : each_bit(used)) {
      subsets[count++] = letters_of(row, static_cast<std::int32_t>(label));
    }
  } else {
    PartitionRow labels = row;
    std::sort(labels.begin(), labels.end());
    const auto end = std::unique(labels.begin(), labels.end());
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      if (row[k] < 0) continue;
      const auto rank = static_cast<std::size_t>(
          std::lower_bound(labels.begin(), end, row[k]) - labels.begin());
      subsets[rank] |= std::uint32_t{1} << k;
    }
    count = static_cast<std::size_t>(end - labels.begin());
  }
  return count;
}

}  // namespace

double eval_partition(const PartitionRow& row,
                      const std::array<double, PAIR_COUNT>& f_table,
                      const std::array<double, PAIR_COUNT>& b_table) {
  // A label no letter carries adds nothing, so the sum is the same, to the
  // bit, as walking every label from 0 to the largest, and the cost does not
  // depend on label size.
  std::array<std::uint32_t, AA_COUNT> subsets;
  const std::size_t count = subsets_of(row, subsets);
  double sum = 0.0;
  for (std::size_t s = 0; s < count; ++s) {
    if (subsets[s] == 0) continue;
    const SubsetTerm term = subset_term(subsets[s], f_table, b_table);
    if (term.adds) sum += term.value;
  }
  return sum;
}

double information(const PartitionRow& row,
                   const std::array<double, PAIR_COUNT>& f_table,
                   const std::array<double, PAIR_COUNT>& b_table) {
  std::array<std::uint32_t, AA_COUNT> subsets;
  const std::size_t count = subsets_of(row, subsets);
  constexpr std::size_t NO_SUBSET = AA_COUNT;
  std::array<std::size_t, AA_COUNT> subset_of;
  subset_of.fill(NO_SUBSET);
  for (std::size_t s = 0; s < count; ++s) {
    for (const std::size_t letter : each_bit(subsets[s])) subset_of[letter] = s;
  }
  // Cell (g, h) at pair_index(g, h); one pass in AA order adds each cell's
  // pairs j outer, k inner.
  std::array<double, PAIR_COUNT> f{};
  std::array<double, PAIR_COUNT> b{};
  for (std::size_t j = 0; j < AA_COUNT; ++j) {
    if (subset_of[j] == NO_SUBSET) continue;
    for (std::size_t k = 0; k < AA_COUNT; ++k) {
      if (subset_of[k] == NO_SUBSET) continue;
      const std::size_t cell = pair_index(subset_of[j], subset_of[k]);
      f[cell] += f_table[pair_index(j, k)];
      b[cell] += b_table[pair_index(j, k)];
    }
  }
  std::array<double, PAIR_COUNT> terms;
  std::size_t size = 0;
  for (std::size_t g = 0; g < count; ++g) {
    for (std::size_t h = 0; h < count; ++h) {
      const std::size_t cell = pair_index(g, h);
      if (f[cell] > 0 && b[cell] > 0) {
        terms[size++] = f[cell] * std::log(f[cell] / b[cell]);
      }
    }
  }
  // A total order even on values that are not numbers, which tables that
  // overflow can give.
  std::sort(terms.begin(), terms.begin() + static_cast<std::ptrdiff_t>(size),
            [](double x, double y) { return std::strong_order(x, y) < 0; });
  double sum = 0.0;
  for (std::size_t t = 0; t < size; ++t) sum += terms[t];
  return sum;
}

double eval_partition(const PartitionRow& row, const PairTables& tables) {
  return eval_partition(row, tables.f, tables.b);
}

double information(const PartitionRow& row, const PairTables& tables) {
  return information(row, tables.f, tables.b);
}

SeedProbabilities seed_probabilities(
    const PartitionRow& row, const std::array<double, PAIR_COUNT>& f_table,
    const std::array<double, PAIR_COUNT>& b_table) {
  SeedProbabilities sums;
  for (std::size_t x = 0; x < AA_COUNT; ++x) {
    for (std::size_t y = 0; y < AA_COUNT; ++y) {
      if (row[x] < 0 || row[x] != row[y]) continue;
      sums.match += f_table[pair_index(x, y)];
      sums.chance += b_table[pair_index(x, y)];
    }
  }
  return sums;
}

SeedProbabilities seed_probabilities(const PartitionRow& row,
                                     const PairTables& tables) {
  return seed_probabilities(row, tables.f, tables.b);
}

}  // namespace raa
