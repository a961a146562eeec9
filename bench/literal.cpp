/*
 * Reads, prints, compares and scores partitions held as rows of one label per letter, and boils a
 * set of them down to one line of options. A report reads the rows first, normalizes them, then
 * passes them to condensate, which groups the letter pairs that every partition treats alike and
 * sums both tables over each group. best_partitions stands apart: it builds optimal rows from the
 * tables alone. Nothing is kept here between calls, so the caller owns all rows and tables.
 */
#include "literal.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace raa::literal {

// The original reader took a line into a buffer of this many bytes, its
// newline included, and the rest of a longer line as the next line.
constexpr int LINE_BUFFER_SIZE = 256;

// Finished labels are parked as negative numbers so that they cannot be mistaken for labels still
// to be replaced; the last loop turns -1, -2 into 0, 1. A row starting 5 5 2 5 becomes -1 -1 -2
// -1, then 0 0 1 0. Labels must not be negative on entry.
void normalize(int row[N]) {
  int next = 1;
  for (int i = 0; i < N; i++) {
    if (row[i] < 0) continue;
    const int v = row[i];
    for (int j = i; j < N; j++) {
      if (row[j] == v) row[j] = -next;
    }
    next++;
  }
  for (int i = 0; i < N; i++) row[i] = ~row[i];
}

void display_partition(const int row[N], std::FILE* out) {
  for (int label = 0; label < N; label++) {
    int printed = 0;
    for (int k = 0; k < N; k++) {
      if (row[k] == label) {
        std::fputc(AA[static_cast<std::size_t>(k)], out);
        printed++;
      }
    }
    if (printed != 0) std::fputc('\t', out);
  }
  std::fputc('\n', out);
}

// Only letters found on a line are written, so the caller must fill the table beforehand; a letter
// named twice keeps its last subset.
int read_partitions(std::FILE* in, int table[][N], std::FILE* out) {
  char line[LINE_BUFFER_SIZE];
  std::fprintf(out, "* READ : \n");
  int i = 0;
  for (; i < PARTITIONS; i++) {
    if (std::fgets(line, static_cast<int>(sizeof line), in) == nullptr) break;
    int subset = 0;
    for (char* token = std::strtok(line, " \t,;.-"); token != nullptr;
         token = std::strtok(nullptr, " \t,;.-")) {
      int matches = 0;
      // The newline is no delimiter, so it can form a token of its own, which prints just a tab.
      for (char* c = token; *c != '\0' && *c != '\n'; c++) {
        std::fputc(*c, out);
        for (int k = 0; k < N; k++) {
          if (*c == AA[static_cast<std::size_t>(k)]) {
            table[i][k] = subset;
            matches++;
          }
        }
      }
      std::fputc('\t', out);
      // A token without any letter of AA, such as a number, uses up no label.
      if (matches != 0) subset++;
    }
    std::fputc('\n', out);
  }
  return i;
}

// Only the grouping counts, not the labels: 0 0 1 and 7 7 3 group their letters alike.
bool equals(const int p[N], const int q[N]) {
  for (int i = 0; i < N - 1; i++) {
    for (int j = i + 1; j < N; j++) {
      if ((p[i] == p[j]) != (q[i] == q[j])) return false;
    }
  }
  return true;
}

int max_partition(const int row[N]) {
  int m = 0;
  for (int k = 0; k < N; k++) {
    if (row[k] > m) m = row[k];
  }
  return m;
}

void display_subset_matching_matrix(const int row[N], std::FILE* out) {
  std::fprintf(out, "{");
  for (int i = 0; i < N; i++) {
    for (int j = 0; j < N; j++) {
      std::fprintf(out, "%i", row[i] == row[j] ? 1 : 0);
      if (i != N - 1 || j != N - 1) std::fprintf(out, ",");
    }
    std::fprintf(out, "\n");
  }
  std::fprintf(out, "}");
}

