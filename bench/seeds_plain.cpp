/*
 * Works out by direct enumeration the figures of a seed: its chance of hitting a random region,
 * the best pattern of a weight, and the counts of pairs and placements it hits in given sequences.
 * The probability functions list regions, or sets of placements, and add up their weights, so
 * their cost grows exponentially and most of them throw past a limit. The counting functions turn
 * two rows into a pairwise alignment, or strip their gaps, then try the seed at each start.
 * Nothing is kept between calls; each function builds its result from its arguments alone.
 */
#include "seeds_plain.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include <raa/data/amino_acids.hpp>

namespace raa::plain {
namespace {

// None of the three is a letter, so they stay apart from a representative letter in the same
// string.
constexpr char GAP = '-';
constexpr char INSERT = '+';
constexpr char NONE = '?';

// What a byte is in a pairwise column: GAP, INSERT, NONE (a residue in no
// group) or its group's representative.
char group_of(char c, const LetterMap& letters, Lowercase lowercase) {
  if (c == '-' || c == '.' || c == '_' || c == '~') return GAP;
  if (c >= 'a' && c <= 'z') {
    // Under Lowercase::insert the letter itself no longer matters; otherwise it is folded to upper
    // case and looked up like the rest.
    if (lowercase == Lowercase::insert) return INSERT;
    c = static_cast<char>(c - 'a' + 'A');
  }
  if (c < 'A' || c > 'Z') return NONE;
  const char representative = letters[static_cast<std::size_t>(c - 'A')];
  // The map gives X for a letter in no group. Turning it into NONE lets callers refuse it at a
  // '1', where two X would otherwise compare equal.
  return representative == 'X' ? NONE : representative;
}

// The letter of an aligned residue among the 20, or 0.
char letter_of(char c, Lowercase lowercase) {
  if (lowercase == Lowercase::aligned && c >= 'a' && c <= 'z') {
    c = static_cast<char>(c - 'a' + 'A');
  }
  return letter_index(c) == NOT_A_LETTER ? 0 : c;
}

// Bit i stands for position i, so the text reads from the lowest bit up: "1101" gives 1 + 2 + 8 =
// 11. A '1' must lie within the first 64 positions.
std::uint64_t ones_of(const std::string& pattern) {
  std::uint64_t ones = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '1') ones |= std::uint64_t{1} << i;
  }
  return ones;
}

}  // namespace

Probabilities seed_probabilities(const PartitionRow& alphabet,
                                 const PairTables& tables) {
  Probabilities sums;
  for (std::size_t x = 0; x < AA_COUNT; ++x) {
    for (std::size_t y = 0; y < AA_COUNT; ++y) {
      // The loops run over ordered pairs, so x, y and y, x are both added: a group of three
      // letters contributes nine entries of each table.
      if (alphabet[x] != alphabet[y]) continue;
      sums.match += tables.f[pair_index(x, y)];
      sums.chance += tables.b[pair_index(x, y)];
    }
  }
  return sums;
}

// Each region is a number whose bit i says whether column i matches. The weights of the regions
// hit are added: for "11", length 3 and match 0.5 these are 011, 110 and 111, each 0.125, so
// 0.375.
double sensitivity_by_regions(const std::string& pattern, double match,
                              std::size_t length) {
  // Length 26 already means 67,108,864 regions; one more column doubles that.
  if (length > 26) throw std::invalid_argument("too long to enumerate");
  const std::uint64_t ones = ones_of(pattern);
  long double total = 0;
  for (std::uint64_t region = 0; region < std::uint64_t{1} << length;
       ++region) {
    bool hit = false;
    for (std::size_t at = 0; at + pattern.size() <= length && !hit; ++at) {
      // The shift brings column `at` down to position 0 of the pattern. Only the '1' positions are
      // compared, so a '0' accepts a match or a mismatch.
      hit = ((region >> at) & ones) == ones;
    }
    if (!hit) continue;
    const int matches = std::popcount(region);
    total += std::pow(static_cast<long double>(match), matches) *
             std::pow(1.0L - match, static_cast<int>(length) - matches);
  }
  return static_cast<double>(total);
}

