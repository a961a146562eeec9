#pragma once

// The features of every record of FASTA files, or of sequences given one by
// one, handed over in order whatever the number of lanes.
//
// Contract: FASTA as raa-reduce reads it (plain or gzip, InputFile): before
// the first header only blank lines, and other text refused as FastaOpening
// refuses it, its kind named where io/file_kind.hpp tells it ("this looks
// like a Stockholm alignment"). A header is a line that starts with '>', its id
// the first word after the '>' (empty where there is none); the lines up to the
// next header are its sequence, read as KmerCounter reads bytes, and may be
// none. Each record gives one row, in the order of the text. The text is
// cut at headers into parts that lanes count side by side, each into a
// piece of the sink, and the sink takes the pieces in order: the rows, and
// so the output, are the same for any number of lanes. A record longer
// than LONG_RECORD is counted as it is read, so memory does not grow with
// the length of a record or of the text.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <raa/alignments/pair_counts.hpp>
#include <raa/io/error.hpp>
#include <raa/kmers/features.hpp>
#include <raa/kmers/kmer_counter.hpp>

namespace raa {

class InputFile;  // io/file_input.hpp

// The text read at a time, and the length past which a record is counted
// as it comes.
inline constexpr std::size_t FEATURE_BLOCK = std::size_t{1} << 20;
inline constexpr std::size_t LONG_RECORD = std::size_t{16} << 20;
// The most lanes the automatic choice takes.
inline constexpr unsigned MOST_FEATURE_LANES = 8;

// Where the rows of one part of the text go, in a lane.
class RowPiece {
 public:
  virtual ~RowPiece() = default;
  // A record's id and row. May throw Error about the record (a label
  // missing), which is reported at its header.
  virtual void add(std::string_view id, const FeatureRow& row) = 0;
};

// What becomes of the rows: pieces written in lanes, taken in order.
class RowSink {
 public:
  virtual ~RowSink() = default;
  virtual RowForm form() const = 0;
  // The bytes a row takes in a piece, where it is large (dense output):
  // parts are then cut to hold a few MiB of them. 0 for no bound.
  virtual std::size_t row_bytes() const { return 0; }
  // May be called while take() runs on another thread.
  virtual std::unique_ptr<RowPiece> piece() = 0;
  // Takes a piece, in the order of the text, one at a time but on any of
  // the threads counting; the piece is then used again, so the sink leaves
  // it empty.
  virtual void take(RowPiece& piece) = 0;
};

// A record the features cannot be counted for: "NAME:LINE: REASON", such
// as a gap in its sequence, where LINE is its header's or the line that
// holds the fault.
class FeatureInputError : public Error {
 public:
  FeatureInputError(std::string_view name, std::uint64_t line,
                    std::string_view reason);
  std::uint64_t line() const { return line_; }

 private:
  std::uint64_t line_;
};

// The lanes of `lanes`: 0 for the automatic choice, one a core this process
// may run on up to MOST_FEATURE_LANES.
unsigned feature_lanes(unsigned lanes);

// The records of `input` into `sink`. Returns what the sequence lines of
// the file's first block hold of nucleotides (tally_residues: its name, its
// residues and those A, C, G, T, U or N), for the one warning of the tools
// (nucleotide_warning with COUNTED_KMERS). Throws FastaError for text
// before the first header, FeatureInputError for a record that cannot be
// counted, ReadError, and what the sink throws; what was taken before the
// error stays taken.
inline constexpr std::string_view COUNTED_KMERS =
    "the reduced k-mers of amino acids counted from it";
CountedFile count_fasta(InputFile& input, const FeatureLayout& layout,
                        RowSink& sink, unsigned lanes = 0);

// The sequences, each one record with the id given beside it. Throws
// SequenceError for a sequence that cannot be counted.
void count_sequences(const std::vector<std::string_view>& sequences,
                     const std::vector<std::string_view>& ids,
                     const FeatureLayout& layout, RowSink& sink,
                     unsigned lanes = 0);

// "sequence 3 ('P69905') holds a gap '-' at position 17, as aligned
// sequences do: ..."; index() is the sequence's, from 0.
class SequenceError : public Error {
 public:
  SequenceError(std::size_t index, std::string_view message)
      : Error(std::string(message)), index_(index) {}
  std::size_t index() const { return index_; }

 private:
  std::size_t index_;
};

}  // namespace raa
