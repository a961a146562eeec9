// The k-mer counter against its plain rendering (bench/kmers_plain.cpp) on
// random sequences, alphabets and requests from a fixed seed: the bytes
// given in pieces cut anywhere, sequences long enough to cross many
// segments, both forms of the row; and whole FASTA files read in lanes,
// every record's row the plain one, in order, for any number of lanes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <raa/io/file_input.hpp>
#include <raa/kmers/fasta_features.hpp>
#include <raa/kmers/feature_output.hpp>
#include <raa/kmers/kmer_counter.hpp>

#include "kmers_plain.hpp"
#include "random_input.hpp"
#include "test_support.hpp"

namespace raa {
namespace {

using bench::pick;
using bench::Rng;

// Residues and what else sequence lines hold: codes, X, stops, digits,
// blanks, any byte but the gaps, the newline and the header mark.
char random_byte(Rng& rng) {
  constexpr std::string_view common =
      "ARNDCQEGHILKMFPSTWYVarndcqeghilkmfpstwyvBZJUOXbzjuox*1 \t\r";
  if (pick(rng, 50) == 0) {
    for (;;) {
      const auto c = static_cast<char>(pick(rng, 256));
      if (c != '-' && c != '.' && c != '\n' && c != '>') return c;
    }
  }
  return common[pick(rng, common.size())];
}

std::string random_sequence(Rng& rng) {
  // Mostly protein lengths; now and then across several segments of 64 Ki.
  const std::size_t length =
      pick(rng, 20) == 0 ? 70000 + pick(rng, 70000) : pick(rng, 700);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += random_byte(rng);
  return text;
}

struct Request {
  std::vector<PartitionRow> rows;
  FeatureRequest request;
};

Request random_request(Rng& rng) {
  Request r;
  const std::size_t alphabets = 1 + pick(rng, 3);
  for (std::size_t a = 0; a < alphabets; ++a) {
    PartitionRow row = bench::random_grouping(rng);
    normalize(row);
    r.rows.push_back(row);
    std::string prefix(1, 'a');
    prefix += std::to_string(a);
    r.request.alphabets.push_back({row, prefix});
  }
  // Short k-mers for any alphabet; gaps near and past the segment's edge
  // now and then.
  for (unsigned k = 1; k <= 3; ++k) {
    if (pick(rng, 2) == 0) r.request.lengths.push_back(k);
  }
  for (const unsigned g : {0U, 1U, 4U, 999U}) {
    if (pick(rng, 3) == 0) r.request.gaps.push_back(g);
  }
  if (r.request.lengths.empty() && r.request.gaps.empty()) {
    r.request.lengths.push_back(2);
  }
  return r;
}

TEST(KmerAgreement, TheCounterCountsAsThePlainRendering) {
  Rng rng(bench::SEED);
  for (int trial = 0; trial < 40; ++trial) {
    const Request r = random_request(rng);
    const FeatureLayout layout(r.request);
    for (const RowForm form : {RowForm::dense, RowForm::sparse}) {
      KmerCounter counter(layout, form);
      for (int s = 0; s < 4; ++s) {
        const std::string sequence = random_sequence(rng);
        counter.begin();
        // In pieces cut anywhere.
        for (std::size_t at = 0; at < sequence.size();) {
          const std::size_t piece = 1 + pick(rng, 200);
          const Added added =
              counter.add(std::string_view(sequence).substr(at, piece));
          ASSERT_EQ(added.stop, Stop::none);
          at += piece;
        }
        const FeatureRow& row = counter.end();
        const plain::KmerRow expected = plain::kmer_row(
            sequence, r.rows, r.request.lengths, r.request.gaps);
        ASSERT_EQ(row.length, expected.length) << trial;
        ASSERT_EQ(
            std::vector<std::uint64_t>(row.totals.begin(), row.totals.end()),
            expected.totals)
            << trial;
        ASSERT_EQ(
            std::vector<std::uint32_t>(row.counts.begin(), row.counts.end()),
            expected.counts)
            << trial;
        if (form == RowForm::sparse) {
          std::vector<std::uint32_t> above;
          for (std::size_t c = 0; c < expected.counts.size(); ++c) {
            if (expected.counts[c] > 0)
              above.push_back(static_cast<std::uint32_t>(c));
          }
          ASSERT_EQ(std::vector<std::uint32_t>(row.columns.begin(),
                                               row.columns.end()),
                    above);
        }
      }
    }
  }
}

TEST(KmerAgreement, AddStopsAtTheFirstGap) {
  FeatureRequest request;
  request.alphabets.push_back({PartitionRow{}, ""});
  request.lengths = {1};
  const FeatureLayout layout(request);
  KmerCounter counter(layout, RowForm::dense);
  counter.begin();
  const Added added = counter.add("MK V.L-");
  EXPECT_EQ(added.stop, Stop::gap);
  EXPECT_EQ(added.at, 4U);
}

// Collects the rows as the plain rendering gives them, in order.
class PlainRows : public RowSink {
 public:
  struct Piece : RowPiece {
    void add(std::string_view id, const FeatureRow& row) override {
      plain::KmerRow copy{{row.counts.begin(), row.counts.end()},
                          row.length,
                          {row.totals.begin(), row.totals.end()}};
      rows.emplace_back(std::string(id), std::move(copy));
    }
    std::vector<std::pair<std::string, plain::KmerRow>> rows;
  };
  RowForm form() const override { return RowForm::sparse; }
  std::unique_ptr<RowPiece> piece() override {
    return std::make_unique<Piece>();
  }
  void take(RowPiece& piece) override {
    auto& p = static_cast<Piece&>(piece);
    for (auto& row : p.rows) rows.push_back(std::move(row));
    p.rows.clear();
  }
  std::vector<std::pair<std::string, plain::KmerRow>> rows;
};

TEST(KmerAgreement, EveryRecordOfAFileInOrderForAnyLanes) {
  Rng rng(bench::SEED + 1);
  const auto path = std::filesystem::temp_directory_path() /
                    ("raa-kmers-agreement-" + std::to_string(getpid()) + ".fa");
  for (int trial = 0; trial < 3; ++trial) {
    const Request r = random_request(rng);
    const FeatureLayout layout(r.request);
    // Enough records for several parts of FEATURE_BLOCK, in lines of 60.
    std::string text = pick(rng, 2) == 0 ? "\n \n" : "";
    std::vector<std::pair<std::string, std::string>> records;
    while (text.size() < 3 * FEATURE_BLOCK) {
      std::string id(1, 'r');
      id += std::to_string(records.size());
      const std::string sequence = random_sequence(rng);
      text += '>';
      text += id;
      text += " a description >\n";
      for (std::size_t i = 0; i < sequence.size(); i += 60) {
        text += sequence.substr(i, 60) + "\n";
      }
      records.emplace_back(id, sequence);
    }
    std::ofstream(path, std::ios::binary) << text;
    for (const unsigned lanes : {1U, 2U, 5U}) {
      PlainRows sink;
      InputFile input(path.string());
      count_fasta(input, layout, sink, lanes);
      ASSERT_EQ(sink.rows.size(), records.size());
      for (std::size_t i = 0; i < records.size(); ++i) {
        const plain::KmerRow expected = plain::kmer_row(
            records[i].second, r.rows, r.request.lengths, r.request.gaps);
        ASSERT_EQ(sink.rows[i].first, records[i].first);
        ASSERT_EQ(sink.rows[i].second.counts, expected.counts) << i;
        ASSERT_EQ(sink.rows[i].second.totals, expected.totals) << i;
        ASSERT_EQ(sink.rows[i].second.length, expected.length) << i;
      }
    }
  }
  std::filesystem::remove(path);
}

// A gap in a record some parts into a file: the same error, on the line
// that holds it, and the same rows before it, for any number of lanes.
TEST(KmerAgreement, FirstFaultOfAFileInOrderForAnyLanes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("raa-kmers-fault-" + std::to_string(getpid()) + ".fa");
  const std::string residues = "ACDEFGHIKLMNPQRSTVWYACDEFGHIKLMNPQRSTVWY";
  constexpr std::size_t RECORDS = 60000;  // some 3 MiB
  constexpr std::size_t GAPPED = 45000;
  std::string text;
  for (std::size_t i = 0; i < RECORDS; ++i) {
    text += ">r" + std::to_string(i) + "\n";
    text += i == GAPPED ? "ACD-EF\n" : residues + "\n";
  }
  std::ofstream(path, std::ios::binary) << text;
  Rng rng(bench::SEED + 3);
  const FeatureLayout layout(random_request(rng).request);
  std::size_t rows_before = 0;
  for (const unsigned lanes : {1U, 2U, 5U, 8U}) {
    PlainRows sink;
    InputFile input(path.string());
    EXPECT_ERROR(FeatureInputError, count_fasta(input, layout, sink, lanes),
                 path.string() + ":90002: the sequence of 'r45000' holds a " +
                     "gap '-', as aligned sequences do: k-mers are counted " +
                     "on the residues of unaligned sequences, so remove the " +
                     "gaps first");
    if (lanes == 1) rows_before = sink.rows.size();
    EXPECT_GT(sink.rows.size(), 0U) << lanes;
    EXPECT_EQ(sink.rows.size(), rows_before) << lanes;
    EXPECT_LT(sink.rows.size(), GAPPED);
    for (std::size_t i = 0; i < sink.rows.size(); ++i) {
      ASSERT_EQ(sink.rows[i].first, "r" + std::to_string(i));
    }
  }
  std::filesystem::remove(path);
}

// Sequences in memory, enough for several batches of pieces: every row the
// plain one, in order, for any number of lanes; a gap stops the count at its
// sequence, whose piece and those after it are not taken, whatever the
// lanes.
TEST(KmerAgreement, SequencesInMemoryInOrderForAnyLanes) {
  Rng rng(bench::SEED + 2);
  const Request r = random_request(rng);
  const FeatureLayout layout(r.request);
  std::vector<std::string> texts;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < 10000; ++i) {
    std::string text;
    for (std::size_t n = pick(rng, 50); n > 0; --n) text += random_byte(rng);
    texts.push_back(std::move(text));
    std::string name(1, 's');
    name += std::to_string(i);
    names.push_back(std::move(name));
  }
  const auto views = [](const std::vector<std::string>& all) {
    return std::vector<std::string_view>(all.begin(), all.end());
  };
  for (const unsigned lanes : {1U, 2U, 5U}) {
    PlainRows sink;
    count_sequences(views(texts), views(names), layout, sink, lanes);
    ASSERT_EQ(sink.rows.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const plain::KmerRow expected =
          plain::kmer_row(texts[i], r.rows, r.request.lengths, r.request.gaps);
      ASSERT_EQ(sink.rows[i].first, names[i]);
      ASSERT_EQ(sink.rows[i].second.counts, expected.counts) << i;
      ASSERT_EQ(sink.rows[i].second.totals, expected.totals) << i;
    }
  }
  std::vector<std::string> gapped = texts;
  gapped[7000] = "MK-V";
  for (const unsigned lanes : {1U, 2U, 5U}) {
    PlainRows sink;
    EXPECT_ERROR(
        SequenceError,
        count_sequences(views(gapped), views(names), layout, sink, lanes),
        "sequence 7000 ('s7000') holds a gap '-' at position 2, as "
        "aligned sequences do: k-mers are counted on the residues "
        "of unaligned sequences, so remove the gaps first");
    EXPECT_EQ(sink.rows.size(), 7000U / 256 * 256);
  }
}

}  // namespace
}  // namespace raa
