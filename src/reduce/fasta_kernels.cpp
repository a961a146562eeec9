// The FASTA reducer's kernels: the table applied to every byte up to the
// next '>', and with AVX2 the reducer's stages 2 and 3 in one loop.
//
// Why the vector loops are exact: the table sends every byte that is not a
// letter to itself and a letter to itself plus its delta, the same for
// both cases, so one delta lookup a byte (see map_avx2) gives the table's
// byte for all 256 values; both loops stop at the first '>' as the
// portable one does, and reduce_avx2 takes a '>' for a header only where
// the byte before it is a newline, as reduce_text does.
#include "reduce/fasta_kernels.hpp"

#include <cstring>

#ifdef RAA_X86_AVX2
#include <immintrin.h>
#endif

namespace raa::detail {
namespace {

constexpr unsigned char CASE_BIT = 0x20;

// Maps with the table, after memchr has found the stop.
char* map_portable(char* p, char* end, const ReduceTables& tables) {
  auto* stop = static_cast<char*>(
      std::memchr(p, HEADER_MARK, static_cast<std::size_t>(end - p)));
  if (stop == nullptr) stop = end;
  for (; p < stop; ++p) {
    *p = static_cast<char>(tables.bytes[static_cast<unsigned char>(*p)]);
  }
  return stop;
}

#ifdef RAA_X86_AVX2
constexpr int VECTOR = 32;  // bytes in an AVX2 register
// pshufb looks up the low four bits of each index byte, or gives 0 where the
// index has its top bit set. Adding this with unsigned saturation to an
// index 0..15 keeps its low bits and clears the top one; it sets the top bit
// of every index 16..255.
constexpr char LOOKUP_BIAS = 0x70;

// For each byte c: u = c without its case bit, i = u - 'A', which is 0..25
// exactly for the letters of either case (bytes above 127 and the signs
// around the letters give 26 and more, with wrapping). The delta of slot i
// comes from the low table for i < 16 and the high table for 16 <= i < 32,
// each lookup giving 0 outside its own range; their OR is the delta, 0 for
// all but letters, and c + delta is the table's byte for c, as the delta of
// a letter is the same for both cases. A '>' in the register stops the loop:
// only the bytes before it are stored mapped.
__attribute__((target("avx2"))) char* map_avx2(char* p, char* end,
                                               const ReduceTables& tables) {
  const auto* deltas = reinterpret_cast<const __m128i*>(tables.deltas.data());
  const __m256i low = _mm256_broadcastsi128_si256(_mm_loadu_si128(deltas));
  const __m256i high = _mm256_broadcastsi128_si256(_mm_loadu_si128(deltas + 1));
  const __m256i case_bit = _mm256_set1_epi8(static_cast<char>(CASE_BIT));
  const __m256i first = _mm256_set1_epi8('A');
  const __m256i first_high = _mm256_set1_epi8('A' + 16);
  const __m256i bias = _mm256_set1_epi8(LOOKUP_BIAS);
  const __m256i mark = _mm256_set1_epi8(HEADER_MARK);
  const __m256i lanes = _mm256_setr_epi8(
      0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31);
  for (; end - p >= VECTOR; p += VECTOR) {
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i upper = _mm256_andnot_si256(case_bit, c);
    const __m256i from_low = _mm256_shuffle_epi8(
        low, _mm256_adds_epu8(_mm256_sub_epi8(upper, first), bias));
    const __m256i from_high = _mm256_shuffle_epi8(
        high, _mm256_adds_epu8(_mm256_sub_epi8(upper, first_high), bias));
    __m256i delta = _mm256_or_si256(from_low, from_high);
    const auto marks =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(c, mark)));
    if (marks != 0) {
      const int at = __builtin_ctz(marks);
      const __m256i before =
          _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(at)), lanes);
      delta = _mm256_and_si256(delta, before);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                          _mm256_add_epi8(c, delta));
      return p + at;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                        _mm256_add_epi8(c, delta));
  }
  return map_portable(p, end, tables);
}

#define RAA_AVX2 __attribute__((target("avx2"), always_inline)) inline

// The registers of the vector loops: the delta tables and the bytes they
// compare with.
struct Avx2Registers {
  __m256i low, high, case_bit, first, first_high, bias, mark, newline, lanes;
};

RAA_AVX2 Avx2Registers avx2_registers(const ReduceTables& tables) {
  const auto* deltas = reinterpret_cast<const __m128i*>(tables.deltas.data());
  return {
      _mm256_broadcastsi128_si256(_mm_loadu_si128(deltas)),
      _mm256_broadcastsi128_si256(_mm_loadu_si128(deltas + 1)),
      _mm256_set1_epi8(static_cast<char>(CASE_BIT)),
      _mm256_set1_epi8('A'),
      _mm256_set1_epi8('A' + 16),
      _mm256_set1_epi8(LOOKUP_BIAS),
      _mm256_set1_epi8(HEADER_MARK),
      _mm256_set1_epi8('\n'),
      _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                       17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                       31),
  };
}

