/*
 * Strips the blanks from a sequence, then for each alphabet reduces the residues to one string and
 * slides windows over it, once per k-mer length and once per gap. Each window is tallied under its
 * name in a map, and the tallies are read out in the order that names() lists the columns, so
 * counts and totals grow block by block in step.
 */
#include "kmers_plain.hpp"

#include <algorithm>
#include <map>

#include "reduce_plain.hpp"

namespace raa::plain {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' ||
         c == '\f';
}

// Every name of `size` letters of `letters`, in order.
std::vector<std::string> names(const std::string& letters, std::size_t size) {
  // Starting from the one empty name, each pass appends every letter to every name, so the last
  // letter varies fastest: AB with size 2 gives AA, AB, BA, BB.
  std::vector<std::string> all{""};
  for (std::size_t i = 0; i < size; ++i) {
    std::vector<std::string> longer;
    for (const std::string& name : all) {
      for (const char c : letters) longer.push_back(name + c);
    }
    all = longer;
  }
  return all;
}

}  // namespace

KmerRow kmer_row(std::string_view sequence,
                 const std::vector<PartitionRow>& alphabets,
                 const std::vector<unsigned>& lengths,
                 const std::vector<unsigned>& gaps) {
  std::string residues;
  // Blanks go before any window is formed, so a k-mer can span a line break; length still counts
  // residues that belong to no group.
  for (const char c : sequence) {
    if (!blank(c)) residues += c;
  }
  KmerRow row;
  row.length = residues.size();
  for (const PartitionRow& alphabet : alphabets) {
    // The reduced residue, upper case, or '-' for one in no group.
    std::string reduced;
    std::string letters;
    for (const char c : AA) {
      const char r = reduce_byte(c, alphabet);
      if (letters.find(r) == std::string::npos) letters += r;
    }
    std::sort(letters.begin(), letters.end(),
              [](char a, char b) { return AA.find(a) < AA.find(b); });
    for (const char c : residues) {
      char r = reduce_byte(c, alphabet);
      if (r >= 'a' && r <= 'z') r = static_cast<char>(r - 'a' + 'A');
      reduced += letters.find(r) == std::string::npos ? '-' : r;
    }
    const auto block = [&](const std::vector<std::string>& columns,
                           const auto& name_at, std::size_t windows) {
      std::map<std::string, std::uint32_t> counts;
      std::uint64_t total = 0;
      for (std::size_t i = 0; i < windows; ++i) {
        const std::string name = name_at(i);
        // A window touching a residue in no group adds to neither its column nor the block's
        // total.
        if (name.find('-') != std::string::npos) continue;
        ++counts[name];
        ++total;
      }
      for (const std::string& column : columns) {
        row.counts.push_back(counts.count(column) ? counts[column] : 0);
      }
      row.totals.push_back(total);
    };
    // The sizes are unsigned, so a sequence shorter than k must be caught before subtracting; 5
    // residues with k = 3 give 3 windows.
    for (const unsigned k : lengths) {
      block(
          names(letters, k),
          [&](std::size_t i) { return reduced.substr(i, k); },
          reduced.size() >= k ? reduced.size() - k + 1 : 0);
    }
    // A pair spans g + 2 residues: with g = 1, 5 residues give 3 windows, the last reading
    // positions 2 and 4.
    for (const unsigned g : gaps) {
      block(
          names(letters, 2),
          [&](std::size_t i) {
            return std::string{reduced[i], reduced[i + g + 1]};
          },
          reduced.size() > g + 1 ? reduced.size() - g - 1 : 0);
    }
  }
  return row;
}

}  // namespace raa::plain