// Inclusion and exclusion over the non-empty sets of placements, a way independent of the regions.
// For "11", length 3 and match 0.5 the two single placements give 0.25 each and both together,
// covering three columns, take off 0.125: again 0.375.
double sensitivity_by_placements(const std::string& pattern, double match,
                                 std::size_t length) {
  // Must come before the subtraction below, which would wrap around for a pattern longer than the
  // region.
  if (length < pattern.size()) return 0;
  const std::size_t placements = length - pattern.size() + 1;
  if (placements > 16) throw std::invalid_argument("too many placements");
  const std::uint64_t ones = ones_of(pattern);
  long double total = 0;
  for (std::uint64_t set = 1; set < std::uint64_t{1} << placements; ++set) {
    std::uint64_t covered = 0;
    for (std::size_t at = 0; at < placements; ++at) {
      // The placements of a set all hit just when the union of their '1' columns matches, so a
      // column shared by two of them counts once. One bit a column keeps this to lengths up to 64.
      if ((set >> at & 1U) != 0) covered |= ones << at;
    }
    const long double term =
        std::pow(static_cast<long double>(match), std::popcount(covered));
    total += std::popcount(set) % 2 == 1 ? term : -term;
  }
  return static_cast<double>(total);
}

double scheme_sensitivity_by_regions(const SchemeText& scheme,
                                     const PairTables& tables,
                                     std::size_t length) {
  // The kinds: which symbols each pair matches, and their weight.
  std::vector<std::pair<std::string, long double>> kinds;
  // Letter pairs that match the same symbols are alike to any pattern, so they are merged into one
  // kind. The names are added in the order of scheme.symbols, which makes equal sets equal
  // strings.
  for (std::size_t x = 0; x < AA_COUNT; ++x) {
    for (std::size_t y = 0; y < AA_COUNT; ++y) {
      std::string names;
      for (const auto& [name, row] : scheme.symbols) {
        if (row[x] == row[y]) names += name;
      }
      const auto kind =
          std::find_if(kinds.begin(), kinds.end(),
                       [&](const auto& k) { return k.first == names; });
      if (kind == kinds.end()) {
        kinds.emplace_back(names, tables.f[pair_index(x, y)]);
      } else {
        kind->second += tables.f[pair_index(x, y)];
      }
    }
  }
  // The kind of fewest symbols, the first found, takes what the others
  // leave of 1.
  std::size_t least = 0;
  for (std::size_t i = 1; i < kinds.size(); ++i) {
    if (kinds[i].first.size() < kinds[least].first.size()) least = i;
  }
  long double others = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (i != least) others += kinds[i].second;
  }
  // With this the kinds sum to 1 whatever the table's own total, and so do the weights of the
  // regions built from them. If the others hold 0.3 and 0.2, this one gets 0.5.
  kinds[least].second = 1 - others;
  std::uint64_t regions = 1;
  for (std::size_t i = 0; i < length; ++i) {
    regions *= kinds.size();
    // Tested after each factor, so the product stops long before it could wrap. With 3 kinds,
    // length 13 gives 1,594,323 regions and passes; length 14 gives 4,782,969 and throws.
    if (regions > std::uint64_t{1} << 22) {
      throw std::invalid_argument("too many regions to enumerate");
    }
  }
  long double total = 0;
  std::vector<std::size_t> region(length, 0);
  for (std::uint64_t r = 0; r < regions; ++r) {
    std::uint64_t code = r;
    long double weight = 1;
    for (std::size_t i = 0; i < length; ++i) {
      // The digits of r in base kinds.size() are the kinds of the columns, lowest first: with 3
      // kinds, r = 5 gives 2, 1, then zeros.
      region[i] = code % kinds.size();
      code /= kinds.size();
      weight *= kinds[region[i]].second;
    }
    bool hit = false;
    for (const std::string& pattern : scheme.patterns) {
      // Since !hit also stops the loop for later patterns, a region hit by several patterns adds
      // its weight once.
      for (std::size_t at = 0; at + pattern.size() <= length && !hit; ++at) {
        bool all = true;
        for (std::size_t j = 0; j < pattern.size() && all; ++j) {
          all =
              kinds[region[at + j]].first.find(pattern[j]) != std::string::npos;
        }
        hit = all;
      }
    }
    if (hit) total += weight;
  }
  return static_cast<double>(total);
}

