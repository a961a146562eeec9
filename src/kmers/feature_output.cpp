// The formats of the rows. Each lane formats its rows into a piece's own
// text (a row reserves its largest size, then writes through a pointer)
// and the writer passes the pieces on in order; nothing is formatted on the
// writing thread.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

#include <raa/io/file_input.hpp>
#include <raa/io/text.hpp>
#include <raa/kmers/feature_output.hpp>

namespace raa {
namespace {

// The most bytes a value takes in text, its separator in front.
constexpr std::size_t COUNT_TEXT = 11;      // "\t4294967295"
constexpr std::size_t FREQUENCY_TEXT = 16;  // "\t1.17549435e-38", and more
constexpr std::size_t TOTAL_TEXT = 21;      // "\t" and 20 digits
constexpr std::size_t INDEX_TEXT = 10;      // " 16777216:"
constexpr std::size_t NPY_ALIGNMENT = 64;
constexpr std::size_t NPY_ROW_DIGITS = 20;  // the most of a 64-bit count
// The magic string and version 1.0, whose last byte is a NUL.
constexpr std::string_view NPY_MAGIC{"\x93NUMPY\x01\x00", 8};

// Writes the digits at `at` without a NUL and returns the byte past them; the caller has to
// reserve the room.
char* put(char* at, std::uint64_t value) {
  // Most counts of a sequence are one digit.
  if (value < 10) {
    *at = static_cast<char>('0' + value);
    return at + 1;
  }
  return std::to_chars(at, at + 20, value).ptr;
}

char* put(char* at, float value) {
  return std::to_chars(at, at + 24, value).ptr;
}

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// A piece's text, grown without the zeros std::string would write first:
// a row reserves its largest size and writes through a pointer.
struct Text {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::size_t capacity = 0;

  // Makes sure `most` bytes are free after the text and returns where they start. The size is left
  // for the caller to advance, and a pointer from an earlier call is void once the text grows.
  char* room(std::size_t most) {
    if (size + most > capacity) {
      // At least doubling keeps the copying small over many rows: with 90 of 100 bytes used and 30
      // wanted, 120 are needed and 200 are taken.
      const std::size_t grown = std::max(size + most, 2 * capacity);
      auto bigger = std::make_unique_for_overwrite<char[]>(grown);
      // An empty text may have no buffer yet, and memcpy must not be given a null pointer.
      if (size > 0) std::memcpy(bigger.get(), data.get(), size);
      data = std::move(bigger);
      capacity = grown;
    }
    return data.get() + size;
  }
};

// Appends up to `most` bytes through `write`, which returns where it ended.
template <class Write>
void append(Text& text, std::size_t most, const Write& write) {
  char* const start = text.room(most);
  text.size += static_cast<std::size_t>(write(start) - start);
}

// "ID[\tLABEL]\tLENGTH\tTOTAL..." without a newline.
char* put_leading(char* at, std::string_view id, const std::string* label,
                  const FeatureRow& row) {
  at = put(at, id);
  if (label != nullptr) {
    *at++ = '\t';
    at = put(at, *label);
  }
  *at++ = '\t';
  at = put(at, row.length);
  for (const std::uint64_t total : row.totals) {
    *at++ = '\t';
    at = put(at, total);
  }
  return at;
}

// An upper bound for put_leading(), where each 21 covers a tab and a number: the id s1, the label
// 1 and two totals give 2 + 2 + 63 = 67.
std::size_t leading_size(std::string_view id, const std::string* label,
                         const FeatureRow& row) {
  return id.size() + (label != nullptr ? label->size() + 1 : 0) +
         TOTAL_TEXT * (1 + row.totals.size());
}

// The rows one lane has formatted since the writer last took the piece. It refers to the layout
// and the output options without copying them, so both must outlive it.
class TextPiece : public RowPiece {
 public:
  TextPiece(const FeatureLayout& layout, const FeatureOutput& output,
            bool with_rows)
      : layout_(layout), output_(output), with_rows_(with_rows) {}

