// Reads arbitrary bytes as a FASTA database and holds SeedDatabase to a
// model of FASTA written here (seeds/database.hpp's grammar): the same
// sequences, residues and letters, or a refusal at the same line. A small
// database accepted is then indexed under a scheme drawn from a hash of
// the bytes, and the counts and adaptive matches of query positions drawn
// from it are held to the plain scan of bench/seeds_plain.hpp.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/seeds/database.hpp>
#include <raa/seeds/scheme.hpp>

#include "check.hpp"
#include "seeds_plain.hpp"

namespace raa::fuzz {
namespace {

// What the plain scan takes in a moment: the residues of a database
// indexed, and the query positions checked.
constexpr std::size_t MAX_INDEXED = 1500;
constexpr std::size_t POSITIONS = 24;
constexpr std::string_view LETTERS = "ARNDCQEGHILKMFPSTWYVarndcqeghilkmfpstwyv";

struct Model {
  std::optional<std::size_t> refused_at;
  std::vector<std::string> sequences;  // residue bytes
};

FUZZ_MODEL bool blank(std::string_view line) {
  for (const char c : line) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

FUZZ_MODEL Model model(std::string_view text) {
  Model m;
  std::size_t number = 0;
  bool started = false;
  for (const std::string_view line : split_lines(text)) {
    ++number;
    if (!started) {
      if (blank(line)) continue;
      if (line.front() != '>') {
        m.refused_at = number;
        return m;
      }
    }
    if (!line.empty() && line.front() == '>') {
      started = true;
      m.sequences.emplace_back();
      continue;
    }
    for (const char c : line) {
      if (c != ' ' && c != '\t' && c != '\r') m.sequences.back() += c;
    }
  }
  if (!started) m.refused_at = number + 1;
  return m;
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using namespace raa;
  using namespace raa::fuzz;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Model expected = model(text);
  auto database = std::make_shared<SeedDatabase>();
  std::size_t refused_at = 0;
  try {
    std::istringstream in(text);
    database->add_file(in, "fuzz.fa");
  } catch (const DatabaseError& e) {
    refused_at = e.line();
  }
  FUZZ_CHECK((refused_at == 0) == !expected.refused_at);
  if (expected.refused_at) {
    FUZZ_CHECK(refused_at == *expected.refused_at);
    return 0;
  }
  std::uint64_t residues = 0;
  std::uint64_t letters = 0;
  std::vector<std::uint8_t> codes;
  for (const std::string& s : expected.sequences) {
    residues += s.size();
    for (const char c : s) {
      const bool letter = LETTERS.find(c) != std::string_view::npos;
      letters += letter ? 1 : 0;
      codes.push_back(SEEDED_LETTERS[static_cast<unsigned char>(c)]);
      FUZZ_CHECK((codes.back() != NOT_SEEDED) == letter);
    }
    codes.push_back(NOT_SEEDED);
  }
  FUZZ_CHECK(database->sequences() == expected.sequences.size());
  FUZZ_CHECK(database->residues() == residues);
  FUZZ_CHECK(database->letters() == letters);
  FUZZ_CHECK(database->text() == codes);
  if (residues > MAX_INDEXED || letters == 0) return 0;
  // An index under a scheme drawn from the bytes, held to the plain scan.
  Draw draw(text);
  const std::vector<SeedSymbol> symbols = {
      exact_symbol(), free_symbol(),
      parse_symbol("T=A RK NDQE C G H ILMV FWY P ST"),
      parse_symbol("H=AGPST RNDQEHK CILMFWYV")};
  const std::string names = "10TH";
  std::string pattern;
  const std::size_t span = 1 + draw(5);
  for (std::size_t i = 0; i < span; ++i) {
    char c = names[draw(4)];
    if ((i == 0 || i + 1 == span) && c == '0') c = 'H';
    pattern += c;
  }
  const Scheme scheme = make_scheme(symbols, pattern);
  const SchemeIndex index(database, scheme, static_cast<unsigned>(1 + draw(3)));
  std::vector<PartitionRow> rows;
  for (std::size_t i = 0; i < scheme.span(0); ++i) {
    rows.push_back(scheme.symbol(0, i).grouping);
  }
  for (int q = 0; q < 4; ++q) {
    const std::string& query =
        expected.sequences[draw(expected.sequences.size())];
    if (query.empty()) continue;
    std::vector<std::uint8_t> query_codes;
    for (const char c : query) {
      query_codes.push_back(SEEDED_LETTERS[static_cast<unsigned char>(c)]);
    }
    for (std::size_t n = 0; n < POSITIONS; ++n) {
      const std::size_t i = draw(query.size());
      const std::uint64_t m = 1 + draw(4);
      const plain::Match plain =
          plain::adaptive_match(expected.sequences, query, i, rows, m);
      const AdaptiveMatch got =
          index.adaptive(0, query_codes.data() + i, query.size() - i, m);
      FUZZ_CHECK(got.length == plain.length);
      FUZZ_CHECK(got.count == plain.count);
      const std::size_t length = 1 + draw(query.size() - i);
      FUZZ_CHECK(
          index.occurrences(0, query_codes.data() + i, length) ==
          plain::occurrences(expected.sequences, query, i, rows, length));
    }
  }
  return 0;
}
