#pragma once

// The alphabet file format written out from its description, as the fuzz
// targets' yardstick: its own delimiters, letter order and grouping, and no
// call into the library, so that a change there cannot carry the model along.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.hpp"

namespace raa::fuzz {

inline constexpr std::string_view FORMAT_DELIMITERS = " \t,;.-";
inline constexpr std::string_view FORMAT_LETTERS = "ARNDCQEGHILKMFPSTWYV";
inline constexpr std::size_t LETTER_COUNT = FORMAT_LETTERS.size();

// Byte -> whether it is a delimiter, and its position in FORMAT_LETTERS or
// LETTER_COUNT: tables, as the model asks them of every byte.
inline constexpr std::array<bool, 256> FORMAT_DELIMITER = [] {
  std::array<bool, 256> table{};
  for (const char c : FORMAT_DELIMITERS) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();
inline constexpr std::array<std::uint8_t, 256> FORMAT_POSITION = [] {
  std::array<std::uint8_t, 256> table{};
  table.fill(static_cast<std::uint8_t>(LETTER_COUNT));
  for (std::size_t k = 0; k < LETTER_COUNT; ++k) {
    table[static_cast<unsigned char>(FORMAT_LETTERS[k])] =
        static_cast<std::uint8_t>(k);
  }
  return table;
}();

inline bool format_delimiter(char c) {
  return FORMAT_DELIMITER[static_cast<unsigned char>(c)];
}

// Subset labels along FORMAT_LETTERS.
using ModelRow = std::array<std::int64_t, LETTER_COUNT>;

struct ModelLine {
  // The number of the last letter token that names each letter, counting the
  // tokens that name any letter from 0; 0 for a letter never named.
  ModelRow row{};
  // The same grouping with its subsets numbered 0, 1, ... in order of first
  // appearance along FORMAT_LETTERS.
  ModelRow grouping{};
  // The letters of each token that names any, as positions in
  // FORMAT_LETTERS, in the order written, each token ended by TOKEN_END:
  // one string for the line, so that the model makes no allocation a token.
  std::string tokens;
};

inline constexpr char TOKEN_END = static_cast<char>(LETTER_COUNT);

struct FormatModel {
  std::string echo;  // the READ section after its title
  std::vector<ModelLine> lines;
  std::size_t stop = 0;  // bytes a reader may consume: up to line 256's end
  bool truncated = false;
};

// What reading `text` has to give, worked out line by line on the whole text.
FUZZ_MODEL inline FormatModel format_model(std::string_view text) {
  FormatModel m;
  m.stop = end_of_line_256(text);
  m.truncated = m.stop < text.size();
  m.lines.reserve(256);
  for (const std::string_view whole : split_lines(text.substr(0, m.stop))) {
    const bool newline = whole.data() + whole.size() < text.data() + m.stop;
    // A NUL byte ends the text of its line.
    const std::string_view line = whole.substr(0, whole.find('\0'));
    ModelLine model;
    std::int64_t subset = 0;
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && format_delimiter(line[i])) ++i;
      if (i == line.size()) break;
      bool named = false;
      for (; i < line.size() && !format_delimiter(line[i]); ++i) {
        m.echo += line[i];
        const std::size_t k =
            FORMAT_POSITION[static_cast<unsigned char>(line[i])];
        if (k == LETTER_COUNT) continue;
        model.row[k] = subset;
        model.tokens += static_cast<char>(k);
        named = true;
      }
      m.echo += '\t';
      if (named) {
        ++subset;
        model.tokens += TOKEN_END;
      }
    }
    // The newline ends the last token, or is a token of its own after a
    // delimiter or alone; after a NUL byte it is not part of the text.
    const bool nul = line.size() < whole.size();
    if (newline && !nul && (line.empty() || format_delimiter(line.back()))) {
      m.echo += '\t';
    }
    m.echo += '\n';
    // Labels renamed in order of first appearance.
    std::array<std::int64_t, LETTER_COUNT> seen{};
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < LETTER_COUNT; ++k) {
      std::size_t name = 0;
      while (name < distinct && seen[name] != model.row[k]) ++name;
      if (name == distinct) seen[distinct++] = model.row[k];
      model.grouping[k] = static_cast<std::int64_t>(name);
    }
    m.lines.push_back(std::move(model));
  }
  return m;
}

// A grouping as the normalized form prints it: the letters of subset 0, 1,
// ... in FORMAT_LETTERS order, each subset followed by a tab, then a newline.
FUZZ_MODEL inline std::string grouping_text(const ModelRow& grouping) {
  std::string text;
  for (std::int64_t subset = 0;; ++subset) {
    std::string letters;
    for (std::size_t k = 0; k < LETTER_COUNT; ++k) {
      if (grouping[k] == subset) letters += FORMAT_LETTERS[k];
    }
    if (letters.empty()) break;
    text += letters + '\t';
  }
  return text + '\n';
}

}  // namespace raa::fuzz
