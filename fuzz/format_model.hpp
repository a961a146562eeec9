#pragma once

// The alphabet file format written out from its description, as the fuzz
// targets' yardstick: its own delimiters, letter order and grouping, and no
// call into the library, so that a change there cannot carry the model along.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check.hpp"

namespace raa::fuzz {

inline constexpr std::string_view FORMAT_DELIMITERS = " \t,;.-";
inline constexpr std::string_view FORMAT_LETTERS = "ARNDCQEGHILKMFPSTWYV";
inline constexpr std::size_t LETTER_COUNT = FORMAT_LETTERS.size();

inline bool format_delimiter(char c) {
  return FORMAT_DELIMITERS.find(c) != std::string_view::npos;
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
  // FORMAT_LETTERS, in the order written.
  std::vector<std::vector<std::size_t>> tokens;
};

struct FormatModel {
  std::string echo;  // the READ section after its title
  std::vector<ModelLine> lines;
  std::size_t stop = 0;  // bytes a reader may consume: up to line 256's end
  bool truncated = false;
};

// What reading `text` has to give, worked out line by line on the whole text.
inline FormatModel format_model(std::string_view text) {
  FormatModel m;
  m.stop = end_of_line_256(text);
  m.truncated = m.stop < text.size();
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
      std::vector<std::size_t> letters;
      for (; i < line.size() && !format_delimiter(line[i]); ++i) {
        m.echo += line[i];
        const std::size_t k = FORMAT_LETTERS.find(line[i]);
        if (k == std::string_view::npos) continue;
        model.row[k] = subset;
        letters.push_back(k);
      }
      m.echo += '\t';
      if (!letters.empty()) {
        ++subset;
        model.tokens.push_back(std::move(letters));
      }
    }
    // The newline ends the last token, or is a token of its own after a
    // delimiter or alone; after a NUL byte it is not part of the text.
    const bool nul = line.size() < whole.size();
    if (newline && !nul && (line.empty() || format_delimiter(line.back()))) {
      m.echo += '\t';
    }
    m.echo += '\n';
    std::map<std::int64_t, std::int64_t> renamed;
    for (std::size_t k = 0; k < LETTER_COUNT; ++k) {
      const auto next = static_cast<std::int64_t>(renamed.size());
      model.grouping[k] = renamed.try_emplace(model.row[k], next).first->second;
    }
    m.lines.push_back(std::move(model));
  }
  return m;
}

// A grouping as the normalized form prints it: the letters of subset 0, 1,
// ... in FORMAT_LETTERS order, each subset followed by a tab, then a newline.
inline std::string grouping_text(const ModelRow& grouping) {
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
