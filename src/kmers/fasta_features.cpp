// The features of FASTA text, in four stages:
//   1. count_fasta reads the text a FEATURE_BLOCK at a time; before the
//      first header FastaOpening, the reducer's, takes the blank lines and
//      refuses any other text, naming its kind.
//   2. It cuts what it holds at the last header that starts a line (or
//      after a number of records, for dense output) and hands the part
//      before to the lanes; the rest waits for the next block. A record
//      still open after LONG_RECORD bytes is counted here as it is read.
//   3. In a lane, a RecordParser takes the part line by line: a header's
//      first word is the id, each sequence line goes to the KmerCounter,
//      each record's row to the lane's piece.
//   4. The pieces are taken in order (OrderedLanes), each part's errors
//      placed on their line by the lines of the parts before it.
//
// Why the parts give the rows of the whole text: every part begins with a
// '>' that starts a line, so each holds whole records and is read from the
// state the text is in at a header; records do not depend on each other.
//
// The lanes are OrderedLanes, not the pool of base/tasks.hpp: the pool runs
// a number of tasks known at its start and returns when all are done, where
// here the text comes block by block and its reading, counting and writing
// overlap; a batch at a time would leave the lanes idle while the output,
// several times the input, is written.
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

#include <raa/alignments/pair_counts.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/kmers/fasta_features.hpp>
#include <raa/reduce/fasta_reducer.hpp>

#include "base/tasks.hpp"
#include "kmers/ordered_lanes.hpp"

namespace raa {

FeatureInputError::FeatureInputError(std::string_view name, std::uint64_t line,
                                     std::string_view reason)
    : Error(std::string(name) + ":" + std::to_string(line) + ": " +
            std::string(reason)),
      line_(line) {}

namespace {

// A dense piece holds about this many bytes of output.
constexpr std::size_t DENSE_PIECE = std::size_t{4} << 20;
// Sequences handed to a lane at a time, and the jobs of a lane that
// count_sequences runs before the sink takes their rows.
constexpr std::size_t SEQUENCES_A_JOB = 256;
constexpr std::size_t JOBS_A_BATCH = 16;

// A fault of a record, its line counted from the start of its part.
struct LocalError {
  std::uint64_t line;
  std::string reason;
};

// What the counter's stop means for sequence `which` ("the sequence of
// 'P69905'"), `at` the stop's byte, `position` where the sequence's text
// gives one.
std::string stop_reason(const std::string& which, const Added& added, char at,
                        const std::string& position = "") {
  if (added.stop == Stop::gap) {
    return which + " holds a gap '" + std::string(1, at) + "'" + position +
           ", as aligned sequences do: k-mers are counted on the residues of "
           "unaligned sequences, so remove the gaps first";
  }
  return which + " is longer than " + std::to_string(MAX_SEQUENCE) +
         " residues, more than counts of 32 bits hold";
}

// The records of a part of the text, fed in pieces cut anywhere. The
// reducer's state machine maps bytes in place and never looks at a
// header's words or where a record ends: the ids, the records and their
// lines are this parser's own.
class RecordParser {
 public:
  RecordParser(KmerCounter& counter, RowPiece& piece)
      : counter_(counter), piece_(piece) {}

