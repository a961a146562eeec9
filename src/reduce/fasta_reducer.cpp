// The FASTA reducer, block by block, in place.
//
// Stages, for each block:
//   1. Before the first header (leading_blank_lines): byte by byte, counting
//      lines, as only blank lines may come there and an error names its line.
//   2. Header line: memchr to its newline; nothing in it is touched. A header
//      that runs past the block goes on in the next one (in_header_).
//   3. Sequence text: map_to_next_mark maps every byte up to the next '>'
//      (or the block's end) through the table. That '>' begins a header only
//      when it starts a line (the byte before it is a newline, or it is the
//      block's first byte and the last block ended with one); otherwise it is
//      a byte of sequence like any other, and mapping goes on after it.
//
// Why it is exact: the map sends '\n', '\r' and '>' to themselves, and every
// byte outside a header is mapped, so mapping a whole run of sequence text
// at once, line breaks and all, gives the bytes that mapping each sequence
// line alone gives. A header starts only at a '>' that starts a line, and
// every '>' is a stop of stage 3, so none is missed; the header runs to its
// newline, which stage 2 finds. The vector kernel computes the table's
// value for every byte (see map_avx2), and stops at the first '>' as the
// portable one does.
#include <cstring>
#include <memory>
#include <vector>

#include <raa/data/cpu.hpp>
#include <raa/io/file_input.hpp>
#include <raa/reduce/fasta_reducer.hpp>

#ifdef RAA_X86_AVX2
#include <immintrin.h>

#include "reduce/fasta_reducer_detail.hpp"
#endif

namespace raa {

FastaError::FastaError(std::string_view name, std::size_t line)
    : Error("" + std::string(name) + ":" + std::to_string(line) +
            ": the FASTA text must begin with a header line (one that starts "
            "with '>')"),
      line_(line) {}

namespace detail {

namespace {

constexpr char HEADER_MARK = '>';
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

}  // namespace detail

FastaReducer::FastaReducer(const ByteMap& map, std::string name, Kernel kernel)
    : tables_(detail::reduce_tables(map)),
      name_(std::move(name)),
      kernel_(kernel) {}

char* FastaReducer::leading_blank_lines(char* p, char* end) {
  for (; p < end; ++p) {
    const char c = *p;
    if (c == '>' && line_start_) {
      started_ = true;
      return p;
    }
    if (c == '\n') {
      ++line_;
      line_start_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      line_start_ = false;
    } else {
      throw FastaError(name_, line_);
    }
  }
  return p;
}

void FastaReducer::reduce(char* data, std::size_t size) {
  char* p = data;
  char* const end = data + size;
  if (!started_) p = leading_blank_lines(p, end);
  while (p < end) {
    if (in_header_) {
      auto* newline = static_cast<char*>(
          std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (newline == nullptr) {
        line_start_ = false;
        return;
      }
      p = newline + 1;
      in_header_ = false;
      line_start_ = true;
    } else if (line_start_ && *p == '>') {
      in_header_ = true;
      line_start_ = false;
      ++p;
    } else {
      char* const mark = detail::map_to_next_mark(p, end, tables_, kernel_);
      if (mark == end) {
        line_start_ = end[-1] == '\n';
        return;
      }
      // A '>' at p itself starts no line here: line_start_ would have
      // taken it above.
      if (mark > p && mark[-1] == '\n') {
        line_start_ = true;
        p = mark;
      } else {
        line_start_ = false;
        p = mark + 1;
      }
    }
  }
}

bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out) {
  FastaReducer reducer(map, input.name());
  const auto block = std::make_unique<char[]>(FASTA_BLOCK_SIZE);
  std::istream& in = input.stream();
  while (in) {
    // Large reads go straight from the file, or zlib, into the block.
    in.read(block.get(), static_cast<std::streamsize>(FASTA_BLOCK_SIZE));
    const std::streamsize got = in.gcount();
    if (got == 0) break;
    reducer.reduce(block.get(), static_cast<std::size_t>(got));
    out.write(block.get(), got);
    if (!out.good()) throw WriteError();
  }
  return reducer.inside_line();
}

}  // namespace raa
