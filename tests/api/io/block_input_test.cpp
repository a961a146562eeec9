/*
 * Writes plain, compressed and damaged files to a temporary directory and reads them back through
 * BlockInput, expecting the original bytes or a particular error. The compressed files are made in
 * memory with zlib, so a test can join members or alter single bytes before writing them. Reading
 * goes through one loop that asks for pieces of a given size until it gets zero bytes, which lets
 * the same file be read with different piece sizes.
 */
#include "io/block_input.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../test_support.hpp"

namespace raa {
namespace {

// `text` as one gzip member, as gzip writes it.
std::string gzipped(const std::string& text) {
  z_stream z{};
  // Adding 16 to the window bits of 15 asks zlib for a gzip header and trailer instead of its own
  // format.
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                         Z_DEFAULT_STRATEGY),
            Z_OK);
  // The bound is computed after the setup, since it depends on the settings chosen there. With
  // that much room a single call with Z_FINISH can complete the stream, so no loop is needed; the
  // string is cut to the real length afterwards.
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Text of many lines that does not compress to nothing, longer than a
// block, so that reading crosses block and buffer boundaries.
std::string sample(std::size_t lines) {
  std::string text;
  // A fixed seed gives the same text on each run, and unsigned arithmetic wraps without undefined
  // behaviour.
  unsigned seed = 7;
  for (std::size_t n = 0; n < lines; ++n) {
    text += ">seq" + std::to_string(n) + "\n";
    for (int i = 0; i < 60; ++i) {
      seed = seed * 1103515245u + 12345u;
      // Takes the upper bits because the low bits of such a generator repeat after very short
      // periods, which would make the text compress far too well.
      text += "ARNDCQEGHILKMFPSTWYV"[(seed >> 16) % 20];
    }
    text += '\n';
  }
  return text;
}

// Gives each test a directory of its own that is created before it and removed with its contents
// after it. The process id in the name keeps test processes running at the same time apart.
class BlockInputTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the path is returned. Binary mode keeps them unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // Everything the input gives, read in pieces of `piece` bytes.
  static std::string read_all(const std::string& path, std::size_t piece) {
    BlockInput input(path);
    std::string text;
    std::vector<char> buffer(piece);
    for (;;) {
      const std::size_t got = input.read(buffer.data(), buffer.size());
      if (got == 0) break;
      text.append(buffer.data(), got);
    }
    return text;
  }

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("raa-block-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

TEST_F(BlockInputTest, PlainAndGzipGiveTheSameBytes) {
  const std::string text = sample(20000);  // about 1.4 MB
  const std::string plain = write("plain.fa", text);
  const std::string packed = write("packed.fa.gz", gzipped(text));
  // The larger piece, 1 MiB, is still shorter than the text, so even it takes more than one read.
  // 4099 is 4096 + 3, so the pieces drift against boundaries at powers of two.
  for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{4099}}) {
    EXPECT_EQ(read_all(plain, piece), text);
    EXPECT_EQ(read_all(packed, piece), text);
  }
}

// gzip files may hold several members (cat a.gz b.gz, bgzip), empty ones
// among them.
TEST_F(BlockInputTest, ReadsEveryMember) {
  const std::string path = write(
      "members.gz", gzipped(">a\nAC\n") + gzipped("") + gzipped(">b\nGT\n"));
  EXPECT_EQ(read_all(path, 1 << 16), ">a\nAC\n>b\nGT\n");
}

TEST_F(BlockInputTest, ShortFilesAreNotGzip) {
  EXPECT_EQ(read_all(write("empty", ""), 16), "");
  // gzip starts with the two bytes 1f 8b. One byte alone, or 1f followed by something else, is
  // plain text, and the bytes looked at to decide this must still be given to the reader.
  EXPECT_EQ(read_all(write("one", "\x1f"), 16), "\x1f");
  EXPECT_EQ(read_all(write("other", "\x1f\x8a rest"), 16), "\x1f\x8a rest");
}

// One way to spoil a gzip file, with the reason expected in the message. The lambdas capture
// nothing, so they convert to the plain function pointer.
struct Damage {
  std::string name;
  friend void PrintTo(const Damage& c, std::ostream* os) { *os << c.name; }
  std::string (*damage)(std::string);
  std::string reason;
};

class DamagedGzip : public BlockInputTest,
                    public ::testing::WithParamInterface<Damage> {};

// A gzip stream that is cut short or altered is an error, never a shorter
// text.
TEST_P(DamagedGzip, IsAnError) {
  const std::string path =
      write("damaged.gz", GetParam().damage(gzipped(sample(3000))));
  EXPECT_ERROR(GzipError, read_all(path, 1 << 16),
               " ERROR : cannot read " + path + ": corrupt gzip stream (" +
                   GetParam().reason + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedGzip,
    ::testing::ValuesIn(std::vector<Damage>{
        {"cut_in_the_middle",
         [](std::string g) { return g.substr(0, g.size() / 2); },
         "unexpected end of file"},
        {"trailer_missing",
         [](std::string g) { return g.substr(0, g.size() - 8); },
         "unexpected end of file"},
        {"checksum_altered",
         [](std::string g) {
           // The last eight bytes of a member are the CRC-32 and then the length of the text, four
           // bytes each. This flips one bit in the checksum.
           g[g.size() - 8] = static_cast<char>(g[g.size() - 8] ^ 1);
           return g;
         },
         "incorrect data check"},
        {"length_altered",
         [](std::string g) {
           // The first byte of the length field. The checksum before it still matches, so it is
           // the length check that has to fail.
           g[g.size() - 4] = static_cast<char>(g[g.size() - 4] ^ 1);
           return g;
         },
         "incorrect length check"},
        {"unknown_method",
         [](std::string g) {
           // The third header byte names the compression method, where deflate is 8.
           g[2] = 9;
           return g;
         },
         "unknown compression method"},
        // Text after the stream would be lost: a plain file appended to a
        // gzip one, say.
        {"text_after_the_stream",
         [](std::string g) { return g + ">more\nACGT\n"; },
         "data after the end of the last member"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST_F(BlockInputTest, RefusesWhatCannotBeOpened) {
  const std::string missing = (dir_ / "missing.fa").string();
  // Braces are needed: as a statement, BlockInput(missing) with parentheses would declare a
  // variable called missing.
  EXPECT_ERROR(OpenError, BlockInput{missing},
               " ERROR : cannot open " + missing + " (reading mode)");
  // On POSIX systems a directory can be opened for reading and fails only when read, yet it has to
  // be refused here, at construction.
  EXPECT_ERROR(OpenError, BlockInput{dir_.string()},
               " ERROR : cannot open " + dir_.string() + " (reading mode)");
}

}  // namespace
}  // namespace raa