double eval_partition(const int row[N], const double* f_table,
                      const double* b_table) {
  const int m = max_partition(row);
  double sum = 0.0;
  for (int g = 0; g <= m; g++) {
    double f_sum = 0.0;
    double b_sum = 0.0;
    for (int j = 0; j < N; j++) {
      for (int k = 0; k < N; k++) {
        if (row[j] == g && row[k] == g) {
          f_sum += f_table[N * j + k];
          b_sum += b_table[N * j + k];
        }
      }
    }
    // A label without letters has zero sums and is skipped here, which also keeps the logarithm
    // and the division defined.
    if (f_sum > 0 && b_sum > 0) sum += f_sum * std::log(f_sum / b_sum);
  }
  return sum;
}

namespace {

// The key of a class: the last partition whose flag is 1, then the count of
// flags that are 1, both recomputed on every call.
int key_last(const int vector[PARTITIONS], int B) {
  // A class with no flag set also gives 0, like one with flag 0 alone; the count tells them apart.
  int last = 0;
  for (int p = 0; p < B; p++) {
    if (vector[p] == 1) last = p;
  }
  return last;
}

int key_count(const int vector[PARTITIONS], int B) {
  int count = 0;
  for (int p = 0; p < B; p++) {
    if (vector[p] == 1) count++;
  }
  return count;
}

// Flags 1 0 1 rank above 1 1 0 because their last set flag comes later; 0 1 1 and 1 0 1 tie, and
// neither is greater.
bool key_greater(const int a[PARTITIONS], const int b[PARTITIONS], int B) {
  const int a_last = key_last(a, B);
  const int b_last = key_last(b, B);
  if (a_last != b_last) return a_last > b_last;
  return key_count(a, B) > key_count(b, B);
}

struct Arrays {
  int pair_vectors[PAIRS][PARTITIONS];
  int class_vectors[PAIRS][PARTITIONS];
  // Maps a pair to its class, while class_order maps an output position to a class; there can be
  // no more classes than pairs.
  int pair_class[PAIRS];
  int class_order[PAIRS];
};

}  // namespace

void condensate(int B, const int table[][N], const double* f_table,
                const double* b_table, std::FILE* out) {
  // The working arrays live in the call's own frame, about 820 KB.
  Arrays arrays;
  auto& pair_vectors = arrays.pair_vectors;
  auto& class_vectors = arrays.class_vectors;
  auto& pair_class = arrays.pair_class;
  auto& class_order = arrays.class_order;

  for (int p = 0; p < B; p++) {
    for (int i = 0; i < N; i++) {
      for (int j = 0; j < N; j++) {
        pair_vectors[N * i + j][p] = table[p][i] == table[p][j] ? 1 : 0;
      }
    }
  }

  int A = 0;
  for (int r = 0; r < PAIRS; r++) {
    if (A == 0) {
      for (int p = 0; p < B; p++) class_vectors[0][p] = pair_vectors[r][p];
      pair_class[r] = 0;
      A = 1;
    } else if (B == 0) {
      // Without partitions nothing separates the pairs, so they all share class 0.
      pair_class[r] = 0;
    } else {
      int found = -1;
      for (int c = 0; c < A && found < 0; c++) {
        int equal = 1;
        for (int p = 0; p < B; p++) {
          if (pair_vectors[r][p] != class_vectors[c][p]) {
            equal = 0;
            break;
          }
        }
        if (equal) found = c;
      }
      if (found < 0) {
        for (int p = 0; p < B; p++) class_vectors[A][p] = pair_vectors[r][p];
        found = A;
        A++;
      }
      pair_class[r] = found;
    }
  }

  // The exchanges below sort by rising key but are not stable, so the order of tied classes
  // depends on this reversed start. From 3 2 1 0, with 3 and 2 tied, 1 smaller and 0 greatest,
  // they give 1 2 3 0.
  for (int k = 0; k < A; k++) class_order[k] = A - 1 - k;
  for (int x = 1; x < A; x++) {
    for (int y = 0; y < x; y++) {
      if (key_greater(class_vectors[class_order[y]],
                      class_vectors[class_order[x]], B)) {
        const int swap = class_order[x];
        class_order[x] = class_order[y];
        class_order[y] = swap;
      }
    }
  }

  std::fprintf(out, " -A %d", A);
  std::fprintf(out, " -B %d", B);
  std::fprintf(out, " -M \\{");
  for (int p = 0; p < B; p++) {
    std::fprintf(out, "\\{");
    for (int k = 0; k < A; k++) {
      std::fprintf(out, "%d", class_vectors[class_order[k]][p]);
      if (k != A - 1) std::fprintf(out, ",");
    }
    std::fprintf(out, "\\}");
    if (p != B - 1) std::fprintf(out, ",");
  }
  std::fprintf(out, "\\}");
  const double* tables[2] = {f_table, b_table};
  const char* options[2] = {" -f ", " -b "};
  for (int t = 0; t < 2; t++) {
    std::fprintf(out, "%s", options[t]);
    for (int k = 0; k < A; k++) {
      double sum = 0.0;
      for (int r = 0; r < PAIRS; r++) {
        // Going through class_order again keeps value k in line with column k of the matrix above.
        if (pair_class[r] == class_order[k]) sum += tables[t][r];
      }
      std::fprintf(out, "%.5f", sum);
      if (k != A - 1) std::fprintf(out, ",");
    }
  }
  std::fprintf(out, "\n");
}