  void feed(const char* p, const char* const end) {
    while (p < end) {
      if (in_header_) {
        const auto* newline = static_cast<const char*>(
            std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const stop = newline != nullptr ? newline : end;
        take_id(p, stop);
        if (newline == nullptr) return;
        in_header_ = false;
        line_start_ = true;
        ++newlines_;
        p = newline + 1;
      } else if (line_start_ && *p == '>') {
        if (open_) end_record();
        counter_.begin();
        open_ = true;
        in_header_ = true;
        id_.clear();
        id_state_ = IdState::before;
        header_line_ = newlines_ + 1;
        line_start_ = false;
        ++p;
      } else {
        const auto* newline = static_cast<const char*>(
            std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const stop = newline != nullptr ? newline : end;
        // Every part begins with a header: a line here belongs to a record.
        if (stop > p) {
          const Added added =
              counter_.add({p, static_cast<std::size_t>(stop - p)});
          if (added.stop != Stop::none) {
            throw LocalError{newlines_ + 1,
                             stop_reason("the sequence of " + quote(id_), added,
                                         p[added.at])};
          }
        }
        if (newline == nullptr) {
          line_start_ = false;
          return;
        }
        line_start_ = true;
        ++newlines_;
        p = newline + 1;
      }
    }
  }

  void finish() {
    if (open_) end_record();
    open_ = false;
  }

  std::uint64_t newlines() const { return newlines_; }

 private:
  enum class IdState { before, in, after };

  // The header's first word, which may come in several pieces.
  void take_id(const char* p, const char* stop) {
    for (; p < stop && id_state_ != IdState::after; ++p) {
      if (is_blank(*p)) {
        if (id_state_ == IdState::in) id_state_ = IdState::after;
      } else {
        id_state_ = IdState::in;
        id_ += *p;
      }
    }
  }

  void end_record() {
    const FeatureRow& row = counter_.end();
    try {
      piece_.add(id_, row);
    } catch (const Error& error) {
      throw LocalError{header_line_, error.what()};
    }
  }

  KmerCounter& counter_;
  RowPiece& piece_;
  bool in_header_ = false;
  bool line_start_ = true;
  bool open_ = false;  // a record has begun
  std::string id_;
  IdState id_state_ = IdState::before;
  std::uint64_t newlines_ = 0;
  std::uint64_t header_line_ = 0;
};

// A part of the text: whole records.
struct Bytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::size_t capacity = 0;

  void reserve(std::size_t wanted) {
    if (wanted <= capacity) return;
    const std::size_t grown = std::max(wanted, 2 * capacity);
    auto bigger = std::make_unique_for_overwrite<char[]>(grown);
    if (size > 0) std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
    capacity = grown;
  }
};

bool record_start(const char* text, std::size_t at) {
  return at > 0 && text[at] == '>' && text[at - 1] == '\n';
}

// Where to cut [text, text + size): the last record start after the first
// byte, or with `records`, the start of record number `records` counted
// from the one at the first byte where there are that many; 0 for none.
std::size_t cut_point(const char* text, std::size_t size, std::size_t records) {
  if (records == 0) {
    for (std::size_t end = size; end > 1;) {
      const auto* mark =
          static_cast<const char*>(memrchr(text + 1, '>', end - 1));
      if (mark == nullptr) return 0;
      const auto at = static_cast<std::size_t>(mark - text);
      if (record_start(text, at)) return at;
      end = at;
    }
    return 0;
  }
  std::size_t found = 0;
  std::size_t last = 0;
  for (std::size_t from = 1; from < size;) {
    const auto* mark =
        static_cast<const char*>(std::memchr(text + from, '>', size - from));
    if (mark == nullptr) break;
    const auto at = static_cast<std::size_t>(mark - text);
    if (record_start(text, at)) {
      last = at;
      if (++found == records) return at;
    }
    from = at + 1;
  }
  return last;
}

// The first record start in [text, text + size) when the byte before it
// was a newline or not.
std::size_t first_record_start(const char* text, std::size_t size,
                               bool after_newline) {
  if (size > 0 && after_newline && text[0] == '>') return 0;
  for (std::size_t from = 0; from < size;) {
    const auto* mark =
        static_cast<const char*>(std::memchr(text + from, '>', size - from));
    if (mark == nullptr) return size;
    const auto at = static_cast<std::size_t>(mark - text);
    if (record_start(text, at)) return at;
    from = at + 1;
  }
  return size;
}

// The residues of the sequence lines of `text`, and of them the
// nucleotides, as every tool tallies them for its warning.
void tally_sequence_lines(std::string_view text, CountedFile& file) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t newline = std::min(text.find('\n', at), text.size());
    if (text[at] != '>') tally_residues(text.substr(at, newline - at), file);
    at = newline + 1;
  }
}

// What the jobs of the lanes use and give back, each held by one job at a
// time: the counters, which hold the counts of every column, and the
// buffers of the parts, each a page fault a page where it is made anew.
template <class T>
class Spares {
 public:
  template <class Make>
  T take(const Make& make) {
    const std::lock_guard lock(mutex_);
    if (spare_.empty()) return make();
    T taken = std::move(spare_.back());
    spare_.pop_back();
    return taken;
  }
  void give_back(T spare) {
    const std::lock_guard lock(mutex_);
    spare_.push_back(std::move(spare));
  }

