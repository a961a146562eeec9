/*
 * Turns a partition of the amino acids into a table of letters, widens that to a table of byte
 * values, and applies it to sequences. The rules for B, Z, J, U and O are settled once, in
 * letter_map; byte_map builds on its result, and reduce_sequence then needs one lookup per byte.
 */
#include <cstddef>

#include <raa/io/writer.hpp>
#include <raa/reduce/letter_map.hpp>

namespace raa {

namespace {

constexpr unsigned char CASE_BIT = 0x20;  // 'a' - 'A'

constexpr std::size_t slot(char upper) {
  return static_cast<std::size_t>(upper - 'A');
}

// The two letters an ambiguity code stands for.
struct Ambiguity {
  char code, first, second;
};
constexpr std::array<Ambiguity, 3> AMBIGUITIES = {{
    {'B', 'D', 'N'},
    {'Z', 'E', 'Q'},
    {'J', 'I', 'L'},
}};

// Letters read as another one.
struct Alias {
  char code, read_as;
};
constexpr std::array<Alias, 2> ALIASES = {{{'U', 'C'}, {'O', 'K'}}};

}  // namespace

LetterMap letter_map(const PartitionRow& row) {
  LetterMap letters;
  for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
    // Starts as the identity; the loops below overwrite every letter but X, which so stays X.
    letters[i] = static_cast<char>('A' + i);
  }
  // The representative comes first in AA, so it is the first letter found
  // with the same label.
  const auto representative = [&row](char letter) {
    const auto k = static_cast<std::size_t>(letter_index(letter));
    std::size_t first = 0;
    while (row[first] != row[k]) ++first;
    return AA[first];
  };
  for (const char letter : AA) letters[slot(letter)] = representative(letter);
  for (const auto& [code, first, second] : AMBIGUITIES) {
    const bool together = row[static_cast<std::size_t>(letter_index(first))] ==
                          row[static_cast<std::size_t>(letter_index(second))];
    // With D and N under one label, B becomes their representative; under two labels no single
    // group fits, so it becomes X.
    letters[slot(code)] = together ? representative(first) : 'X';
  }
  for (const auto& [code, read_as] : ALIASES) {
    letters[slot(code)] = representative(read_as);
  }
  return letters;
}

ByteMap byte_map(const LetterMap& letters) {
  ByteMap map;
  for (std::size_t c = 0; c < map.size(); ++c) {
    // Bytes that are not letters keep this identity, so gaps, digits and line ends pass through.
    map[c] = static_cast<unsigned char>(c);
  }
  for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
    const auto upper = static_cast<unsigned char>(letters[i]);
    map['A' + i] = upper;
    // Keeps the case of the input: 'X' is 0x58, and with the bit set 0x78, 'x'.
    map['a' + i] = static_cast<unsigned char>(upper | CASE_BIT);
  }
  return map;
}

std::string reduce_sequence(std::string_view text, const ByteMap& map) {
  std::string reduced(text);
  // A plain char may be signed, so a byte from 0x80 up would be a negative index without the inner
  // cast.
  for (char& c : reduced)
    c = static_cast<char>(map[static_cast<unsigned char>(c)]);
  return reduced;
}

void print_letter_map(const LetterMap& letters, std::ostream& out) {
  Writer writer(out);
  for (std::size_t i = 0; i < LETTER_COUNT; ++i) {
    writer.put(static_cast<char>('A' + i));
    writer.put('\t');
    writer.put(letters[i]);
    writer.put('\n');
  }
  writer.flush();
}

}  // namespace raa
