#pragma once

// The algorithms of the library written out plainly, step by step, on plain
// int arrays and C stdio, as the yardstick for the benchmarks and the
// agreement test: one character per output call, keys recomputed at every
// comparison, lines read with fgets into a 256-byte buffer.

#include <cstdio>

#include <raa/data/amino_acids.hpp>

namespace raa::literal {

constexpr int N = static_cast<int>(AA_COUNT);
constexpr int PARTITIONS = static_cast<int>(MAX_PARTITIONS);
constexpr int PAIRS = static_cast<int>(PAIR_COUNT);

void normalize(int row[N]);
void display_partition(const int row[N], std::FILE* out);

// Reads at most 256 lines of at most 255 bytes, newline included, into
// `table`, echoing the tokens on `out`; returns the number of lines.
int read_partitions(std::FILE* in, int table[][N], std::FILE* out);

bool equals(const int p[N], const int q[N]);
int max_partition(const int row[N]);
void display_subset_matching_matrix(const int row[N], std::FILE* out);
double eval_partition(const int row[N], const double* f_table,
                      const double* b_table);

void condensate(int B, const int table[][N], const double* f_table,
                const double* b_table, std::FILE* out);

// The best partition into k subsets of the first `letters` letters of AA,
// for every k from 1 to `letters`, by the subset dynamic program level by
// level over all sets of letters: rows[k-1] is the partition, normalized,
// with -1 for the letters left out, and values[k-1] its score as summed
// here. Ties go to the smallest subset of the first letter, read as a number
// with bit i for AA[i], then the same for the rest.
void best_partitions(int letters, const double* f_table, const double* b_table,
                     int rows[][N], double values[]);

}  // namespace raa::literal
