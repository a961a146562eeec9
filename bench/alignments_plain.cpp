/*
 * Counts amino acid pairs in aligned sequences by brute force, as a reference for a faster
 * version. cluster_rows links rows that are similar enough and returns a label per row;
 * pair_weights takes those labels and adds up the letter pairs between rows of different clusters.
 * Both must be given the same lowercase setting, since it decides which characters count as
 * letters. The remaining functions give the error allowed in a comparison and the number of
 * clusters.
 */
#include "alignments_plain.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace raa::plain {
namespace {

// Position among the 20 letters, or -1; lower case counts as upper case
// only when it is read so, and is an insert residue otherwise.
int letter(char c, Lowercase lowercase) {
  constexpr std::string_view LETTERS = "ARNDCQEGHILKMFPSTWYV";
  if (c >= 'a' && c <= 'z') {
    if (lowercase == Lowercase::insert) return -1;
    c = static_cast<char>(c - 'a' + 'A');
  }
  const std::size_t k = LETTERS.find(c);
  return k == std::string_view::npos ? -1 : static_cast<int>(k);
}

}  // namespace

std::vector<std::uint32_t> cluster_rows(const std::vector<std::string>& rows,
                                        bool clustering, double identity,
                                        Lowercase lowercase) {
  const std::size_t n = rows.size();
  std::vector<std::size_t> group(n);
  for (std::size_t i = 0; i < n; ++i) group[i] = i;
  for (std::size_t i = 0; clustering && i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      std::size_t same = 0;
      std::size_t both = 0;
      // Rows must be of equal length, as the first one's length bounds the index into both.
      for (std::size_t c = 0; c < rows[i].size(); ++c) {
        const int x = letter(rows[i][c], lowercase);
        const int y = letter(rows[j][c], lowercase);
        if (x < 0 || y < 0) continue;
        ++both;
        if (x == y) ++same;
      }
      const double percent = both == 0 ? 0.0
                                       : 100.0 * static_cast<double>(same) /
                                             static_cast<double>(both);
      // Joining relabels the whole group, so two rows can share a cluster through a third without
      // being similar themselves.
      if (percent >= identity && group[i] != group[j]) {
        // Copied because the loop overwrites group[j] itself.
        const std::size_t old = group[j];
        for (std::size_t& g : group) {
          if (g == old) g = group[i];
        }
      }
    }
  }
  // Renumbered in the order of first appearance.
  std::vector<std::uint32_t> label(n);
  std::vector<std::size_t> seen;
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t k = 0;
    while (k < seen.size() && seen[k] != group[i]) ++k;
    // If row 2 joins row 0 and then row 1, the groups 1, 1, 1, 3 become labels 0, 0, 0, 1.
    if (k == seen.size()) seen.push_back(group[i]);
    label[i] = static_cast<std::uint32_t>(k);
  }
  return label;
}

std::array<double, PAIR_COUNT> pair_weights(
    const std::vector<std::string>& rows,
    const std::vector<std::uint32_t>& clusters, Lowercase lowercase) {
  std::vector<double> size(rows.size(), 0.0);
  for (const std::uint32_t c : clusters) size[c] += 1;
  std::array<double, PAIR_COUNT> w{};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = i + 1; j < rows.size(); ++j) {
      if (clusters[i] == clusters[j]) continue;
      // Between clusters of 2 and 5 rows each of the 10 row pairs weighs 1/10, so a column full of
      // letters adds 1 in all.
      const double weight = 1.0 / (size[clusters[i]] * size[clusters[j]]);
      for (std::size_t c = 0; c < rows[i].size(); ++c) {
        const int x = letter(rows[i][c], lowercase);
        const int y = letter(rows[j][c], lowercase);
        if (x < 0 || y < 0) continue;
        // Both orders are added, so the table is symmetric and a letter paired with itself gains
        // twice the weight.
        w[static_cast<std::size_t>(x * 20 + y)] += weight;
        w[static_cast<std::size_t>(y * 20 + x)] += weight;
      }
    }
  }
  return w;
}

double weight_tolerance(std::size_t rows, std::size_t columns,
                        std::size_t clusters) {
  const std::size_t n = rows;
  const std::size_t k = clusters;
  return static_cast<double>(n * (n - 1) / 2 * columns + k * columns + k + 2) *
         std::ldexp(1.0, -53);
}

std::uint32_t cluster_count(const std::vector<std::uint32_t>& labels) {
  std::uint32_t count = 0;
  for (const std::uint32_t label : labels) count = std::max(count, label + 1);
  return count;
}

}  // namespace raa::plain
