#pragma once

// What the processor can do beyond the instructions the code is built for,
// asked once per process and shared by every library that has a faster path
// for it; not installed.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Code for AVX2 can be built here, in functions marked target("avx2"); it may
// run only where has_avx2() is true.
#define RAA_X86_AVX2 1
#endif

namespace raa {

// Which inner loop a library runs where it has several that give the same
// bits: the fastest the processor has, or the portable one, which every
// machine can run and the tests hold the other to.
enum class Kernel { automatic, portable };

}  // namespace raa

namespace raa::detail {

// True when the processor runs AVX2 instructions. Asked on the first call
// from any thread, and then kept.
inline bool has_avx2() {
#ifdef RAA_X86_AVX2
  static const bool avx2 =
      (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return avx2;
#else
  return false;
#endif
}

// True when the processor has the popcount instruction, as every one with
// AVX2 known to date has; asked once as has_avx2 is.
inline bool has_popcnt() {
#ifdef RAA_X86_AVX2
  static const bool popcnt =
      (__builtin_cpu_init(), __builtin_cpu_supports("popcnt") != 0);
  return popcnt;
#else
  return false;
#endif
}

}  // namespace raa::detail