std::string best_pattern(std::size_t weight, std::size_t max_span, double match,
                         std::size_t length) {
  std::vector<std::pair<std::string, double>> all;
  for (std::size_t span = weight; span <= max_span; ++span) {
    // Spans with more than 16 positions beyond the weight are left out. The difference cannot
    // wrap, as span starts at weight.
    if (span - weight > 16) break;
    for (std::uint64_t bits = 0; bits < std::uint64_t{1} << span; ++bits) {
      std::string pattern(span, '0');
      for (std::size_t i = 0; i < span; ++i) {
        if ((bits >> i & 1U) != 0) pattern[i] = '1';
      }
      // A '0' at an end would only repeat a shorter pattern with fewer placements. For weight 3
      // and span 4 this leaves 1011 and 1101.
      if (pattern.front() != '1' || pattern.back() != '1' ||
          static_cast<std::size_t>(
              std::count(pattern.begin(), pattern.end(), '1')) != weight) {
        continue;
      }
      all.emplace_back(pattern, sensitivity_by_regions(pattern, match, length));
    }
  }
  double top = 0;
  for (const auto& [pattern, s] : all) top = std::max(top, s);
  std::string best;
  for (const auto& [pattern, s] : all) {
    // A pattern and its reverse have the same sensitivity but may differ in the last digits after
    // summing. The margin treats them as tied, so the rule below decides: 1101 wins over 1011.
    // With no candidates the result stays empty.
    if (s < top * (1 - 1e-12)) continue;
    // '1' before '0': the greater text in ASCII.
    if (best.empty() || pattern.size() < best.size() ||
        (pattern.size() == best.size() && pattern > best)) {
      best = pattern;
    }
  }
  return best;
}

Observed observed(const std::vector<std::string>& rows,
                  const LetterMap& letters, const std::string& pattern,
                  Lowercase lowercase, bool by_identity) {
  Observed counts;
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (std::size_t b = a + 1; b < rows.size(); ++b) {
      std::string x, y;  // the pairwise alignment, as groups
      std::size_t both = 0;
      std::size_t same = 0;
      // Both rows are indexed by the length of the first, so the rows must be equally long.
      for (std::size_t c = 0; c < rows[a].size(); ++c) {
        const char gx = group_of(rows[a][c], letters, lowercase);
        const char gy = group_of(rows[b][c], letters, lowercase);
        // A column with gaps in both rows is not part of this pair's alignment. Dropping it makes
        // its neighbours adjacent, so a seed can lie across it; a gap in one row only stays and
        // breaks the seed.
        if (gx == GAP && gy == GAP) continue;
        x += gx;
        y += gy;
        if (!by_identity) continue;
        const char lx = letter_of(rows[a][c], lowercase);
        const char ly = letter_of(rows[b][c], lowercase);
        // Identity compares the letters themselves, not their groups, and only where both rows
        // have one of the 20.
        if (lx != 0 && ly != 0) {
          ++both;
          if (lx == ly) ++same;
        }
      }
      bool found = false;
      for (std::size_t at = 0; at + pattern.size() <= x.size() && !found;
           ++at) {
        bool hit = true;
        for (std::size_t i = 0; i < pattern.size() && hit; ++i) {
          const char gx = x[at + i];
          const char gy = y[at + i];
          const bool residues =
              gx != GAP && gy != GAP && gx != INSERT && gy != INSERT;
          // A '0' still needs a residue in both rows, though one in no group will do. At a '1' two
          // residues in no group do not match each other.
          hit = residues && (pattern[i] == '0' || (gx != NONE && gx == gy));
        }
        found = hit;
      }
      // Integer division picks the tenth: 37 identical of 50 gives 370 / 50 = 7. Full identity
      // would give 10 and is put in 9; a pair with no comparable column goes to 0.
      const std::size_t decile =
          both == 0 ? 0 : std::min<std::size_t>(9, 10 * same / both);
      ++counts.pairs;
      counts.found += found ? 1 : 0;
      if (by_identity) {
        ++counts.decile_pairs[decile];
        counts.decile_found[decile] += found ? 1 : 0;
      }
    }
  }
  return counts;
}

