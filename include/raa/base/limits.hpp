#pragma once

// The limits the libraries share, each defined once: the threads a call may
// be given, and the seeds every library that weighs them takes.

#include <cstddef>

namespace raa {

// The most worker threads a call is given, as the tools' --threads takes
// them.
inline constexpr unsigned MAX_THREADS = 4096;

// The longest seed pattern, its span in columns: a pattern's bits fit in a
// 32-bit word.
inline constexpr std::size_t MAX_SEED_SPAN = 32;

// The most positions a seed matches: a contiguous seed fills its span.
inline constexpr unsigned MOST_SEED_WEIGHT = MAX_SEED_SPAN;

}  // namespace raa