  void add(std::string_view id, const FeatureRow& row) override {
    // An id without a label throws here, before either text has any of the row.
    const std::string* label =
        output_.labels != nullptr ? &output_.labels->of(id) : nullptr;
    switch (output_.format) {
      case FeatureFormat::tsv:
        add_tsv(id, label, row);
        break;
      case FeatureFormat::svmlight:
        add_svmlight(label, row);
        break;
      case FeatureFormat::npy:
        add_npy(row);
        break;
    }
    // These lines go to the second stream, one for each row in the same order, since svmlight and
    // npy rows carry no id.
    if (with_rows_) {
      append(rows_text, leading_size(id, label, row) + 1, [&](char* at) {
        at = put_leading(at, id, label, row);
        *at++ = '\n';
        return at;
      });
    }
    ++rows;
  }

  Text text;
  Text rows_text;
  std::uint64_t rows = 0;

 private:
  // Each block's columns with the total they divide by.
  template <class Column>
  void blocks(const FeatureRow& row, const Column& column) const {
    const std::vector<FeatureBlock>& blocks = layout_.blocks();
    // The blocks lie end to end from column 0, so the calls come in column order, which tsv and
    // npy need as they show a value's column by its place alone.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      const std::uint64_t total = row.totals[b];
      for (std::size_t c = blocks[b].first;
           c < blocks[b].first + blocks[b].count; ++c) {
        column(row.counts[c], total);
      }
    }
  }

  void add_tsv(std::string_view id, const std::string* label,
               const FeatureRow& row) {
    const std::size_t each = output_.frequencies ? FREQUENCY_TEXT : COUNT_TEXT;
    append(text, leading_size(id, label, row) + each * layout_.size() + 1,
           [&](char* at) {
             at = put_leading(at, id, label, row);
             if (output_.frequencies) {
               blocks(row, [&at](std::uint32_t count, std::uint64_t total) {
                 *at++ = '\t';
                 // A zero count goes out as one byte without a call to frequency(). In a block
                 // whose total is 0 every count is 0, so nothing is divided there.
                 at = count == 0 ? put(at, std::string_view("0"))
                                 : put(at, frequency(count, total));
               });
             } else {
               for (const std::uint32_t count : row.counts) {
                 *at++ = '\t';
                 at = put(at, std::uint64_t{count});
               }
             }
             *at++ = '\n';
             return at;
           });
  }

  void add_svmlight(const std::string* label, const FeatureRow& row) {
    const std::size_t each =
        INDEX_TEXT + (output_.frequencies ? FREQUENCY_TEXT : COUNT_TEXT);
    append(
        text,
        (label != nullptr ? label->size() : 1) + each * row.columns.size() + 1,
        [&](char* at) {
          // The format has a label at the head of each line, so 0 stands in where no labels were
          // given.
          at = put(at, label != nullptr ? std::string_view(*label)
                                        : std::string_view("0"));
          const std::vector<FeatureBlock>& blocks = layout_.blocks();
          // Moves only forward, as row.columns is in rising order; out of order, a column could be
          // divided by a later block's total.
          std::size_t b = 0;
          for (const std::uint32_t c : row.columns) {
            *at++ = ' ';
            at = put(at, std::uint64_t{c} + 1);
            *at++ = ':';
            if (output_.frequencies) {
              while (c >= blocks[b].first + blocks[b].count) ++b;
              at = put(at, frequency(row.counts[c], row.totals[b]));
            } else {
              at = put(at, std::uint64_t{row.counts[c]});
            }
          }
          *at++ = '\n';
          return at;
        });
  }

  void add_npy(const FeatureRow& row) {
    static_assert(sizeof(float) == sizeof(std::uint32_t));
    const std::size_t bytes = layout_.size() * sizeof(std::uint32_t);
    char* at = text.room(bytes);
    text.size += bytes;
    if (output_.frequencies) {
      blocks(row, [&at](std::uint32_t count, std::uint64_t total) {
        const float value = frequency(count, total);
        std::memcpy(at, &value, sizeof value);
        at += sizeof value;
      });
    } else {
      // Counts go out as they lie in memory; npy_header() states the machine's byte order to
      // match.
      std::memcpy(at, row.counts.data(), bytes);
    }
  }