Observed observed_scheme(const std::vector<std::string>& rows,
                         const SchemeText& scheme, Lowercase lowercase) {
  // Kept index for index with scheme.symbols, which symbol_of relies on. The lambda holds a
  // reference, so it can be defined before the loop below fills this.
  std::vector<std::pair<bool, LetterMap>> symbols;  // by name order given
  const auto symbol_of = [&](char name) -> const std::pair<bool, LetterMap>& {
    for (std::size_t i = 0; i < scheme.symbols.size(); ++i) {
      if (scheme.symbols[i].first == name) return symbols[i];
    }
    throw std::invalid_argument("no such symbol");
  };
  for (const auto& symbol : scheme.symbols) {
    const PartitionRow& row = symbol.second;
    const bool one_group = std::all_of(
        row.begin(), row.end(), [&](std::int32_t g) { return g == row[0]; });
    // A symbol with all letters in one group accepts any two residues, even those in no group,
    // such as X. One named '1' does not get this and still needs letters the map knows.
    symbols.emplace_back(one_group && symbol.first != '1', letter_map(row));
  }
  Observed counts;
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (std::size_t b = a + 1; b < rows.size(); ++b) {
      std::vector<std::pair<char, char>> columns;  // the pairwise alignment
      for (std::size_t c = 0; c < rows[a].size(); ++c) {
        if (is_gap(rows[a][c]) && is_gap(rows[b][c])) continue;
        columns.emplace_back(rows[a][c], rows[b][c]);
      }
      bool found = false;
      for (const std::string& pattern : scheme.patterns) {
        // found is not reset between patterns, so the first hit of any pattern ends the search and
        // the pair counts once.
        for (std::size_t at = 0;
             at + pattern.size() <= columns.size() && !found; ++at) {
          bool hit = true;
          for (std::size_t i = 0; i < pattern.size() && hit; ++i) {
            const auto& [free, letters] = symbol_of(pattern[i]);
            // The groups are looked up anew at each position, because the same column can match
            // under one symbol and not under another.
            const char gx = group_of(columns[at + i].first, letters, lowercase);
            const char gy =
                group_of(columns[at + i].second, letters, lowercase);
            const bool residues =
                gx != GAP && gy != GAP && gx != INSERT && gy != INSERT;
            hit = residues && (free || (gx != NONE && gx == gy));
          }
          found = hit;
        }
      }
      ++counts.pairs;
      counts.found += found ? 1 : 0;
    }
  }
  return counts;
}

namespace {

// The group of a letter under a symbol, case ignored; -1 for any other
// byte.
int seeded_group(char c, const PartitionRow& symbol) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const int k = letter_index(c);
  return k == NOT_A_LETTER ? -1 : symbol[static_cast<std::size_t>(k)];
}

bool match_holds(const std::string& x, std::size_t i, const std::string& y,
                 std::size_t j, std::size_t length,
                 const std::vector<PartitionRow>& pattern) {
  // A match that would run off the end of either sequence does not hold; this also keeps the
  // indexing below in range.
  if (i + length > x.size() || j + length > y.size()) return false;
  for (std::size_t t = 0; t < length; ++t) {
    // The pattern repeats for as long as the match goes on: with 3 symbols, a match of length 5
    // uses symbols 0, 1, 2, 0, 1.
    const PartitionRow& symbol = pattern[t % pattern.size()];
    const int gx = seeded_group(x[i + t], symbol);
    const int gy = seeded_group(y[j + t], symbol);
    if (gx < 0 || gy < 0 || gx != gy) return false;
  }
  return true;
}

}  // namespace

std::uint64_t occurrences(const std::vector<std::string>& database,
                          const std::string& query, std::size_t position,
                          const std::vector<PartitionRow>& pattern,
                          std::size_t length) {
  std::uint64_t count = 0;
  for (const std::string& s : database) {
    // Starts are taken within one sequence, so no occurrence runs from one sequence into the next.
    for (std::size_t j = 0; j + length <= s.size(); ++j) {
      count += match_holds(query, position, s, j, length, pattern) ? 1 : 0;
    }
  }
  return count;
}

Match adaptive_match(const std::vector<std::string>& database,
                     const std::string& query, std::size_t position,
                     const std::vector<PartitionRow>& pattern,
                     std::uint64_t max_matches) {
  // Lengthening a match can only lose occurrences, so the first length at or under max_matches is
  // the shortest. With a limit of 10, counts of 50, 12 and 3 give length 3 and count 3.
  for (std::size_t length = 1; position + length <= query.size(); ++length) {
    const std::uint64_t count =
        occurrences(database, query, position, pattern, length);
    if (count <= max_matches) {
      // Once the count is 0 a longer match would also have none, so the search ends without a
      // match.
      return count == 0 ? Match{} : Match{length, count};
    }
  }
  return {};
}

