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
//   With the vector kernel, reduce_avx2 does stages 2 and 3 in one loop,
//   two registers a step, for all but the block's last 31 bytes, which the
//   loop of stages 2 and 3 above takes: a call and a memchr a record cost
//   as much as mapping its sequence did.
//
// reduce_fasta takes a plain file, after its first block, in up to four
// lanes (reduce_in_lanes): threads that each read every lanes-th MiB with the
// bytes before it, find from those the state the block begins in (the byte
// before it a newline, or the line that holds it a header), reduce it from
// there and write it in its turn. To /dev/null, cat's whole cost is the
// kernel's copy of the file; one thread adds the mapping to it, lanes
// overlap the two.
//
// Why it is exact: the map sends '\n', '\r' and '>' to themselves, and every
// byte outside a header is mapped, so mapping a whole run of sequence text
// at once, line breaks and all, gives the bytes that mapping each sequence
// line alone gives. A header starts only at a '>' that starts a line, and
// every '>' is a stop of stage 3, so none is missed; the header runs to its
// newline, which stage 2 finds. The vector kernel computes the table's
// value for every byte (see map_avx2), and stops at the first '>' as the
// portable one does. The state a block begins in depends on nothing but the
// bytes up to it, the last newline before it and the byte after that, so a
// lane that finds that newline among the 4 KiB it reads before its block
// finds what the blocks before would have left. Where the line is longer, the
// lane takes it for sequence and, when its turn comes, holds that to the
// state the block before it ended in, which is exact by the same argument
// one block back: a header reads the block again and reduces it from there.
// Each block is read at most twice, whatever the length of its line.
#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <raa/data/cpu.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/reduce/fasta_reducer.hpp>

#ifdef RAA_X86_AVX2
#include <immintrin.h>
#endif

#include "reduce/fasta_reducer_detail.hpp"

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

