// The FASTA reducer in lanes, for a plain file after its first block.
//
// Stages, for each lane and each block k that is its own (every lanes-th):
//   1. Read (LaneBlock::read): the block with the LOOK_BACK bytes before it,
//      by read_at, side by side with the other lanes.
//   2. Start (block_start): the state the block begins in, from the bytes
//      before it when they hold a newline.
//   3. Reduce: the block from that state (reduce_text), still side by side.
//   4. Turn (Turns::wait): block k is written after block k - 1, whichever
//      lane reduced that one.
//   5. Mend: where the look-back held no newline, the block was taken for
//      sequence; if the blocks before leave a header, it is read and
//      reduced again from inside one.
//   6. Write, and pass the turn on with the state the block leaves.
// An error or the end of the file (an empty block) ends the run when its
// block's turn comes, so every byte before it is written first.
//
// Why it is exact: the state a block begins in depends on nothing but the
// bytes up to it, the last newline before it and the byte after that, so a
// lane that finds that newline among the bytes it reads before its block
// finds what the blocks before would have left. Where the line is longer,
// the lane takes it for sequence and, when its turn comes, holds that to
// the state the block before it ended in, which is exact by the same
// argument one block back: a header reads the block again and reduces it
// from there. Each block is read at most twice, whatever the length of its
// line.
#include "reduce/fasta_lanes.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <raa/io/error.hpp>

#include "base/tasks.hpp"

namespace raa::detail {
namespace {

// The most lanes a file is reduced in (doc/performance.md has the
// measurements behind it and the next two).
constexpr unsigned MOST_LANES = 4;
// A lane takes the blocks of this many reads at once, so that a turn,
// which wakes another lane, is handed over seldom beside the work on it.
constexpr std::size_t LANE_BLOCKS = 4;
// The bytes before a block that a lane reads with it, where the last newline
// before the block is sought.
constexpr std::size_t LOOK_BACK = 4096;

// The state the text is in at a block's first byte, as far as the bytes
// before it tell (see TextState). Where no newline lies among them, the
// line began further back and is taken for sequence, not `known`: the lane
// learns the truth from the block before when its turn comes.
struct BlockStart {
  TextState state{.line_start = false, .in_header = false};
  bool known = true;
};

// `before` holds the bytes [at - size, at), size above 0; `text_start` says
// whether the first of them is the text's first byte.
BlockStart block_start(const char* before, std::size_t size, bool text_start) {
  const auto inside = [](bool header) {
    return BlockStart{{.line_start = false, .in_header = header}, true};
  };
  if (before[size - 1] == '\n') {
    return {{.line_start = true, .in_header = false}, true};
  }
  for (std::size_t i = size - 1; i-- > 0;) {
    if (before[i] == '\n') return inside(before[i + 1] == '>');
  }
  if (text_start) return inside(before[0] == '>');
  return {{.line_start = false, .in_header = false}, false};
}

// The order the lanes write in: block k's turn comes once block k - 1 is
// written. The first error, or the first empty block, ends the run for all.
class Turns {
 public:
  explicit Turns(TextState last) : last_(last) {}

  // Waits for block k's turn; false when the run ended before it came.
  bool wait(std::uint64_t k) {
    std::unique_lock lock(mutex_);
    turned_.wait(lock, [&] { return turn_ == k || ended_; });
    return !ended_;
  }
  // Where the blocks written so far leave the text: for the lane whose turn
  // it is, which alone changes it.
  TextState last() const { return last_; }
  // The block whose turn it is is out, leaving the text in `after`.
  void pass(TextState after) {
    const std::lock_guard lock(mutex_);
    last_ = after;
    ++turn_;
    turned_.notify_all();
  }
  // Ends the run, with `error` unless an earlier one ended it.
  void end(std::exception_ptr error) {
    const std::lock_guard lock(mutex_);
    if (!failure_) failure_ = error;
    ended_ = true;
    turned_.notify_all();
  }
  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::mutex mutex_;
  std::condition_variable turned_;
  std::uint64_t turn_ = 0;
  bool ended_ = false;
  std::exception_ptr failure_;
  TextState last_;
};

// A lane's memory: the bytes before a block and the block, read together.
class LaneBlock {
 public:
  LaneBlock(const InputFile& input, std::uint64_t offset, std::size_t block)
      : input_(input),
        offset_(offset),
        look_back_(std::min(LOOK_BACK, block)),
        block_(block),
        bytes_(look_back_ + block) {}

  // Stage 1: block k, from offset + k * block, with the bytes before it (at
  // most the look-back); its size, 0 past the end. Throws ReadError.
  std::size_t read(std::uint64_t k) {
    at_ = offset_ + k * block_;
    before_ =
        static_cast<std::size_t>(std::min<std::uint64_t>(at_, look_back_));
    const std::size_t got =
        input_.read_at(data() - before_, before_ + block_, at_ - before_);
    size_ = got > before_ ? got - before_ : 0;
    return size_;
  }
  // Stage 2, for a block read and not empty.
  BlockStart start() const {
    return block_start(data() - before_, before_, at_ == before_);
  }
  char* data() { return bytes_.data() + look_back_; }
  const char* data() const { return bytes_.data() + look_back_; }
  std::size_t size() const { return size_; }

 private:
  const InputFile& input_;
  std::uint64_t offset_;
  std::size_t look_back_;
  std::size_t block_;
  std::vector<char> bytes_;
  std::uint64_t at_ = 0;
  std::size_t before_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

unsigned lanes_here(unsigned most) {
  const unsigned limit = most == 0 ? MOST_LANES : std::min(most, MOST_LANES);
  return std::min(cores_here(), limit);
}

bool reduce_in_lanes(const InputFile& input, const FastaState& before,
                     std::uint64_t offset, std::ostream& out,
                     const LaneOptions& options) {
  const ReduceTables& tables = before.tables();
  const Kernel kernel = before.kernel();
  const unsigned lanes = options.lanes;
  Turns turns(before.text());
  // Where the text ends: inside a line, or where `before` left it.
  bool inside_line = before.inside_line();

  const auto lane = [&](unsigned first) {
    LaneBlock block(input, offset, options.block * LANE_BLOCKS);
    for (std::uint64_t k = first;; k += lanes) {
      // Stages 1 to 3, side by side; an error waits for its turn.
      std::exception_ptr error;
      BlockStart start;
      TextState state;
      try {
        if (block.read(k) > 0) {
          start = block.start();
          state = start.state;
          reduce_text(block.data(), block.data() + block.size(), tables, kernel,
                      state);
        }
      } catch (...) {
        error = std::current_exception();
      }
      // Stage 4.
      if (!turns.wait(k)) return;
      if (error || block.size() == 0) return turns.end(error);
      // Stages 5 and 6, the only lane at it.
      if (!start.known && turns.last().in_header) {
        block.read(k);
        state = {.line_start = false, .in_header = true};
        reduce_text(block.data(), block.data() + block.size(), tables, kernel,
                    state);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
      if (!out.good()) throw WriteError();
      inside_line = block.data()[block.size() - 1] != '\n';
      turns.pass(state);
    }
  };
  // Whatever a lane throws ends the run, and is thrown again below.
  const auto guarded = [&](unsigned first) {
    try {
      lane(first);
    } catch (...) {
      turns.end(std::current_exception());
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (unsigned l = 1; l < lanes; ++l) helpers.emplace_back(guarded, l);
    guarded(0);
  }
  turns.rethrow_failure();
  return inside_line;
}

}  // namespace raa::detail
