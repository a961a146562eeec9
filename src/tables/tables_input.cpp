/*
 * Loads pair frequencies f, background products b, letter frequencies and an entropy in nats from
 * a pair table, a score matrix or the built-in BLOSUM62. The stream reader looks ahead to the
 * second significant line, picks a parser by it and hands that parser the replayed text. A pair
 * table brings its own f, so a chosen background replaces only b; a score matrix needs lambda
 * solved first, and f follows from it.
 */
#include <array>
#include <cmath>
#include <exception>
#include <ios>
#include <streambuf>
#include <utility>
#include <vector>

#include <raa/data/blosum62.hpp>
#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>
#include <raa/io/file_kind.hpp>
#include <raa/io/text.hpp>
#include <raa/tables/log_odds.hpp>
#include <raa/tables/scaling.hpp>
#include <raa/tables/score_matrix.hpp>
#include <raa/tables/table_reader.hpp>
#include <raa/tables/tables_input.hpp>

#include "io/replay.hpp"
#include "tables/tokens.hpp"

namespace raa {
namespace {

std::string described(const Background& background) {
  if (background.kind == Background::Kind::file) {
    return "the background of " + background.file;
  }
  return "the " + background.name() + " background";
}

LoadedTables score_matrix(const ScoreMatrix& matrix, std::string_view name,
                          const std::optional<Background>& given) {
  // Reports at the matrix's last row, as these faults belong to the whole matrix. It throws, so
  // code after a failed check may dereference the optional tested.
  const auto fail = [&](const std::string& reason) {
    throw TableError(name, matrix.last_row_line, reason);
  };
  const Scores& s = matrix.scores;
  if (!has_positive_score(s)) {
    fail(
        "no score of the 20 letters is above 0, so lambda has no positive "
        "root");
  }
  const Background background = given.value_or(Background{});
  LoadedTables loaded;
  loaded.kind = TableKind::score_matrix;
  loaded.background = background.name();
  Frequencies p;
  double lambda = 0;
  if (background.kind == Background::Kind::implied) {
    const auto implied = implied_background(s);
    if (!implied) {
      fail(
          "no lambda gives every letter a frequency above 0 in the "
          "background this matrix implies; give one, such as --background "
          "robinson");
    }
    p = implied->p;
    lambda = implied->lambda;
    // b as reading f back as a table forms it.
    loaded.tables = scaled_tables(target_frequencies(s, p, lambda));
    // Summed from the scaled f rather than copied from p, so that they agree with the b formed
    // from that same f.
    loaded.frequencies = row_sums(loaded.tables.f);
  } else {
    p = background_frequencies(background);
    const double expected = expected_score(s, p);
    // The sum of p[i] p[j] exp(lambda s) is 1 at lambda 0 and convex. Only a negative mean lets it
    // dip below 1 and climb back through 1 at a positive lambda. The negated test also rejects
    // NaN.
    if (!(expected < 0)) {
      fail("the expected score with " + described(background) + " is " +
           shortest_text(expected) +
           ", not below 0, so lambda has no positive root");
    }
    const auto root = score_lambda(s, p);
    if (!root) fail("lambda lies beyond the range of a double");
    lambda = *root;
    loaded.tables.f = target_frequencies(s, p, lambda);
    loaded.tables.b = pair_products(p);
    loaded.frequencies = p;
  }
  double weighted = 0;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    weighted += loaded.tables.f[r] * s[r];
  }
  // As f = p[i] p[j] exp(lambda s), the log of f / (p[i] p[j]) is lambda s, so the entropy is
  // lambda times the mean score under f: lambda 0.3 and mean 2 give 0.6.
  loaded.entropy = lambda * weighted;
  loaded.matrix = MatrixStatistics{lambda, expected_score(s, p)};
  return loaded;
}

// Whether the reader is to read a text of that kind with its own messages:
// a table, a score matrix, or a text of no kind known.
bool table_kind(std::string_view kind) {
  return kind.empty() || kind == "a score matrix" ||
         kind == "a table of pair frequencies or counts";
}

}  // namespace