void detail::reduce_text(char* p, char* const end, const ReduceTables& tables,
                         Kernel kernel, bool& line_start, bool& in_header) {
  // The vector loop takes all but the last few bytes, the loop below the
  // rest.
  if (p < end)
    p = reduce_vectors(p, end, tables, kernel, line_start, in_header);
  while (p < end) {
    if (in_header) {
      auto* newline = static_cast<char*>(
          std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (newline == nullptr) {
        line_start = false;
        return;
      }
      p = newline + 1;
      in_header = false;
      line_start = true;
    } else if (line_start && *p == '>') {
      in_header = true;
      line_start = false;
      ++p;
    } else {
      char* const mark = map_to_next_mark(p, end, tables, kernel);
      if (mark == end) {
        line_start = end[-1] == '\n';
        return;
      }
      // A '>' at p itself starts no line here: line_start would have taken
      // it above.
      if (mark > p && mark[-1] == '\n') {
        line_start = true;
        p = mark;
      } else {
        line_start = false;
        p = mark + 1;
      }
    }
  }
}

void FastaReducer::reduce(char* data, std::size_t size) {
  char* p = data;
  char* const end = data + size;
  if (!started_) p = leading_blank_lines(p, end);
  detail::reduce_text(p, end, tables_, kernel_, line_start_, in_header_);
}

namespace {

// The most lanes a file is reduced in: with lanes of 1 MiB (LANE_BLOCKS),
// four took half of cat's time to /dev/null where two took 0.9 and three
// 0.65, and as long as two into a pipe or a file; lanes of 256 KiB handed
// their turns over too often for more than two to gain.
constexpr unsigned MOST_LANES = 4;
// A lane takes the blocks of four reads at once: each turn handed over wakes
// the other lane, which costs tens of microseconds on a virtual machine
// against the few hundred that a block of 1 MiB takes (to a file, 1 MiB
// lanes took 0.65 to 0.8 of cat's time, 256 KiB ones 0.85 to 0.95).
constexpr std::size_t LANE_BLOCKS = 4;
// The bytes before a block that a lane reads with it, where the last newline
// before the block is sought.
constexpr std::size_t LOOK_BACK = 4096;

// The state the text is in at a block's first byte, as far as the bytes
// before it tell: whether that byte begins a line, and whether it lies
// inside a header (the line that holds the byte before it starts with
// '>'). Where no newline lies among the bytes before, the line began
// further back and is taken for sequence, not `known`: the lane learns the
// truth from the block before when its turn comes.
struct BlockStart {
  bool line_start = false;
  bool in_header = false;
  bool known = true;
};

// `before` holds the bytes [at - before_size, at), before_size above 0;
// `text_start` says whether the first of them is the text's first byte.
BlockStart block_start(const char* before, std::size_t before_size,
                       bool text_start) {
  if (before[before_size - 1] == '\n') return {true, false, true};
  for (std::size_t i = before_size - 1; i-- > 0;) {
    if (before[i] == '\n') return {false, before[i + 1] == '>', true};
  }
  if (text_start) return {false, before[0] == '>', true};
  return {false, false, false};
}

// The rest of a plain file from `offset` on, where the text before leaves it
// inside a line or not and inside a header or not, in lanes: each of
// `lanes` threads (this one among them) reads every lanes-th block with
// read_at, the bytes before it too, finds from them the state the block
// begins in (see BlockStart), reduces it, and writes it when its turn comes, so
// that reading and mapping take the time of one lane's share of them, not the
// whole. A lane's error is thrown when its turn comes, after every block before
// it is out; any error stops the other lanes. Returns whether the text ends
// inside a line, or `inside_line` when nothing follows `offset`.
bool reduce_in_lanes(InputFile& input, const detail::ReduceTables& tables,
                     Kernel kernel, std::uint64_t offset, bool inside_line,
                     bool in_header, std::ostream& out, std::size_t block,
                     unsigned lanes) {
  const std::size_t look_back = std::min(LOOK_BACK, block);
  std::mutex mutex;
  std::condition_variable turned;
  std::uint64_t turn = 0;  // the block whose turn it is to be written
  bool ended = false;      // a block came back empty, or an error was thrown
  std::exception_ptr failure;
  // Where the blocks written so far leave the text.
  bool last_inside_line = inside_line;
  bool last_in_header = in_header;
  const auto lane = [&](unsigned first) {
    std::vector<char> bytes(look_back + block);
    for (std::uint64_t k = first;; k += lanes) {
      const std::uint64_t at = offset + k * block;
      std::exception_ptr error;
      std::size_t size = 0;
      char* data = bytes.data() + look_back;
      BlockStart start;
      bool line_start = false;
      bool header = false;
      // The block from `at` on, and with it the bytes before it, at most
      // look_back of them; fewer bytes only at the end, where a block past
      // it is empty.
      const std::size_t before =
          static_cast<std::size_t>(std::min<std::uint64_t>(at, look_back));
      const auto read = [&] {
        const std::size_t got =
            input.read_at(data - before, before + block, at - before);
        size = got > before ? got - before : 0;
      };
      try {
        read();
        if (size > 0) {
          start = block_start(data - before, before, at == before);
          line_start = start.line_start;
          header = start.in_header;
          detail::reduce_text(data, data + size, tables, kernel, line_start,
                              header);
        }
      } catch (...) {
        error = std::current_exception();
      }
      std::unique_lock lock(mutex);
      turned.wait(lock, [&] { return turn == k || ended; });
      if (ended) return;
      if (error || size == 0) {
        if (error) failure = error;
        ended = true;
        turned.notify_all();
        return;
      }
      lock.unlock();
      try {
        // A line longer than the look-back was taken for sequence; where the
        // blocks before leave a header, the block is read and reduced again.
        if (!start.known && last_in_header) {
          read();
          line_start = false;
          header = true;
          detail::reduce_text(data, data + size, tables, kernel, line_start,
                              header);
        }
        out.write(data, static_cast<std::streamsize>(size));
        if (!out.good()) throw WriteError();
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      if (error) {
        failure = error;
        ended = true;
      } else {
        last_inside_line = data[size - 1] != '\n';
        last_in_header = header;
        ++turn;
      }
      turned.notify_all();
      if (ended) return;
    }
  };
  const auto guarded = [&](unsigned first) {
    try {
      lane(first);
    } catch (...) {
      const std::lock_guard lock(mutex);
      if (!failure) failure = std::current_exception();
      ended = true;
      turned.notify_all();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (unsigned l = 1; l < lanes; ++l) helpers.emplace_back(guarded, l);
    guarded(0);
  }
  if (failure) std::rethrow_exception(failure);
  return last_inside_line;
}

// The cores this process may run on, as nproc counts them, and no more
// than `threads` when it is not 0.
unsigned lanes_here(unsigned threads) {
  cpu_set_t cores;
  const int count =
      sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  const unsigned most =
      threads == 0 ? MOST_LANES : std::min(threads, MOST_LANES);
  return std::clamp(static_cast<unsigned>(count), 1u, most);
}

}  // namespace

bool detail::reduce_fasta(InputFile& input, const ByteMap& map,
                          std::ostream& out, std::size_t block, unsigned lanes,
                          Kernel kernel) {
  FastaReducer reducer(map, input.name(), kernel);
  const auto bytes = std::make_unique<char[]>(block);
  std::istream& in = input.stream();
  std::uint64_t done = 0;
  while (in) {
    // Large reads go straight from the file, or zlib, into the block.
    in.read(bytes.get(), static_cast<std::streamsize>(block));
    const std::streamsize got = in.gcount();
    if (got == 0) break;
    reducer.reduce(bytes.get(), static_cast<std::size_t>(got));
    out.write(bytes.get(), got);
    if (!out.good()) throw WriteError();
    done += static_cast<std::uint64_t>(got);
    // Once the first header has begun, a plain file that goes on is taken
    // in lanes from here.
    if (lanes > 1 && input.plain_file() && reducer.started() &&
        static_cast<std::size_t>(got) == block) {
      return reduce_in_lanes(input, detail::reduce_tables(map), kernel, done,
                             reducer.inside_line(), reducer.in_header(), out,
                             block * LANE_BLOCKS, lanes);
    }
  }
  return reducer.inside_line();
}

bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  unsigned threads) {
  return detail::reduce_fasta(input, map, out, FASTA_BLOCK_SIZE,
                              lanes_here(threads), Kernel::automatic);
}

}  // namespace raa
