#pragma once

// The inner loops of the subset program: one small subset convolution,
// whose sets all fit in the first level of cache.

#include "search/subset_program.hpp"

namespace raa::detail {

// out[m].level[j] = max(out[m].level[j], max over x within m of
// terms[x] + parts[m ^ x].level[j - 1]) for j = 1 to 19 and every set m
// of `bits` bits, where every part holds at most `taken` letters besides
// the `bits` of the call. The maxima are taken as maxpd takes them (the
// kept value unless the new one is greater), so that every kernel gives the
// same bits.
using Leaf = void (*)(unsigned bits, const double* terms, const Levels* parts,
                      Levels* out, int taken);

// The kernel's loop; Kernel::automatic takes AVX2 where the processor runs
// it.
Leaf leaf_loop(Kernel kernel);

}  // namespace raa::detail
