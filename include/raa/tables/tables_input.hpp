#pragma once

// The one way the tools and the Python module read the tables of --tables:
// a file of pair frequencies or counts (table_reader.hpp) or a score matrix
// (score_matrix.hpp), told apart by their content, with the background
// --background names.
//
// A score matrix gives f = q, the target frequencies q_ij = p_i p_j
// exp(lambda S_ij) over their sum, and b_ij = p_i p_j, where p is the
// background (the implied one by default) and lambda its root
// (log_odds.hpp). With the implied background, p is taken again as the row
// sums of f, as reading f back as a table gives them: they equal the
// solution to within its rounding. A pair table gives the table reader's f;
// a background other than the implied one replaces its b, the product of
// its own letter frequencies, by p_i p_j. A pair table read without a
// background is exactly what read_pair_tables gives.
#include <array>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include <raa/data/blosum62.hpp>
#include <raa/data/pair_tables.hpp>
#include <raa/tables/background.hpp>

namespace raa {

enum class TableKind { pair_table, score_matrix };

struct MatrixStatistics {
  double lambda;          // nats per unit of score
  double expected_score;  // sum_ij p_i p_j S_ij
};

struct LoadedTables {
  PairTables tables;
  TableKind kind = TableKind::pair_table;
  // The background of b: "robinson", "blosum62", "implied" or the path of
  // its file; empty for a pair table read without one.
  std::string background;
  Frequencies frequencies{};  // the p of b, b_ij = p_i p_j
  // In nats: sum_ij q_ij lambda S_ij for a score matrix, sum_ij f_ij
  // ln(f_ij / b_ij) for a pair table.
  double entropy = 0;
  std::optional<MatrixStatistics> matrix;  // for a score matrix
};

// What the readers of tables read, for the messages of a file of another
// kind.
inline constexpr std::string_view TABLES_READ =
    "tables are read as pair frequencies or counts, or as a score matrix";

// Whether a file is a score matrix: the first line after the header that is
// neither blank nor a comment begins with a row label (is_row_label).
// A text that FileKind (io/file_kind.hpp) tells is of another kind, an
// alignment, FASTA or binary data, is TableError "NAME:LINE: this looks like
// KIND; READ", READ what the caller reads (TABLES_READ by default).
// Anything else, an empty file too, is read as a pair table, with its
// messages.
//
// Throws TableError for a bad table, matrix or background file, and for a
// matrix whose lambda has no positive root (pointing at its last row);
// OpenError or ReadError for a file that cannot be read.
LoadedTables read_tables(std::istream& in, std::string_view name,
                         const std::optional<Background>& background,
                         std::string_view read = TABLES_READ);

// `path` "-" reads standard input, named "standard input" in messages.
LoadedTables read_tables(const std::string& path,
                         const std::optional<Background>& background);

// A table of pairs, made by any means, taken as read_tables takes one read
// from a file: its b replaced by p_i p_j for a background other than the
// implied one, its own letter frequencies otherwise.
LoadedTables with_background(const PairTables& tables,
                             const std::optional<Background>& background);

// The built-in tables (blosum62_tables() of data/blosum62.hpp), with b
// replaced by p_i p_j as for a pair table when a background other than the
// implied one is given.
PairTables blosum62_tables(const std::optional<Background>& background);

// Where tables come from, as the header of a reduced score matrix says it:
// the file they are read from ("standard input" for "-"), or "BLOSUM62,
// built in" without one, then "; background NAME" (Background::name) when
// a background is given.
std::string tables_source(const std::optional<std::string>& file,
                          const std::optional<Background>& background);

// sum_ij f_ij ln(f_ij / b_ij) over the pairs with f_ij > 0, in nats, each
// term as f_ij (ln f_ij - ln b_ij), so that a b_ij far below f_ij cannot
// overflow the quotient.
double relative_entropy(const PairTables& tables);

// The same against the background p, b_ij = p_i p_j, each term as f_ij (ln
// f_ij - ln p_i - ln p_j): finite wherever every p_i is above 0, even where
// p_i p_j lies below the range of a double, as for a letter weighed by a
// tiny pseudocount alone. LoadedTables::entropy is this of its tables and
// frequencies for a table of pairs.
double relative_entropy(const std::array<double, PAIR_COUNT>& f,
                        const Frequencies& p);

}  // namespace raa