  const FeatureLayout& layout_;
  const FeatureOutput& output_;
  bool with_rows_;
};

bool label_number(std::string_view text) {
  // from_chars takes no leading plus, so the one in +1 is removed first; a plus alone leaves
  // nothing and is refused.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return false;
  double value = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole word has to be read, which refuses 1x, and isfinite() refuses inf and nan, which
  // from_chars accepts.
  return error == std::errc() && end == text.data() + text.size() &&
         std::isfinite(value);
}

}  // namespace

Labels Labels::read(const std::string& path) {
  InputFile input(path);
  return read(input.stream(), input.name());
}

// Reads one id and one numeric label a line, skipping empty lines and those that begin with #. The
// first bad line throws, with the name and the line number in front of the reason.
Labels Labels::read(std::istream& in, std::string_view name) {
  Labels labels;
  labels.name_ = std::string(name);
  std::unordered_map<std::string, std::size_t> first_line;
  const auto fail = [&name](std::size_t line, const std::string& reason) {
    throw LabelsError(std::string(name) + ":" + std::to_string(line) + ": " +
                      reason);
  };
  std::string text;
  bool first = true;
  for (std::size_t line = 1; std::getline(in, text); ++line) {
    const std::vector<std::string_view> words = split_words(text);
    if (words.empty() || words.front().starts_with('#')) continue;
    // Only the first line that is not skipped may be the header; later the same words fail, as
    // label is no number.
    const bool header =
        first && words.size() == 2 && words[0] == "id" && words[1] == "label";
    first = false;
    if (header) continue;
    if (words.size() != 2) {
      fail(line, "a line of labels is an id and a label, not " +
                     std::to_string(words.size()) +
                     (words.size() == 1 ? " word" : " words"));
    }
    if (!label_number(words[1])) {
      fail(line, "the label " + quote(words[1]) + " of " + quote(words[0]) +
                     " is no number");
    }
    const std::string id(words[0]);
    // emplace() leaves an id already there as it is, so `at` gives the line of its first label.
    const auto [at, added] = first_line.emplace(id, line);
    if (!added) {
      fail(line, quote(id) + " is given a label twice, first on line " +
                     std::to_string(at->second));
    }
    labels.labels_.emplace(id, std::string(words[1]));
  }
  // getline() also stops on a read error, and without this check a partly read file would pass as
  // a whole one.
  if (in.bad()) throw ReadError(name);
  return labels;
}

const std::string& Labels::of(std::string_view id) const {
  const auto at = labels_.find(std::string(id));
  if (at == labels_.end()) {
    throw LabelsError(quote(id) + " has no label in " + visible(name_));
  }
  return at->second;
}

FeatureWriter::FeatureWriter(const FeatureLayout& layout, FeatureOutput output,
                             std::ostream& out, std::ostream* rows)
    : layout_(layout), output_(output), out_(out), rows_out_(rows) {}

// svmlight rows are written from row.columns, which needs the sparse form; the other formats walk
// every column of row.counts.
RowForm FeatureWriter::form() const {
  return output_.format == FeatureFormat::svmlight ? RowForm::sparse
                                                   : RowForm::dense;
}

std::size_t FeatureWriter::row_bytes() const {
  switch (output_.format) {
    case FeatureFormat::tsv:
      return 2 * layout_.size();  // "\t0" at the least
    case FeatureFormat::npy:
      return sizeof(std::uint32_t) * layout_.size();
    case FeatureFormat::svmlight:
      break;
  }
  return 0;
}

std::unique_ptr<RowPiece> FeatureWriter::piece() {
  return std::make_unique<TextPiece>(layout_, output_, rows_out_ != nullptr);
}

namespace {

void check_written(std::ostream& out) {
  if (!out.good()) throw WriteError();
}

std::string leading_header(const FeatureLayout& layout, bool labels) {
  std::string text = labels ? "id\tlabel\tlength" : "id\tlength";
  for (std::size_t b = 0; b < layout.blocks().size(); ++b) {
    text += '\t';
    text += layout.total_name(b);
  }
  return text;
}

}  // namespace

