// Stage 2 of observed_stages.hpp: the windows of one pattern and their
// classes, per start column.
//
// Fixed placements: every run of span consecutive residues of a row that can
// hit (no insert, a group at every position) is keyed by its start column,
// the columns of its other residues and its groups at the positions that
// are not free. The windows of one start column go into a table of open
// addressing by a hash of the rest of their key, keys compared in full, so
// two windows share a class exactly when their keys are equal. A window
// alone in its class finds no pair and is dropped.
//
// Adaptive matches: the rows with a residue at a start column are split,
// position after position, by the column and the group of their next
// residue (the pattern repeated), so that after t positions two rows share
// a class exactly when their first t residues agree. Where some row's match
// is t long, the classes of t that hold it and another row are kept, that
// row a source: its match holds on every row of its class. A row leaves
// when its run ends, a class when it is alone or when no row in it has a
// match still to come, so the work is the residues that some longer match
// still shares.
#include <algorithm>
#include <bit>
#include <limits>
#include <numeric>

#include "base/tasks.hpp"
#include "seeds/observed_stages.hpp"

namespace raa::detail {
namespace {

// Rows and columns handed to one task at a time.
constexpr std::size_t ROW_PIECE = 16;
constexpr std::size_t COLUMN_PIECE = 8;

// The groups of every residue under each distinct symbol of the pattern,
// and at each position the one it reads.
struct Grouped {
  std::vector<std::vector<std::uint8_t>> groups;
  std::vector<const std::uint8_t*> at;  // by position
};

Grouped grouped(const Residues& r, const PatternCodes& pattern,
                GroupCodes SymbolCodes::*reading) {
  Grouped g;
  std::vector<const SymbolCodes*> seen;
  std::vector<std::size_t> which;
  for (const SymbolCodes* codes : pattern.positions) {
    const auto at = std::find(seen.begin(), seen.end(), codes);
    which.push_back(static_cast<std::size_t>(at - seen.begin()));
    if (at == seen.end()) seen.push_back(codes);
  }
  g.groups.resize(seen.size());
  for (std::size_t s = 0; s < seen.size(); ++s) {
    const GroupCodes& codes = (*seen[s]).*reading;
    g.groups[s].resize(r.byte.size());
    for (std::size_t i = 0; i < r.byte.size(); ++i) {
      g.groups[s][i] = codes[r.byte[i]];
    }
  }
  for (const std::size_t s : which) g.at.push_back(g.groups[s].data());
  return g;
}

}  // namespace

Classes fixed_classes(const Residues& r, const PatternCodes& pattern,
                      unsigned threads) {
  const std::size_t residues = r.byte.size();
  const std::size_t span = pattern.span();
  const Grouped g = grouped(r, pattern, &SymbolCodes::aligned);
  // The residues that start a window that can hit, and its hash.
  std::vector<std::uint8_t> starts(residues, 0);
  std::vector<std::uint64_t> hash(residues, 0);
  run_in_pieces(
      r.rows, threads,
      [&](std::size_t from, std::size_t to) {
        for (std::size_t row = from; row < to; ++row) {
          const std::size_t end = r.start[row + 1];
          for (std::size_t k = r.start[row]; k + span <= end; ++k) {
            bool can_hit = true;
            std::uint64_t h = 0;
            for (std::size_t j = 0; j < span; ++j) {
              const std::uint8_t group = g.at[j][k + j];
              can_hit = can_hit && group != INSERT && group != NO_GROUP;
              h += MULTIPLIERS[j] * (r.column[k + j] - r.column[k]);
            }
            if (!can_hit) continue;
            for (const std::size_t j : pattern.keyed) {
              h += MULTIPLIERS[MAX_SEED_SPAN + j] * g.at[j][k + j];
            }
            starts[k] = 1;
            hash[k] = finish(h);
          }
        }
      },
      ROW_PIECE);
  // The windows by start column, in row order within each.
  std::vector<std::size_t> offset(r.columns + 1, 0);
  for (std::size_t k = 0; k < residues; ++k) {
    offset[r.column[k] + 1] += starts[k];
  }
  std::partial_sum(offset.begin(), offset.end(), offset.begin());
  std::vector<std::size_t> window(offset.back());
  std::vector<std::uint32_t> row_of(offset.back());
  {
    std::vector<std::size_t> next(offset.begin(), offset.end() - 1);
    for (std::size_t row = 0; row < r.rows; ++row) {
      for (std::size_t k = r.start[row]; k < r.start[row + 1]; ++k) {
        if (starts[k] == 0) continue;
        const std::size_t at = next[r.column[k]]++;
        window[at] = k;
        row_of[at] = static_cast<std::uint32_t>(row);
      }
    }
  }
  const auto same_key = [&](std::size_t a, std::size_t b) {
    for (std::size_t j = 1; j < span; ++j) {
      if (r.column[a + j] != r.column[b + j]) return false;
    }
    for (const std::size_t j : pattern.keyed) {
      if (g.at[j][a + j] != g.at[j][b + j]) return false;
    }
    return true;
  };
  Classes classes;
  classes.begin.assign(offset.begin(), offset.end() - 1);
  classes.end.assign(offset.begin(), offset.end() - 1);
  classes.entries.resize(offset.back());
  std::vector<std::size_t> labels(r.columns, 0);
  run_in_pieces(
      r.columns, threads,
      [&](std::size_t from, std::size_t to) {
        // A table of (hash, class) with room for twice the windows; a slot of
        // the same hash but another key is passed over, as an empty one ends
        // the search.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> table;
        constexpr std::uint32_t EMPTY =
            std::numeric_limits<std::uint32_t>::max();
        std::vector<std::uint32_t> label, first, size, number;
        for (std::size_t c = from; c < to; ++c) {
          const std::size_t base = offset[c];
          const std::size_t n = offset[c + 1] - base;
          if (n < 2) continue;  // no pair here
          table.assign(std::bit_ceil(2 * n), {0, EMPTY});
          const std::size_t mask = table.size() - 1;
          label.resize(n);
          first.clear();
          for (std::size_t i = 0; i < n; ++i) {
            const std::size_t w = window[base + i];
            const std::uint64_t h = hash[w];
            std::size_t at = h & mask;
            while (table[at].second != EMPTY &&
                   (table[at].first != h ||
                    !same_key(window[base + first[table[at].second]], w))) {
              at = (at + 1) & mask;
            }
            if (table[at].second == EMPTY) {
              table[at] = {h, static_cast<std::uint32_t>(first.size())};
              first.push_back(static_cast<std::uint32_t>(i));
            }
            label[i] = table[at].second;
          }
          // The classes of two windows or more, numbered from 1.
          size.assign(first.size(), 0);
          for (std::size_t i = 0; i < n; ++i) ++size[label[i]];
          number.assign(first.size(), 0);
          std::uint32_t next = 0;
          for (std::size_t k = 0; k < first.size(); ++k) {
            if (size[k] > 1) number[k] = ++next;
          }
          labels[c] = next + std::size_t{1};
          std::size_t& end = classes.end[c];
          for (std::size_t i = 0; i < n; ++i) {
            if (number[label[i]] != 0) {
              classes.entries[end++] = {row_of[base + i], number[label[i]],
                                        true};
            }
          }
        }
      },
      COLUMN_PIECE);
  classes.labels =
      labels.empty() ? 0 : *std::max_element(labels.begin(), labels.end());
  return classes;
}

namespace {

// A row at a start column while its residues are split.
struct Active {
  std::uint32_t row;
  std::uint32_t label;   // its class at the depth reached
  std::uint32_t length;  // its match, 0 for none
  std::uint32_t run;     // the residues its window may take from here
  std::uint64_t value;   // the column and group of its next residue
  std::size_t residue;   // its residue at the start column
};

// The entries of one start column: groups of entries, each of one length.
struct ColumnClasses {
  std::vector<std::vector<Classes::Entry>> groups;
  std::size_t labels = 0;
};

ColumnClasses split_column(std::vector<Active>& active, const Residues& r,
                           const Grouped& g, std::size_t period) {
  ColumnClasses out;
  std::vector<Active> next;
  std::vector<Classes::Entry> entries;
  for (std::uint32_t depth = 0; active.size() > 1; ++depth) {
    // The classes of depth + 1: by the class so far and the next residue.
    for (Active& a : active) {
      const std::size_t k = a.residue + depth;
      a.value = std::uint64_t{r.column[k]} << 8 | g.at[depth % period][k];
    }
    std::sort(active.begin(), active.end(),
              [](const Active& a, const Active& b) {
                return a.label != b.label   ? a.label < b.label
                       : a.value != b.value ? a.value < b.value
                                            : a.row < b.row;
              });
    next.clear();
    entries.clear();
    std::uint32_t label = 0;
    std::uint32_t kept = 0;
    for (std::size_t i = 0; i < active.size();) {
      std::size_t j = i + 1;
      while (j < active.size() && active[j].label == active[i].label &&
             active[j].value == active[i].value) {
        ++j;
      }
      // Rows i to j - 1 agree on depth + 1 residues.
      if (j - i > 1) {
        bool source = false;
        bool later = false;
        for (std::size_t a = i; a < j; ++a) {
          source = source || active[a].length == depth + 1;
          later = later || active[a].length > depth + 1;
        }
        if (source) {
          ++label;
          for (std::size_t a = i; a < j; ++a) {
            entries.push_back(
                {active[a].row, label, active[a].length == depth + 1});
          }
        }
        if (later) {
          std::size_t staying = 0;
          for (std::size_t a = i; a < j; ++a) {
            staying += active[a].run > depth + 1;
          }
          if (staying > 1) {
            ++kept;
            for (std::size_t a = i; a < j; ++a) {
              if (active[a].run <= depth + 1) continue;
              Active moved = active[a];
              moved.label = kept;
              next.push_back(moved);
            }
          }
        }
      }
      i = j;
    }
    if (!entries.empty()) {
      std::sort(entries.begin(), entries.end(),
                [](const Classes::Entry& a, const Classes::Entry& b) {
                  return a.row < b.row;
                });
      out.groups.push_back(entries);
      out.labels = std::max<std::size_t>(out.labels, label + std::size_t{1});
    }
    active.swap(next);
  }
  return out;
}

}  // namespace

Classes adaptive_classes(const Residues& r, const PatternCodes& pattern,
                         const std::vector<std::uint32_t>& lengths,
                         unsigned threads) {
  const std::size_t residues = r.byte.size();
  const std::size_t period = pattern.span();
  const Grouped g = grouped(r, pattern, &SymbolCodes::seeded);
  const Grouped aligned = grouped(r, pattern, &SymbolCodes::aligned);
  // The run from each residue: the residues up to the first that is an
  // insert, none of the 20 letters, or the row's end.
  std::vector<std::uint32_t> run(residues, 0);
  for (std::size_t row = 0; row < r.rows; ++row) {
    std::uint32_t length = 0;
    for (std::size_t k = r.start[row + 1]; k-- > r.start[row];) {
      const bool letter = g.at[0][k] != NO_GROUP && aligned.at[0][k] != INSERT;
      length = letter ? length + 1 : 0;
      run[k] = length;
    }
  }
  // The residues by start column, in row order within each.
  std::vector<std::size_t> offset(r.columns + 1, 0);
  for (std::size_t k = 0; k < residues; ++k) {
    offset[r.column[k] + 1] += run[k] > 0;
  }
  std::partial_sum(offset.begin(), offset.end(), offset.begin());
  std::vector<Active> starting(offset.back());
  {
    std::vector<std::size_t> next(offset.begin(), offset.end() - 1);
    for (std::size_t row = 0; row < r.rows; ++row) {
      for (std::size_t k = r.start[row]; k < r.start[row + 1]; ++k) {
        if (run[k] == 0) continue;
        starting[next[r.column[k]]++] = {
            static_cast<std::uint32_t>(row), 0, lengths[k], run[k], 0, k};
      }
    }
  }
  std::vector<ColumnClasses> columns(r.columns);
  run_in_pieces(
      r.columns, threads,
      [&](std::size_t from, std::size_t to) {
        std::vector<Active> active;
        for (std::size_t c = from; c < to; ++c) {
          active.assign(
              starting.begin() + static_cast<std::ptrdiff_t>(offset[c]),
              starting.begin() + static_cast<std::ptrdiff_t>(offset[c + 1]));
          // A match longer than its run never holds on another row.
          bool any = false;
          for (Active& a : active) {
            if (a.length > a.run) a.length = 0;
            any = any || a.length > 0;
          }
          if (any) columns[c] = split_column(active, r, g, period);
        }
      },
      COLUMN_PIECE);
  Classes classes;
  classes.all_sources = false;
  for (ColumnClasses& column : columns) {
    classes.labels = std::max(classes.labels, column.labels);
    for (std::vector<Classes::Entry>& group : column.groups) {
      classes.begin.push_back(classes.entries.size());
      classes.entries.insert(classes.entries.end(), group.begin(), group.end());
      classes.end.push_back(classes.entries.size());
    }
  }
  return classes;
}

}  // namespace raa::detail
