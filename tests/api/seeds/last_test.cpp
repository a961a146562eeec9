// raa's schemes and adaptive matches held to LAST itself (Debian's
// last-align), where lastdb is on the PATH: every scheme written is read by
// lastdb -p -u; lastal -j0 counts each query's matches of every length
// (as SchemeIndex::occurrences summed over the query's positions and the
// patterns); and lastal -v -v says how many initial matches each query has
// at -m M (the occurrences of its adaptive matches).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <raa/seeds/database.hpp>
#include <raa/seeds/scheme.hpp>

namespace raa {
namespace {

namespace fs = std::filesystem;

bool have_last() {
  return std::system("lastdb --version > /dev/null 2>&1") == 0 &&
         std::system("lastal --version > /dev/null 2>&1") == 0;
}

// The words joined by spaces (gcc 12 warns of a chain of + on strings).
std::string words(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text;
}

std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    output.append(buffer, n);
  }
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

class Last : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!have_last()) GTEST_SKIP() << "lastdb is not installed (last-align)";
    dir_ = fs::temp_directory_path() /
           ("raa-last-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    // A database of 8,000 letters with copies that mutate, and some bytes
    // LAST seeds on none of.
    std::mt19937 rng(38);
    const std::string letters = "ACDEFGHIKLMNPQRSTVWY";
    for (int i = 0; i < 40; ++i) {
      std::string s;
      if (i > 0 && i % 4 == 0) {
        s = sequences_[rng() % sequences_.size()];
        for (char& c : s) {
          if (rng() % 5 == 0) c = letters[rng() % 20];
        }
      } else {
        for (int j = 0; j < 200; ++j) s += letters[rng() % 20];
      }
      if (i % 7 == 0) s[rng() % s.size()] = 'X';
      sequences_.push_back(s);
    }
    std::ofstream fasta(dir_ / "db.fa");
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
      fasta << ">s" << i << '\n' << sequences_[i] << '\n';
      database_->add_sequence(sequences_[i]);
    }
    // Queries: pieces of the database (long matches), one in lower case,
    // one with an X, and random ones.
    queries_ = {sequences_[3].substr(20, 60), sequences_[8].substr(0, 50),
                "MKVLAAGIVXLLSTWYPEDKRRNQ"};
    for (char& c : queries_[1]) c = static_cast<char>(std::tolower(c));
    for (int i = 0; i < 3; ++i) {
      std::string q;
      for (int j = 0; j < 40; ++j) q += letters[rng() % 20];
      queries_.push_back(q);
    }
    std::ofstream out(dir_ / "q.fa");
    for (std::size_t i = 0; i < queries_.size(); ++i) {
      out << ">q" << i << '\n' << queries_[i] << '\n';
    }
  }

  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // lastdb on the scheme as raa writes it.
  std::string lastdb(const Scheme& scheme, const std::string& name) {
    std::ofstream(dir_ / (name + ".seed")) << [&] {
      std::ostringstream s;
      write_last_scheme(scheme, s, {"raa's test"});
      return s.str();
    }();
    const std::string db = (dir_ / name).string();
    run(words({"lastdb -u", (dir_ / (name + ".seed")).string(), db,
               (dir_ / "db.fa").string(), "2>&1"}));
    return db;
  }

  std::vector<std::uint8_t> codes(const std::string& query) const {
    std::vector<std::uint8_t> c;
    for (const char x : query) {
      c.push_back(SEEDED_LETTERS[static_cast<unsigned char>(x)]);
    }
    return c;
  }

  fs::path dir_;
  std::vector<std::string> sequences_;
  std::vector<std::string> queries_;
  std::shared_ptr<SeedDatabase> database_ = std::make_shared<SeedDatabase>();
};

std::vector<Scheme> schemes() {
  const std::vector<SeedSymbol> symbols = {
      exact_symbol(), free_symbol(),
      parse_symbol("T=A RK NDQE C G H ILMV FWY P ST"),
      parse_symbol("H=AGPST RNDQEHK CILMFWYV")};
  return {make_scheme(symbols, "1"), make_scheme(symbols, "T0TTT0T"),
          make_scheme(symbols, "1T1,H0H1"), make_scheme(symbols, "1H0T1")};
}

