#pragma once

// What each byte of an aligned sequence stands for, as every reader of
// alignments in the project takes it: the counting of pairs and the seeds.
//
// - A gap: '-', '.', '_' or '~'. Profile-HMM tools write '.' for the gaps
//   of insert columns, '-' for those of model columns.
// - An insert residue: a lower-case ASCII letter, when lower case marks
//   inserts (Lowercase::insert, the default). Profile-HMM tools (HMMER's
//   Stockholm output, Pfam's full alignments, A2M) write in lower case the
//   residues that are aligned to no column of the model: such a residue is
//   part of its sequence but aligned to nothing, so it pairs with nothing.
// - An aligned residue: any other byte. With Lowercase::aligned a lower-case
//   letter is read as its upper case. An aligned residue is one of the 20
//   letters of AA or another byte (X, B, Z, '*', ...), a residue that is
//   none of the 20.
#include <array>
#include <cstdint>

#include <raa/data/amino_acids.hpp>

namespace raa {

// How lower case is read: as insert residues (the default) or as upper case.
enum class Lowercase { insert, aligned };

enum class Residue : std::uint8_t { gap, insert, aligned };

constexpr bool is_gap(char c) {
  return c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

constexpr Residue residue_kind(char c, Lowercase lowercase) {
  if (is_gap(c)) return Residue::gap;
  if (lowercase == Lowercase::insert && is_lower(c)) return Residue::insert;
  return Residue::aligned;
}

// Byte -> the position in AA of the aligned residue it is, or NOT_A_LETTER
// for a gap, an insert residue or a residue that is none of the 20.
using AlignedLetters = std::array<std::int8_t, 256>;

constexpr AlignedLetters aligned_letters(Lowercase lowercase) {
  AlignedLetters index = LETTER_INDEX;
  if (lowercase == Lowercase::aligned) {
    for (char c = 'a'; c <= 'z'; ++c) {
      index[static_cast<unsigned char>(c)] =
          LETTER_INDEX[static_cast<unsigned char>(c - 'a' + 'A')];
    }
  }
  return index;
}

}  // namespace raa
