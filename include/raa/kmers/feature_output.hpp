#pragma once

// The rows of features in the forms machine-learning tools read, and in
// memory for the Python module.
//
// Contract, for each format (counts as decimal integers; frequencies as
// the shortest decimal text that reads back as the same float):
// - TSV: a header line "id", "label" (with labels), "length", the totals
//   (FeatureLayout::total_name), then the feature names; then a line a row,
//   every column, tab-separated.
// - svmlight (LIBSVM's format too): a line a row, "LABEL INDEX:VALUE ...",
//   the label as the labels file gives it or 0, the indices from 1 in
//   ascending order, only the columns that are not 0.
// - NPY 1.0: the matrix of rows x features, little-endian uint32 counts or
//   float32 frequencies in C order, loadable by numpy.load alone. Its
//   header is written first with the shape's row count padded to 20 digits
//   and written again at the end with the rows counted, the same length, so
//   the file is written once, in order, and never held.
// - the rows file beside NPY or svmlight: the TSV's first columns alone
//   ("id", "label", "length", the totals); the features file: "feature"
//   and the names, one a line, line i + 1 naming column i.
// An id is written as it is: it holds no white space.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/kmers/fasta_features.hpp>
#include <raa/kmers/features.hpp>

namespace raa {

// The labels of the svmlight rows, by id, from a file of lines "ID LABEL"
// (white space between; blank lines and lines that start with '#' are
// skipped, and a first line "id label" is a header). A label is a number
// as svmlight writes one (a sign, digits, a point, an exponent), kept as
// written.
class Labels {
 public:
  // Throws OpenError, ReadError, and LabelsError for a line that is not an
  // id and a number, or an id given twice.
  static Labels read(const std::string& path);
  static Labels read(std::istream& in, std::string_view name);

  // The label of `id`; throws LabelsError "'ID' has no label in NAME".
  const std::string& of(std::string_view id) const;
  std::size_t size() const { return labels_.size(); }

 private:
  std::string name_;
  std::unordered_map<std::string, std::string> labels_;
};

// "NAME:LINE: REASON", or without a line for an id not found.
class LabelsError : public Error {
 public:
  using Error::Error;
};

enum class FeatureFormat { tsv, svmlight, npy };

struct FeatureOutput {
  FeatureFormat format = FeatureFormat::tsv;
  bool frequencies = false;
  const Labels* labels = nullptr;  // none: no label column, svmlight 0
};

// A RowSink that writes one of the formats onto `out`, and the rows file
// onto `rows` where one is given.
class FeatureWriter : public RowSink {
 public:
  FeatureWriter(const FeatureLayout& layout, FeatureOutput output,
                std::ostream& out, std::ostream* rows = nullptr);

  // The headers: TSV's and the rows file's lines, NPY's padded one.
  void begin();
  // NPY: the header again with the rows counted (`out` is then seeked to
  // its start). Throws WriteError.
  void end();
  std::uint64_t rows() const { return rows_; }

  RowForm form() const override;
  std::size_t row_bytes() const override;
  std::unique_ptr<RowPiece> piece() override;
  void take(RowPiece& piece) override;

 private:
  const FeatureLayout& layout_;
  FeatureOutput output_;
  std::ostream& out_;
  std::ostream* rows_out_;
  std::uint64_t rows_ = 0;
};

// The features file: "feature", then the names one a line.
void write_feature_names(const FeatureLayout& layout, std::ostream& out);

// NPY 1.0's header for a matrix of `rows` x `columns` of uint32 (or
// float32), its row count padded to 20 digits: 128 bytes or more, a
// multiple of 64.
std::string npy_header(std::uint64_t rows, std::size_t columns, bool floats);

// The rows in memory, as CSR (compressed sparse rows) for the Python
// module: the row of each record, the columns above 0 of each in order.
struct FeatureMatrix {
  std::vector<std::string> ids;
  std::vector<std::uint64_t> lengths;
  std::vector<std::uint64_t> totals;        // rows x blocks
  std::vector<std::int64_t> row_starts{0};  // rows + 1: indptr
  std::vector<std::uint32_t> columns;       // indices
  std::vector<std::uint32_t> counts;        // data

  std::size_t rows() const { return ids.size(); }
  // The values of `counts` as frequencies, by the totals of their blocks.
  std::vector<float> frequencies(const FeatureLayout& layout) const;
  // The dense matrix, rows() x layout.size() in C order, into `out`, which
  // holds as many values: the counts, or their frequencies, 0 elsewhere.
  // The values are those of `counts` and frequencies() to the bit.
  void fill_dense(const FeatureLayout& layout,
                  std::span<std::uint32_t> out) const;
  void fill_dense(const FeatureLayout& layout, std::span<float> out) const;
};

// A RowSink that collects a FeatureMatrix.
class MatrixCollector : public RowSink {
 public:
  explicit MatrixCollector(FeatureMatrix& matrix) : matrix_(matrix) {}
  RowForm form() const override { return RowForm::sparse; }
  std::unique_ptr<RowPiece> piece() override;
  void take(RowPiece& piece) override;

 private:
  FeatureMatrix& matrix_;
};

}  // namespace raa