// Has to run before the first take(), as it puts the headers in front of the rows. svmlight has no
// header, so nothing goes to the main stream for it.
void FeatureWriter::begin() {
  const std::string leading =
      leading_header(layout_, output_.labels != nullptr);
  if (output_.format == FeatureFormat::tsv) {
    std::string header = leading;
    for (std::size_t c = 0; c < layout_.size(); ++c) {
      header += '\t';
      header += layout_.name(c);
    }
    header += '\n';
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  } else if (output_.format == FeatureFormat::npy) {
    // The row count is not known yet; a header for 0 rows holds the place until end() writes over
    // it.
    const std::string header =
        npy_header(0, layout_.size(), output_.frequencies);
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  }
  check_written(out_);
  if (rows_out_ != nullptr) {
    *rows_out_ << leading << '\n';
    check_written(*rows_out_);
  }
}

// Appends a piece's rows in the order of the calls. The piece must be one that piece() made, as
// the cast is not checked.
void FeatureWriter::take(RowPiece& piece) {
  auto& text = static_cast<TextPiece&>(piece);
  out_.write(text.text.data.get(),
             static_cast<std::streamsize>(text.text.size));
  check_written(out_);
  if (rows_out_ != nullptr) {
    rows_out_->write(text.rows_text.data.get(),
                     static_cast<std::streamsize>(text.rows_text.size));
    check_written(*rows_out_);
  }
  rows_ += text.rows;
  // Only the sizes go back to zero; the buffers stay, so a piece used again need not allocate them
  // anew.
  text.text.size = 0;
  text.rows_text.size = 0;
  text.rows = 0;
}

void FeatureWriter::end() {
  if (output_.format == FeatureFormat::npy) {
    const std::string header =
        npy_header(rows_, layout_.size(), output_.frequencies);
    // The second header is as long as the first, so it covers that and no row. The stream must be
    // seekable for npy.
    out_.seekp(0);
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
  }
  out_.flush();
  check_written(out_);
  if (rows_out_ != nullptr) {
    rows_out_->flush();
    check_written(*rows_out_);
  }
}

