#pragma once

// The FASTA reducer in lanes: threads that read and reduce the blocks of a
// plain file side by side and write them in order. Not installed.
#include <cstddef>
#include <cstdint>
#include <ostream>

#include <raa/io/file_input.hpp>

#include "reduce/fasta_reducer_detail.hpp"

namespace raa::detail {

struct LaneOptions {
  std::size_t block = 0;  // the bytes of one read; a lane takes LANE_BLOCKS
  unsigned lanes = 2;     // 2 or more
};

// The lanes a plain file is reduced in: one per core this process may run
// on (as nproc counts them), at most MOST_LANES, and at most `most` when it
// is not 0.
unsigned lanes_here(unsigned most = 0);

// The rest of a plain file from `offset` on, which `before` has reduced up
// to there (its first header has begun), onto `out` in lanes. Returns
// whether the text ends inside a line. A lane's error is thrown once every
// block before its own is out; any error stops the other lanes.
bool reduce_in_lanes(const InputFile& input, const FastaState& before,
                     std::uint64_t offset, std::ostream& out,
                     const LaneOptions& options);

}  // namespace raa::detail