// Time and memory grow exponentially: the score table alone holds (letters + 1) * 2^letters
// doubles, 11264 for 10 letters.
void best_partitions(int letters, const double* f_table, const double* b_table,
                     int rows[][N], double values[]) {
  const unsigned sets = 1u << letters;
  std::vector<double> term(sets);
  for (unsigned s = 0; s < sets; s++) {
    double f_sum = 0.0;
    double b_sum = 0.0;
    for (int j = 0; j < letters; j++) {
      for (int k = 0; k < letters; k++) {
        if ((s >> j & 1) != 0 && (s >> k & 1) != 0) {
          f_sum += f_table[N * j + k];
          b_sum += b_table[N * j + k];
        }
      }
    }
    term[s] = f_sum > 0 && b_sum > 0 ? f_sum * std::log(f_sum / b_sum) : 0.0;
  }

  // best[k * sets + m]: the best score of m cut into k subsets, each subset
  // taken as the one that holds the first letter of what is left.
  const double none = -std::numeric_limits<double>::infinity();
  std::vector<double> best(static_cast<std::size_t>(letters + 1) * sets, none);
  const auto at = [sets](int k, unsigned m) {
    return static_cast<std::size_t>(k) * sets + m;
  };
  // Only the empty set can be cut into zero subsets; impossible cuts, such as two letters into
  // three subsets, stay at minus infinity.
  best[at(0, 0)] = 0.0;
  for (int k = 1; k <= letters; k++) {
    for (unsigned m = 1; m < sets; m++) {
      // Isolates the lowest set bit: 12 (binary 1100) gives 4.
      const unsigned first = m & (~m + 1);
      // Steps down through the subsets of m: 13 gives 13, 12, 9, 8, 5, 4, 1. Keeping those with
      // the first letter, here 13, 9, 5 and 1, meets each cut once instead of once per order of
      // its subsets.
      for (unsigned s = m; s != 0; s = (s - 1) & m) {
        if ((s & first) == 0) continue;
        const double value = term[s] + best[at(k - 1, m ^ s)];
        if (value > best[at(k, m)]) best[at(k, m)] = value;
      }
    }
  }

  for (int k = 1; k <= letters; k++) {
    values[k - 1] = best[at(k, sets - 1)];
    for (int i = 0; i < N; i++) rows[k - 1][i] = -1;
    unsigned m = sets - 1;
    for (int part = k; part >= 1; part--) {
      const unsigned first = m & (~m + 1);
      // Counting upwards makes the smallest subset win a tie.
      for (unsigned s = first; s <= m; s++) {
        if ((s & m) != s || (s & first) == 0) continue;
        // Exact comparison works because the same addition of the same stored values produced the
        // maximum.
        if (term[s] + best[at(part - 1, m ^ s)] == best[at(part, m)]) {
          for (int i = 0; i < letters; i++) {
            // Parts count down from k, so the labels count up from 0; as each subset holds the
            // first letter left, the row comes out normalized.
            if ((s >> i & 1) != 0) rows[k - 1][i] = k - part;
          }
          m ^= s;
          break;
        }
      }
    }
  }
}

}  // namespace raa::literal