void write_feature_names(const FeatureLayout& layout, std::ostream& out) {
  std::string text = "feature\n";
  for (std::size_t c = 0; c < layout.size(); ++c) {
    text += layout.name(c);
    text += '\n';
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  check_written(out);
}

std::string npy_header(std::uint64_t rows, std::size_t columns, bool floats) {
  const char order = std::endian::native == std::endian::little ? '<' : '>';
  std::string dict =
      std::string("{'descr': '") + order + (floats ? "f4" : "u4") +
      "', 'fortran_order': False, 'shape': (" + std::to_string(rows) + ", " +
      std::to_string(columns) + "), }";
  // Room for a row count of NPY_ROW_DIGITS digits, whatever `rows` is.
  const std::size_t longest =
      dict.size() + NPY_ROW_DIGITS - std::to_string(rows).size();
  // The magic string, two length bytes, the dict and a newline. For 0 rows, 400 columns and counts
  // the dict is 61 characters and `longest` 80, so 91 bytes round up to 128 and `length` is 118.
  std::size_t total = NPY_MAGIC.size() + 2 + longest + 1;
  total = (total + NPY_ALIGNMENT - 1) / NPY_ALIGNMENT * NPY_ALIGNMENT;
  const std::size_t length = total - NPY_MAGIC.size() - 2;
  // Spaces fill the dict to the same length for any row count, which lets end() replace the header
  // in place.
  dict.resize(length - 1, ' ');
  dict += '\n';
  std::string header(NPY_MAGIC);
  header += static_cast<char>(length & 0xFF);
  header += static_cast<char>(length >> 8);
  return header + dict;
}

namespace {

// Calls value(r, k, frequency) for each entry k of the matrix, of row r.
template <class Value>
void each_frequency(const FeatureMatrix& m, const FeatureLayout& layout,
                    const Value& value) {
  const std::vector<FeatureBlock>& blocks = layout.blocks();
  // Written as r + 1 < size so that an empty row_starts gives no rows instead of wrapping below
  // zero.
  for (std::size_t r = 0; r + 1 < m.row_starts.size(); ++r) {
    std::size_t b = 0;
    for (auto k = static_cast<std::size_t>(m.row_starts[r]);
         k < static_cast<std::size_t>(m.row_starts[r + 1]); ++k) {
      while (m.columns[k] >= blocks[b].first + blocks[b].count) ++b;
      // Totals lie row by row, one a block: with three blocks, row 2 and block 1 find theirs at 2
      // * 3 + 1 = 7.
      value(r, k, frequency(m.counts[k], m.totals[r * blocks.size() + b]));
    }
  }
}

}  // namespace

std::vector<float> FeatureMatrix::frequencies(
    const FeatureLayout& layout) const {
  std::vector<float> values(counts.size());
  each_frequency(*this, layout, [&values](std::size_t, std::size_t k, float f) {
    values[k] = f;
  });
  return values;
}

void FeatureMatrix::fill_dense(const FeatureLayout& layout,
                               std::span<std::uint32_t> out) const {
  const std::size_t width = layout.size();
  // `out` must hold rows times width values. The matrix lists only counted columns, so the rest
  // have to be zeroed first.
  std::fill(out.begin(), out.end(), 0U);
  for (std::size_t r = 0; r + 1 < row_starts.size(); ++r) {
    for (auto k = static_cast<std::size_t>(row_starts[r]);
         k < static_cast<std::size_t>(row_starts[r + 1]); ++k) {
      // Rows follow one another: with a width of 400, column 5 of row 2 is at 805.
      out[r * width + columns[k]] = counts[k];
    }
  }
}

void FeatureMatrix::fill_dense(const FeatureLayout& layout,
                               std::span<float> out) const {
  const std::size_t width = layout.size();
  std::fill(out.begin(), out.end(), 0.0F);
  each_frequency(*this, layout, [&](std::size_t r, std::size_t k, float f) {
    out[r * width + columns[k]] = f;
  });
}

namespace {

class MatrixPiece : public RowPiece {
 public:
  void add(std::string_view id, const FeatureRow& row) override {
    part.ids.emplace_back(id);
    part.lengths.push_back(row.length);
    part.totals.insert(part.totals.end(), row.totals.begin(), row.totals.end());
    // Takes the counts through row.columns alone, so a row in the dense form, which lists none,
    // would add an empty one.
    for (const std::uint32_t c : row.columns) {
      part.columns.push_back(c);
      part.counts.push_back(row.counts[c]);
    }
    part.row_starts.push_back(static_cast<std::int64_t>(part.columns.size()));
  }
  FeatureMatrix part;
};

}  // namespace

std::unique_ptr<RowPiece> MatrixCollector::piece() {
  return std::make_unique<MatrixPiece>();
}

void MatrixCollector::take(RowPiece& piece) {
  FeatureMatrix& part = static_cast<MatrixPiece&>(piece).part;
  // Read before the columns are appended: with 100 entries so far, a piece's starts 0, 3, 7 become
  // 103 and 107.
  const auto offset = static_cast<std::int64_t>(matrix_.columns.size());
  for (std::string& id : part.ids) matrix_.ids.push_back(std::move(id));
  matrix_.lengths.insert(matrix_.lengths.end(), part.lengths.begin(),
                         part.lengths.end());
  matrix_.totals.insert(matrix_.totals.end(), part.totals.begin(),
                        part.totals.end());
  // Entry 0 is the piece's own start, which the matrix already has as the end of its last row.
  for (std::size_t r = 1; r < part.row_starts.size(); ++r) {
    matrix_.row_starts.push_back(offset + part.row_starts[r]);
  }
  matrix_.columns.insert(matrix_.columns.end(), part.columns.begin(),
                         part.columns.end());
  matrix_.counts.insert(matrix_.counts.end(), part.counts.begin(),
                        part.counts.end());
  part = FeatureMatrix{};
}

}  // namespace raa