 private:
  std::mutex mutex_;
  std::vector<T> spare_;
};

class CounterPool {
 public:
  CounterPool(const FeatureLayout& layout, RowForm form)
      : layout_(layout), form_(form) {}
  std::unique_ptr<KmerCounter> take() {
    return spares_.take(
        [this] { return std::make_unique<KmerCounter>(layout_, form_); });
  }
  void give_back(std::unique_ptr<KmerCounter> counter) {
    spares_.give_back(std::move(counter));
  }

 private:
  const FeatureLayout& layout_;
  RowForm form_;
  Spares<std::unique_ptr<KmerCounter>> spares_;
};

unsigned lanes_here() {
  return std::min(detail::cores_here(), MOST_FEATURE_LANES);
}

}  // namespace

unsigned feature_lanes(unsigned lanes) {
  return lanes == 0 ? lanes_here() : lanes;
}

CountedFile count_fasta(InputFile& input, const FeatureLayout& layout,
                        RowSink& sink, unsigned lanes) {
  const std::string& name = input.name();
  CountedFile file{name, 0, 0, 0};
  const RowForm form = sink.form();
  const std::size_t records_a_part =
      sink.row_bytes() == 0
          ? 0
          : std::max<std::size_t>(1, DENSE_PIECE / sink.row_bytes());
  std::istream& in = input.stream();
  std::uint64_t lines_before = 0;  // the newlines of the parts taken
  // Places a part's fault on its line, in order.
  const auto placed = [&name, &lines_before](std::exception_ptr error,
                                             std::uint64_t newlines) {
    if (error) {
      try {
        std::rethrow_exception(error);
      } catch (const LocalError& e) {
        throw FeatureInputError(name, lines_before + e.line, e.reason);
      }
    }
    lines_before += newlines;
  };
  CounterPool counters(layout, form);
  Spares<Bytes> buffers;
  detail::OrderedLanes run(sink, feature_lanes(lanes));

  FastaOpening opening(name);
  Bytes held;
  bool first_block = true;
  bool at_end = false;
  const auto read_block = [&] {
    held.reserve(held.size + FEATURE_BLOCK);
    in.read(held.data.get() + held.size,
            static_cast<std::streamsize>(FEATURE_BLOCK));
    const auto got = static_cast<std::size_t>(in.gcount());
    held.size += got;
    at_end = got < FEATURE_BLOCK;
    return got;
  };
  // Hands [from, from + size) of `held` to a lane. The part takes the
  // buffer where it is most of it (the rest copied out, `from` then 0);
  // else it is copied out, and the caller drops what it has handed over
  // once, after the last part of a block.
  std::size_t from = 0;
  const auto hand_over = [&](std::size_t size) {
    auto part = std::make_shared<Bytes>(buffers.take([] { return Bytes{}; }));
    part->size = 0;
    if (from == 0 && 2 * size >= held.size) {
      std::swap(*part, held);
      held.reserve(part->size - size + FEATURE_BLOCK);
      held.size = part->size - size;
      std::memcpy(held.data.get(), part->data.get() + size, held.size);
      part->size = size;
    } else {
      part->reserve(size);
      std::memcpy(part->data.get(), held.data.get() + from, size);
      part->size = size;
      from += size;
    }
    auto newlines = std::make_shared<std::uint64_t>(0);
    run.run(
        [part, newlines, &counters, &buffers](RowPiece& piece) {
          auto counter = counters.take();
          RecordParser parser(*counter, piece);
          parser.feed(part->data.get(), part->data.get() + part->size);
          parser.finish();
          *newlines = parser.newlines();
          counters.give_back(std::move(counter));
          buffers.give_back(std::move(*part));
        },
        [newlines, &placed](std::exception_ptr error) {
          placed(error, *newlines);
        });
  };
  // A record that has run past LONG_RECORD: counted here, block by block,
  // up to the next record; what follows stays in `held`.
  const auto count_long_record = [&] {
    std::uint64_t newlines = 0;
    run.run_here(
        [&](RowPiece& piece) {
          auto counter = counters.take();
          RecordParser parser(*counter, piece);
          for (;;) {
            const bool after_newline =
                held.size > 0 && held.data[held.size - 1] == '\n';
            parser.feed(held.data.get(), held.data.get() + held.size);
            held.size = 0;
            if (at_end) break;
            read_block();
            const std::size_t next =
                first_record_start(held.data.get(), held.size, after_newline);
            if (next < held.size) {
              parser.feed(held.data.get(), held.data.get() + next);
              std::memmove(held.data.get(), held.data.get() + next,
                           held.size - next);
              held.size -= next;
              break;
            }
          }
          parser.finish();
          newlines = parser.newlines();
          counters.give_back(std::move(counter));
        },
        [&](std::exception_ptr error) { placed(error, newlines); });
  };

  while (!at_end) {
    read_block();
    if (first_block) {
      tally_sequence_lines({held.data.get(), held.size}, file);
      first_block = false;
    }
    if (!opening.found()) {
      // What comes before the first header is blank lines: only their
      // newlines are kept, as the lines of the parts before.
      const std::size_t header =
          opening.header(held.data.get(), held.size, at_end);
      lines_before += static_cast<std::uint64_t>(
          std::count(held.data.get(), held.data.get() + header, '\n'));
      std::memmove(held.data.get(), held.data.get() + header,
                   held.size - header);
      held.size -= header;
      if (!opening.found()) continue;
    }
    // A record start may be the first byte read, after a newline held.
    // Dense parts: as many as the block holds.
    bool cut = false;
    for (;;) {
      const std::size_t size =
          cut_point(held.data.get() + from, held.size - from, records_a_part);
      if (size == 0) break;
      hand_over(size);
      cut = true;
      if (records_a_part == 0) break;
    }
    if (from > 0) {
      std::memmove(held.data.get(), held.data.get() + from, held.size - from);
      held.size -= from;
      from = 0;
    }
    if (!cut && held.size > LONG_RECORD && !at_end) count_long_record();
  }
  // The last part; a text of blank lines alone holds none.
  if (held.size > 0) hand_over(held.size);
  run.finish();
  return file;
}