TEST_F(Last, CountsMatchesOfEveryLengthAsLastal) {
  for (const Scheme& scheme : schemes()) {
    const std::string db = lastdb(scheme, "j0");
    const SchemeIndex index(database_, scheme, 2);
    // lastal -j0: per query, "length<TAB>count" for every length with some.
    std::istringstream out(
        run(words({"lastal -j0 -L12", db, (dir_ / "q.fa").string()})));
    std::map<std::string, std::map<std::size_t, std::uint64_t>> last;
    std::string line, query;
    while (std::getline(out, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::size_t length = 0;
      std::uint64_t count = 0;
      if (line.find('\t') == std::string::npos) {
        query = line;
        last[query];
        continue;
      }
      fields >> length >> count;
      last[query][length] = count;
    }
    ASSERT_EQ(last.size(), queries_.size()) << scheme.text();
    for (std::size_t q = 0; q < queries_.size(); ++q) {
      const std::vector<std::uint8_t> c = codes(queries_[q]);
      std::map<std::size_t, std::uint64_t> raa;
      for (std::size_t length = 1; length <= 12; ++length) {
        std::uint64_t total = 0;
        for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
          for (std::size_t i = 0; i + length <= c.size(); ++i) {
            total += index.occurrences(p, c.data() + i, length);
          }
        }
        if (total > 0) raa[length] = total;
      }
      std::string name = "q";
      name += std::to_string(q);
      EXPECT_EQ(raa, last[name]) << scheme.text() << ' ' << name;
    }
  }
}

TEST_F(Last, CountsInitialMatchesAsLastal) {
  for (const Scheme& scheme : schemes()) {
    const std::string db = lastdb(scheme, "m");
    const SchemeIndex index(database_, scheme, 2);
    for (const std::uint64_t m : {1U, 3U, 10U}) {
      std::istringstream out(
          run(words({"lastal -v -v -m" + std::to_string(m), db,
                     (dir_ / "q.fa").string(), "2>&1 >/dev/null"})));
      std::vector<std::uint64_t> last;
      std::string line;
      while (std::getline(out, line)) {
        const std::size_t at = line.find("initial matches=");
        if (at != std::string::npos) {
          last.push_back(std::stoull(line.substr(at + 16)));
        }
      }
      std::vector<std::uint64_t> raa;
      for (const std::string& query : queries_) {
        const std::vector<std::uint8_t> c = codes(query);
        std::uint64_t total = 0;
        for (std::size_t p = 0; p < scheme.patterns.size(); ++p) {
          for (std::size_t i = 0; i < c.size(); ++i) {
            total += index.adaptive(p, c.data() + i, c.size() - i, m).count;
          }
        }
        raa.push_back(total);
      }
      EXPECT_EQ(raa, last) << scheme.text() << " -m" << m;
      EXPECT_GT(std::accumulate(raa.begin(), raa.end(), std::uint64_t{0}), 0u);
    }
  }
}

TEST_F(Last, ReadsTheUblastSeedAndWhatRaaWrites) {
  const fs::path ublast = "/usr/share/doc/last-align/examples/ublast.seed";
  ASSERT_TRUE(fs::exists(ublast));
  std::ifstream in(ublast);
  const Scheme scheme = read_last_scheme(in, ublast.string());
  // lastdb takes it as raa writes it, and the index LAST builds from
  // LAST's own file counts as raa's does.
  const std::string ours = lastdb(scheme, "ours");
  const std::string theirs = (dir_ / "theirs").string();
  run(words(
      {"lastdb -p -u", ublast.string(), theirs, (dir_ / "db.fa").string()}));
  const std::string q = (dir_ / "q.fa").string();
  EXPECT_EQ(run(words({"lastal -j0", ours, q, "| grep -v '^#'"})),
            run(words({"lastal -j0", theirs, q, "| grep -v '^#'"})));
}

}  // namespace
}  // namespace raa