RAA_AVX2 __m256i load(const char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

RAA_AVX2 void store(char* at, __m256i v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

// The bytes of c as the table makes them (see map_avx2).
RAA_AVX2 __m256i mapped(const Avx2Registers& r, __m256i c) {
  const __m256i upper = _mm256_andnot_si256(r.case_bit, c);
  const __m256i delta = _mm256_or_si256(
      _mm256_shuffle_epi8(
          r.low, _mm256_adds_epu8(_mm256_sub_epi8(upper, r.first), r.bias)),
      _mm256_shuffle_epi8(
          r.high,
          _mm256_adds_epu8(_mm256_sub_epi8(upper, r.first_high), r.bias)));
  return _mm256_add_epi8(c, delta);
}

// The bytes of c before lane `at` mapped, the others as they are.
RAA_AVX2 __m256i mapped_before(const Avx2Registers& r, __m256i c, int at) {
  const __m256i before =
      _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(at)), r.lanes);
  return _mm256_blendv_epi8(c, mapped(r, c), before);
}

// Bit i for lane i of c equal to the byte of `of`.
RAA_AVX2 std::uint32_t lanes_equal(__m256i c, __m256i of) {
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(c, of)));
}

// Stages 2 and 3 in one loop over whole registers, the tables kept in them
// from one record to the next: the text from p on, in the state given,
// until fewer than VECTOR bytes are left; returns where it stopped, with
// the state there. It maps as map_avx2 does, two registers a step; a '>'
// begins a header only where the byte before it is a newline (p itself
// begins none: the caller has seen to that), and any other '>' maps to
// itself, so its register is stored whole. A header's newline is sought a
// register at a time too.
__attribute__((target("avx2"))) char* reduce_avx2(char* p, char* const end,
                                                  const ReduceTables& tables,
                                                  bool& line_start,
                                                  bool& in_header) {
  const Avx2Registers r = avx2_registers(tables);
  while (end - p >= VECTOR) {
    if (in_header) {
      for (; end - p >= VECTOR; p += VECTOR) {
        const std::uint32_t ends = lanes_equal(load(p), r.newline);
        if (ends != 0) {
          p += __builtin_ctz(ends) + 1;
          in_header = false;
          break;
        }
      }
      line_start = !in_header;
      continue;
    }
    if (line_start && *p == HEADER_MARK) {
      in_header = true;
      line_start = false;
      ++p;
      continue;
    }
    char* const start = p;
    // The first '>' of `marks` (bit i for p[i]) that starts a line, or -1.
    const auto header_at = [&](std::uint64_t marks) {
      for (; marks != 0; marks &= marks - 1) {
        const int at = __builtin_ctzll(marks);
        if (p + at > start && p[at - 1] == '\n') return at;
      }
      return -1;
    };
    int at = -1;
    for (; end - p >= 2 * VECTOR; p += 2 * VECTOR) {
      const __m256i c0 = load(p);
      const __m256i c1 = load(p + VECTOR);
      const std::uint64_t marks =
          lanes_equal(c0, r.mark) | std::uint64_t{lanes_equal(c1, r.mark)}
                                        << VECTOR;
      if (marks != 0 && (at = header_at(marks)) >= 0) break;
      store(p, mapped(r, c0));
      store(p + VECTOR, mapped(r, c1));
    }
    if (at < 0 && end - p >= VECTOR) {
      const __m256i c = load(p);
      at = header_at(lanes_equal(c, r.mark));
      if (at < 0) {
        store(p, mapped(r, c));
        p += VECTOR;
      }
    }
    if (at >= 0) {
      // The register of the '>' keeps it and what follows as they are.
      if (at >= VECTOR) {
        store(p, mapped(r, load(p)));
        p += VECTOR;
        at -= VECTOR;
      }
      store(p, mapped_before(r, load(p), at));
      p += at + 1;
      in_header = true;
    }
    line_start = !in_header && p[-1] == '\n';
    if (at < 0) break;
  }
  return p;
}
#endif

using MapLoop = char* (*)(char*, char*, const ReduceTables&);

// The CPU is asked once.
MapLoop automatic_loop() {
#ifdef RAA_X86_AVX2
  return detail::has_avx2() ? map_avx2 : map_portable;
#else
  return map_portable;
#endif
}

}  // namespace

ReduceTables reduce_tables(const ByteMap& map) {
  ReduceTables tables{map, {}};
  for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
    tables.deltas[i] = static_cast<std::int8_t>(map['A' + i] - ('A' + i));
  }
  return tables;
}

char* map_to_next_mark(char* p, char* end, const ReduceTables& tables,
                       Kernel kernel) {
  return kernel == Kernel::portable ? map_portable(p, end, tables)
                                    : automatic_loop()(p, end, tables);
}

bool vector_kernel_available() { return automatic_loop() != map_portable; }

char* reduce_vectors(char* p, char* end, const ReduceTables& tables,
                     Kernel kernel, bool& line_start, bool& in_header) {
#ifdef RAA_X86_AVX2
  if (kernel == Kernel::automatic && vector_kernel_available()) {
    return reduce_avx2(p, end, tables, line_start, in_header);
  }
#endif
  (void)tables;
  (void)kernel;
  (void)line_start;
  (void)in_header;
  return p;
}

}  // namespace raa::detail
