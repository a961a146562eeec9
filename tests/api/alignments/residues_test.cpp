#include <gtest/gtest.h>

#include <string>

#include <raa/alignments/residues.hpp>

namespace raa {
namespace {

struct ByteCase {
  char byte;
  Residue insert_mode;   // with Lowercase::insert
  Residue aligned_mode;  // with Lowercase::aligned
  int insert_letter;     // aligned_letters(insert)[byte]
  int aligned_letter;    // aligned_letters(aligned)[byte]
};

// By hand from the rules: gaps in both modes, lower case an insert or its
// upper case, other bytes aligned residues that are none of the 20.
const ByteCase CASES[] = {
    {'-', Residue::gap, Residue::gap, -1, -1},
    {'.', Residue::gap, Residue::gap, -1, -1},
    {'_', Residue::gap, Residue::gap, -1, -1},
    {'~', Residue::gap, Residue::gap, -1, -1},
    {'A', Residue::aligned, Residue::aligned, 0, 0},
    {'V', Residue::aligned, Residue::aligned, 19, 19},
    {'a', Residue::insert, Residue::aligned, -1, 0},
    {'v', Residue::insert, Residue::aligned, -1, 19},
    {'X', Residue::aligned, Residue::aligned, -1, -1},
    {'x', Residue::insert, Residue::aligned, -1, -1},
    {'B', Residue::aligned, Residue::aligned, -1, -1},
    {'*', Residue::aligned, Residue::aligned, -1, -1},
    {'\xe9', Residue::aligned, Residue::aligned, -1, -1},
    // Both ends of every range, and the bytes just outside: the gaps'
    // neighbours, '`' and '{' around the lower case, 'y' the last lower-case
    // letter that reads as one of the 20, 'z' the last of the range.
    {',', Residue::aligned, Residue::aligned, -1, -1},
    {'/', Residue::aligned, Residue::aligned, -1, -1},
    {'^', Residue::aligned, Residue::aligned, -1, -1},
    {'}', Residue::aligned, Residue::aligned, -1, -1},
    {'\x7f', Residue::aligned, Residue::aligned, -1, -1},
    {'`', Residue::aligned, Residue::aligned, -1, -1},
    {'{', Residue::aligned, Residue::aligned, -1, -1},
    {'y', Residue::insert, Residue::aligned, -1, 18},
    {'z', Residue::insert, Residue::aligned, -1, -1},
    {'Y', Residue::aligned, Residue::aligned, 18, 18},
    {'Z', Residue::aligned, Residue::aligned, -1, -1},
    {'@', Residue::aligned, Residue::aligned, -1, -1},
    {'[', Residue::aligned, Residue::aligned, -1, -1},
    {'\0', Residue::aligned, Residue::aligned, -1, -1},
    {'\xff', Residue::aligned, Residue::aligned, -1, -1},
};

TEST(Residues, EveryKindOfByteInBothModes) {
  const AlignedLetters inserts = aligned_letters(Lowercase::insert);
  const AlignedLetters aligned = aligned_letters(Lowercase::aligned);
  for (const ByteCase& c : CASES) {
    const auto u = static_cast<unsigned char>(c.byte);
    SCOPED_TRACE("byte " + std::to_string(u));
    EXPECT_EQ(residue_kind(c.byte, Lowercase::insert), c.insert_mode);
    EXPECT_EQ(residue_kind(c.byte, Lowercase::aligned), c.aligned_mode);
    EXPECT_EQ(inserts[u], c.insert_letter);
    EXPECT_EQ(aligned[u], c.aligned_letter);
  }
}

}  // namespace
}  // namespace raa
