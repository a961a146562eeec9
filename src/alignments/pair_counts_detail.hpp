#pragma once

// The clustering with its kernel chosen, for the tests that hold the fast
// one to the portable one; not installed.
#include <cstdint>
#include <vector>

#include <raa/alignments/pair_counts.hpp>

#include "base/cpu.hpp"

namespace raa::detail {

// cluster_rows with the comparison kernel chosen: the portable one, or the
// one the machine runs best.
std::vector<std::uint32_t> cluster_rows(const Alignment& alignment,
                                        const Clustering& clustering,
                                        Lowercase lowercase, Kernel kernel);

}  // namespace raa::detail
