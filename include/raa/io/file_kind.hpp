#pragma once

// What a text looks like from its first lines, for the message of a reader
// that cannot read it: "g4.aln:1: this looks like a Clustal alignment", not
// a complaint about the first word of its header. It tells kinds apart, it
// does not check them; each reader's own grammar decides what it reads.
//
// The kinds, by the first line that is not blank:
// - a Stockholm alignment: "# STOCKHOLM";
// - a NEXUS file: "#NEXUS", in any case;
// - FASTA: '>'; FASTQ: '@';
// - a Clustal alignment: "CLUSTAL", or the header that other aligners write
//   in the same form ("MUSCLE (3.8) multiple sequence alignment",
//   "PROBCONS version ...", "MSAPROBS version ...", "Kalign (2.0) alignment
//   in ClustalW format");
// - a PHYLIP alignment: two whole numbers, its sequences and columns;
// - an MSF alignment: "!!AA_MULTIPLE_ALIGNMENT", "!!NA_MULTIPLE_ALIGNMENT",
//   "PileUp", or a line holding "MSF:" and "..";
// - a HMMER profile: "HMMER"; a GenBank record: "LOCUS"; an EMBL or UniProt
//   record: "ID" and white space;
// - binary data: a byte below 0x20 that is not white space, or 0x7F.
// Lines that open with '#' and hold none of the above are comments; after
// them:
// - a line of at least 20 one-letter words, each a letter of
//   ARNDCQEGHILKMFPSTWYVBJZX or '*', heads a table: a score matrix when the
//   next line that is not blank or a comment begins with such a letter, a
//   table of pair frequencies or counts otherwise;
// - a letter of those and a number, and no more, is a line of a background
//   file.
#include <cstddef>
#include <string>
#include <string_view>

namespace raa {

class FileKind {
 public:
  // Takes the next line of the text, without its newline. Returns true once
  // the lines taken tell the kind, or tell that it is none of the above;
  // later lines change nothing.
  bool line(std::string_view text);

  // The kind as a message names it ("a Clustal alignment", "FASTA"), or
  // empty when the lines taken tell none.
  std::string_view kind() const;

  // The line that tells it, from 1: the first that is not blank or a
  // comment; 0 before there is one.
  std::size_t where() const { return where_; }

 private:
  enum class State { start, after_header, done };
  State state_ = State::start;
  std::string_view kind_;
  std::size_t lines_ = 0;
  std::size_t where_ = 0;
};

}  // namespace raa