Adaptive observed_adaptive(const std::vector<std::string>& rows,
                           const std::vector<std::string>& database,
                           const std::vector<std::vector<PartitionRow>>& set,
                           std::uint64_t max_matches, Lowercase lowercase) {
  Adaptive counts;
  // Each row's matches: by residue, for each pattern.
  std::vector<std::vector<std::vector<Match>>> matches(rows.size());
  for (std::size_t a = 0; a < rows.size(); ++a) {
    std::string query;
    for (const char c : rows[a]) {
      // Everything but gaps is kept, lower case and unknown letters too, so that positions in
      // query agree with the residue numbers holds_on works out.
      if (!is_gap(c)) query += c;
    }
    counts.residues += query.size();
    for (const std::vector<PartitionRow>& pattern : set) {
      std::vector<Match>& of = matches[a].emplace_back();
      for (std::size_t i = 0; i < query.size(); ++i) {
        of.push_back(adaptive_match(database, query, i, pattern, max_matches));
        counts.occurrences += of.back().count;
        if (of.back().count > 0) {
          ++counts.matches;
          counts.lengths += of.back().length;
        }
      }
    }
  }
  // Does the match of row x's residues hold on y over their alignment?
  const auto holds_on = [&](std::size_t x, std::size_t y) {
    std::vector<std::pair<char, char>> columns;
    std::vector<std::size_t> residue;  // of x at each pairwise column
    std::size_t next = 0;
    for (std::size_t c = 0; c < rows[x].size(); ++c) {
      if (is_gap(rows[x][c]) && is_gap(rows[y][c])) continue;
      columns.emplace_back(rows[x][c], rows[y][c]);
      // The number of residues of x before this column: for x = "A-CD" with no column dropped, 0,
      // 1, 1, 2. At a gap of x it names the residue to come, or one past the end, so such columns
      // are skipped below before it is used.
      residue.push_back(next);
      if (!is_gap(rows[x][c])) ++next;
    }
    for (std::size_t at = 0; at < columns.size(); ++at) {
      if (is_gap(columns[at].first)) continue;
      for (std::size_t p = 0; p < set.size(); ++p) {
        const Match m = matches[x][p][residue[at]];
        if (m.count == 0 || at + m.length > columns.size()) continue;
        bool hit = true;
        // The length found without gaps is laid over as many consecutive columns, so a gap in
        // either row inside it breaks the match.
        for (std::size_t t = 0; t < m.length && hit; ++t) {
          const auto [cx, cy] = columns[at + t];
          const PartitionRow& symbol = set[p][t % set[p].size()];
          const bool residues =
              residue_kind(cx, lowercase) == Residue::aligned &&
              residue_kind(cy, lowercase) == Residue::aligned;
          const int gx = seeded_group(cx, symbol);
          const int gy = seeded_group(cy, symbol);
          hit = residues && gx >= 0 && gx == gy;
        }
        if (hit) return true;
      }
    }
    return false;
  };
  for (std::size_t a = 0; a < rows.size(); ++a) {
    for (std::size_t b = a + 1; b < rows.size(); ++b) {
      ++counts.pairs;
      // Asked both ways, because each row's matches have lengths found from its own residues and
      // may hold in one direction only. The pair still counts once, as || binds before the
      // conditional.
      counts.found += holds_on(a, b) || holds_on(b, a) ? 1 : 0;
    }
  }
  return counts;
}

Chance observed_chance(const std::vector<std::vector<std::string>>& alignments,
                       const LetterMap& letters, const std::string& pattern) {
  // Every sequence, gaps removed, as groups with case ignored.
  std::vector<std::vector<std::string>> sequences;
  for (const auto& rows : alignments) {
    // Sequences stay grouped by alignment, so that the loops below compare only those of different
    // alignments.
    auto& of = sequences.emplace_back();
    for (const std::string& row : rows) {
      std::string s;
      for (const char c : row) {
        const char g = group_of(c, letters, Lowercase::aligned);
        // With lower case read as aligned, no INSERT arises. A residue in no group stays as NONE
        // and keeps its place, so the letters around it do not become adjacent.
        if (g != GAP) s += g;
      }
      of.push_back(s);
    }
  }
  Chance chance;
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    for (std::size_t j = i + 1; j < sequences.size(); ++j) {
      for (const std::string& x : sequences[i]) {
        for (const std::string& y : sequences[j]) {
          for (std::size_t u = 0; u + pattern.size() <= x.size(); ++u) {
            for (std::size_t v = 0; v + pattern.size() <= y.size(); ++v) {
              // Each pair of starts counts, hit or not: lengths 5 and 4 with a pattern of 3 give 3
              // x 2 = 6 placements.
              ++chance.placements;
              bool hit = true;
              for (std::size_t k = 0; k < pattern.size() && hit; ++k) {
                hit = pattern[k] == '0' ||
                      (x[u + k] != NONE && x[u + k] == y[v + k]);
              }
              if (hit) ++chance.hits;
            }
          }
        }
      }
    }
  }
  return chance;
}

}  // namespace raa::plain