void count_sequences(const std::vector<std::string_view>& sequences,
                     const std::vector<std::string_view>& ids,
                     const FeatureLayout& layout, RowSink& sink,
                     unsigned lanes) {
  // The sequences are in memory and their number is known: the pool of
  // base/tasks.hpp counts a batch of pieces side by side, and the sink takes
  // them in order, so that memory holds a batch's rows beside the sink's.
  const unsigned threads = feature_lanes(lanes);
  const std::size_t batch = SEQUENCES_A_JOB * JOBS_A_BATCH * threads;
  CounterPool counters(layout, sink.form());
  std::vector<std::unique_ptr<RowPiece>> pieces;
  std::vector<std::exception_ptr> errors;
  const auto count_some = [&](std::size_t begin, std::size_t end,
                              RowPiece& piece) {
    auto taken = counters.take();
    KmerCounter& counter = *taken;
    for (std::size_t i = begin; i < end; ++i) {
      counter.begin();
      const Added added = counter.add(sequences[i]);
      if (added.stop != Stop::none) {
        throw SequenceError(
            i, stop_reason(
                   "sequence " + std::to_string(i) + " (" + quote(ids[i]) + ")",
                   added, sequences[i][added.at],
                   " at position " + std::to_string(added.at)));
      }
      piece.add(ids[i], counter.end());
    }
    counters.give_back(std::move(taken));
  };
  for (std::size_t first = 0; first < sequences.size(); first += batch) {
    const std::size_t count = std::min(batch, sequences.size() - first);
    const std::size_t jobs = (count + SEQUENCES_A_JOB - 1) / SEQUENCES_A_JOB;
    while (pieces.size() < jobs) pieces.push_back(sink.piece());
    errors.assign(jobs, nullptr);
    detail::run_in_pieces(
        count, threads,
        [&](std::size_t begin, std::size_t end) {
          // A task's error waits for its turn, as the rows do.
          try {
            count_some(first + begin, first + end,
                       *pieces[begin / SEQUENCES_A_JOB]);
          } catch (...) {
            errors[begin / SEQUENCES_A_JOB] = std::current_exception();
          }
        },
        SEQUENCES_A_JOB);
    for (std::size_t j = 0; j < jobs; ++j) {
      if (errors[j]) std::rethrow_exception(errors[j]);
      sink.take(*pieces[j]);
    }
  }
}

}  // namespace raa
