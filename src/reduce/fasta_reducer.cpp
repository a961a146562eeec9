// The FASTA reducer, block by block, in place: the state machine.
//
// Stages, for each block:
//   1. Before the first header (FastaOpening): byte by byte, counting
//      lines, as only blank lines may come there and an error names its line
//      and the kind of text it is.
//   2. Header line: memchr to its newline; nothing in it is touched. A header
//      that runs past the block goes on in the next one (in_header).
//   3. Sequence text: map_to_next_mark (fasta_kernels.cpp) maps every byte up
//      to the next '>' (or the block's end) through the table. That '>'
//      begins a header only when it starts a line (the byte before it is a
//      newline, or it is the block's first byte and the last block ended
//      with one); otherwise it is a byte of sequence like any other, and
//      mapping goes on after it.
//   With the vector kernel, reduce_vectors does stages 2 and 3 in one loop
//   for all but the block's last 31 bytes, which the loop of stages 2 and 3
//   below takes.
//
// reduce_fasta reads a text in blocks through this machine; a plain file,
// after its first block, goes on in lanes (fasta_lanes.cpp).
//
// Why it is exact: the map sends '\n', '\r' and '>' to themselves, and every
// byte outside a header is mapped, so mapping a whole run of sequence text
// at once, line breaks and all, gives the bytes that mapping each sequence
// line alone gives. A header starts only at a '>' that starts a line, and
// every '>' is a stop of stage 3, so none is missed; the header runs to its
// newline, which stage 2 finds.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/file_kind.hpp>
#include <raa/reduce/fasta_reducer.hpp>

#include "reduce/fasta_kernels.hpp"
#include "reduce/fasta_lanes.hpp"
#include "reduce/fasta_reducer_detail.hpp"

namespace raa {

namespace {

using detail::HEADER_MARK;

std::string fasta_message(std::string_view name, std::size_t line,
                          std::string_view kind) {
  const std::string where = std::string(name) + ":" + std::to_string(line);
  if (kind.empty()) {
    return where +
           ": the FASTA text must begin with a header line (one that starts "
           "with '>')";
  }
  return where + ": this looks like " + std::string(kind) +
         ", not FASTA, whose first line starts with '>'";
}

// What the whole lines of `text` look like: a kind other than FASTA, or
// empty. A line cut off at the block's end could look like what the whole
// line is not ("12 34" of "12 345"), so it is left out unless the text
// ends there.
std::string_view other_kind(std::string_view text, bool ends) {
  FileKind kind;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t newline = text.find('\n', at);
    if (newline == std::string_view::npos && !ends) break;
    const std::size_t end = std::min(newline, text.size());
    if (kind.line(text.substr(at, end - at))) break;
    at = end + 1;
  }
  return kind.kind() == "FASTA" ? std::string_view{} : kind.kind();
}

}  // namespace

FastaError::FastaError(std::string_view name, std::size_t line,
                       std::string_view kind)
    : Error(fasta_message(name, line, kind)), line_(line), kind_(kind) {}

std::size_t FastaOpening::header(const char* data, std::size_t size,
                                 bool ends) {
  if (found_) return 0;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = data[i];
    if (c == HEADER_MARK && line_start_) {
      found_ = true;
      return i;
    }
    if (c == '\n') {
      ++line_;
      line_start_ = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      line_start_ = false;
    } else {
      throw FastaError(name_, line_, other_kind({data + i, size - i}, ends));
    }
  }
  return size;
}

namespace detail {

void reduce_text(char* p, char* const end, const ReduceTables& tables,
                 Kernel kernel, TextState& state) {
  // The vector loop takes all but the last few bytes, the loop below the
  // rest.
  if (p < end) {
    p = reduce_vectors(p, end, tables, kernel, state.line_start,
                       state.in_header);
  }
  while (p < end) {
    if (state.in_header) {
      auto* newline = static_cast<char*>(
          std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (newline == nullptr) {
        state.line_start = false;
        return;
      }
      p = newline + 1;
      state = {.line_start = true, .in_header = false};
    } else if (state.line_start && *p == HEADER_MARK) {
      state = {.line_start = false, .in_header = true};
      ++p;
    } else {
      char* const mark = map_to_next_mark(p, end, tables, kernel);
      if (mark == end) {
        state.line_start = end[-1] == '\n';
        return;
      }
      // A '>' at p itself starts no line here: line_start would have taken
      // it above.
      if (mark > p && mark[-1] == '\n') {
        state.line_start = true;
        p = mark;
      } else {
        state.line_start = false;
        p = mark + 1;
      }
    }
  }
}

FastaState::FastaState(const ByteMap& map, std::string name, Kernel kernel)
    : tables_(reduce_tables(map)), opening_(std::move(name)), kernel_(kernel) {}

void FastaState::reduce(char* data, std::size_t size, bool ends) {
  char* p = data;
  char* const end = data + size;
  if (!opening_.found()) {
    p += opening_.header(data, size, ends);
    text_.line_start = opening_.line_start();
  }
  reduce_text(p, end, tables_, kernel_, text_);
}

bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  std::size_t block, unsigned lanes, Kernel kernel) {
  FastaState reducer(map, input.name(), kernel);
  const unsigned lane_count = lanes != 0 ? lanes : lanes_here();
  std::uint64_t done = 0;
  bool in_lanes = false;
  {
    const auto bytes = std::make_unique<char[]>(block);
    std::istream& in = input.stream();
    while (in && !in_lanes) {
      // Large reads go straight from the file, or zlib, into the block.
      in.read(bytes.get(), static_cast<std::streamsize>(block));
      const std::streamsize got = in.gcount();
      if (got == 0) break;
      reducer.reduce(bytes.get(), static_cast<std::size_t>(got),
                     static_cast<std::size_t>(got) < block);
      out.write(bytes.get(), got);
      if (!out.good()) throw WriteError();
      done += static_cast<std::uint64_t>(got);
      // Once the first header has begun, a plain file that goes on is
      // taken in lanes from here, this block's memory given back first.
      in_lanes = lane_count > 1 && input.plain_file() && reducer.started() &&
                 static_cast<std::size_t>(got) == block;
    }
  }
  if (!in_lanes) return reducer.inside_line();
  return reduce_in_lanes(input, reducer, done, out,
                         {.block = block, .lanes = lane_count});
}

}  // namespace detail

FastaReducer::FastaReducer(const ByteMap& map, std::string name)
    : state_(std::make_unique<detail::FastaState>(map, std::move(name))) {}

FastaReducer::~FastaReducer() = default;
FastaReducer::FastaReducer(FastaReducer&&) noexcept = default;
FastaReducer& FastaReducer::operator=(FastaReducer&&) noexcept = default;

void FastaReducer::reduce(char* data, std::size_t size) {
  state_->reduce(data, size);
}

bool FastaReducer::inside_line() const { return state_->inside_line(); }
bool FastaReducer::started() const { return state_->started(); }
bool FastaReducer::in_header() const { return state_->in_header(); }

bool reduce_fasta(InputFile& input, const ByteMap& map, std::ostream& out,
                  const ReduceOptions& options) {
  return detail::reduce_fasta(input, map, out, FASTA_BLOCK_SIZE,
                              detail::lanes_here(options.lanes));
}

}  // namespace raa