LoadedTables read_tables(std::istream& in, std::string_view name,
                         const std::optional<Background>& background,
                         std::string_view read) {
  // Read ahead to the first row: the header, and the line after it. A
  // failure comes out of the readers as it would from `in`: thrown as it is
  // where `in` throws, else as the readers' ReadError.
  std::size_t significant = 0;
  bool matrix = false;
  FileKind kind;
  detail::LookAhead look(in, [&](const std::string& text) {
    kind.line(text);
    const std::vector<std::string_view> words = split_words(text);
    if (tokens::skipped(words) || ++significant < 2) return false;
    // The header does not decide; the line after it does: a matrix row starts with its letter, a
    // pair table's does not. With fewer than two significant lines `matrix` stays false and the
    // pair-table reader takes the text.
    matrix = is_row_label(words.front());
    return true;
  });
  // Checked before parsing, so that a file of another kind is named as such instead of failing on
  // its first odd word.
  if (!table_kind(kind.kind())) {
    throw TableError(name, kind.where(),
                     "this looks like " + std::string(kind.kind()) + "; " +
                         std::string(read));
  }
  std::istream& again = look.stream();
  if (matrix) {
    return score_matrix(read_score_matrix(again, name), name, background);
  }
  return with_background(read_pair_tables(again, name), background);
}

LoadedTables read_tables(const std::string& path,
                         const std::optional<Background>& background) {
  InputFile file(path);
  return read_tables(file.stream(), file.name(), background);
}

LoadedTables with_background(const PairTables& tables,
                             const std::optional<Background>& background) {
  LoadedTables loaded;
  loaded.tables = tables;
  // An implied background counts as none here: b and the table's own frequencies stay, though its
  // name is still recorded below.
  if (background && background->kind != Background::Kind::implied) {
    loaded.frequencies = background_frequencies(*background);
    loaded.tables.b = pair_products(loaded.frequencies);
  } else {
    // The table's own letter frequencies, those scaled_tables forms b of.
    loaded.frequencies = row_sums(tables.f);
  }
  if (background) loaded.background = background->name();
  loaded.entropy = relative_entropy(loaded.tables.f, loaded.frequencies);
  return loaded;
}

std::string tables_source(const std::optional<std::string>& file,
                          const std::optional<Background>& background) {
  std::string source = !file          ? "BLOSUM62, built in"
                       : *file == "-" ? std::string(STANDARD_INPUT_NAME)
                                      : *file;
  if (background) source += "; background " + background->name();
  return source;
}

PairTables blosum62_tables(const std::optional<Background>& background) {
  PairTables tables = blosum62_tables();
  if (background && background->kind != Background::Kind::implied) {
    tables.b = pair_products(background_frequencies(*background));
  }
  return tables;
}

double relative_entropy(const PairTables& tables) {
  double sum = 0;
  for (std::size_t r = 0; r < PAIR_COUNT; ++r) {
    const double f = tables.f[r];
    // A zero f adds nothing, the limit of x log x; computing it would give 0 times minus infinity,
    // a NaN.
    if (f > 0) sum += f * (std::log(f) - std::log(tables.b[r]));
  }
  return sum;
}

// Takes the logs of p[i] and p[j] apart, so their product cannot underflow: two frequencies of
// 1e-200 multiply to 0, while their logs are about -460.5 each.
double relative_entropy(const std::array<double, PAIR_COUNT>& f,
                        const Frequencies& p) {
  double sum = 0;
  for (std::size_t i = 0; i < AA_COUNT; ++i) {
    for (std::size_t j = 0; j < AA_COUNT; ++j) {
      const double v = f[pair_index(i, j)];
      if (v > 0) sum += v * (std::log(v) - std::log(p[i]) - std::log(p[j]));
    }
  }
  return sum;
}

}  // namespace raa
