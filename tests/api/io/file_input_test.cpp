#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>

#include "test_support.hpp"

namespace raa {
namespace {

namespace fs = std::filesystem;

// A file of the test's own, removed at the end.
class TempFile {
 public:
  explicit TempFile(const std::string& bytes)
      : path_(fs::temp_directory_path() /
              ("raa-input-" + std::to_string(std::random_device{}()))) {
    std::ofstream(path_, std::ios::binary) << bytes;
  }
  ~TempFile() { fs::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  fs::path path_;
};

// `text` as one gzip member, made by zlib's deflate, the other half of the
// format from the one under test.
std::string gzip(const std::string& text) {
  z_stream z{};
  EXPECT_EQ(
      deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY),
      Z_OK);
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Bytes that do not compress, so that they span many reads.
std::string random_text(std::size_t size) {
  std::mt19937 rng(7);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>('A' + rng() % 26);
  return text;
}

std::string read_all(InputFile& file) {
  return {std::istreambuf_iterator<char>(file.stream()), {}};
}

constexpr InputOptions GZIP{.dash_is_standard_input = false, .gzip = true};

TEST(InputFile, PlainBytesAsTheyAre) {
  const std::string text = random_text(300000) + "\n\x1F";
  const TempFile file(text);
  InputFile plain(file.path());
  EXPECT_EQ(read_all(plain), text);
  EXPECT_FALSE(plain.gzip());
  EXPECT_EQ(plain.name(), file.path());
}

// A gzip file is decompressed unless it is read literally.
TEST(InputFile, GzipByItsMagicBytes) {
  const std::string text = random_text(300000);
  const TempFile file(gzip(text));
  InputFile decompressed(file.path());
  EXPECT_TRUE(decompressed.gzip());
  EXPECT_EQ(read_all(decompressed), text);
  InputFile raw(file.path(), LITERAL_INPUT);
  EXPECT_FALSE(raw.gzip());
  EXPECT_EQ(read_all(raw), gzip(text));
}

// Members one after another read as one stream, as gzip -dc reads them;
// so does an empty member.
TEST(InputFile, GzipMembersInARow) {
  const TempFile file(gzip("first\n") + gzip("") + gzip("second\n"));
  InputFile input(file.path(), GZIP);
  EXPECT_EQ(read_all(input), "first\nsecond\n");
}

// Large reads go straight into the caller's memory, after what the stream
// has buffered.
TEST(InputFile, LargeReadsAfterBufferedBytes) {
  const std::string text = random_text(1 << 20);
  for (const bool compressed : {false, true}) {
    const TempFile file(compressed ? gzip(text) : text);
    InputFile input(file.path(), GZIP);
    std::string got(text.size() + 10, '\0');
    got[0] = static_cast<char>(input.stream().get());
    input.stream().read(got.data() + 1, 1000);
    input.stream().read(got.data() + 1001,
                        static_cast<std::streamsize>(got.size() - 1001));
    EXPECT_EQ(input.stream().gcount(),
              static_cast<std::streamsize>(text.size() - 1001));
    got.resize(text.size());
    EXPECT_EQ(got, text) << (compressed ? "gzip" : "plain");
  }
}

// A large read as the first read, before the stream has any buffer (as
// raa-reduce reads its blocks): the sanitizers check the empty copy first.
TEST(InputFile, LargeReadFirst) {
  const std::string text = random_text(1 << 18);
  for (const bool compressed : {false, true}) {
    const TempFile file(compressed ? gzip(text) : text);
    InputFile input(file.path(), GZIP);
    std::string got(text.size() + 10, '\0');
    input.stream().read(got.data(), static_cast<std::streamsize>(got.size()));
    EXPECT_EQ(input.stream().gcount(),
              static_cast<std::streamsize>(text.size()));
    got.resize(text.size());
    EXPECT_EQ(got, text) << (compressed ? "gzip" : "plain");
  }
}

struct BadGzip {
  std::string name;
  friend void PrintTo(const BadGzip& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  std::string reason;
};

class CorruptGzip : public ::testing::TestWithParam<BadGzip> {};

// The bytes one read of a byte at a time gives, each straight from zlib
// into the caller's memory.
std::string read_bytewise(InputFile& file) {
  std::string text;
  for (char c; file.stream().read(&c, 1);) text += c;
  return text;
}

// A damaged stream is an error with its reason, never a short file, and
// the same reason however the reader takes the bytes.
TEST_P(CorruptGzip, IsAReadErrorWithItsReason) {
  const TempFile file(GetParam().bytes);
  const std::string message =
      "cannot read " + file.path() + ": " + GetParam().reason;
  InputFile whole(file.path(), GZIP);
  EXPECT_ERROR(ReadError, read_all(whole), message);
  InputFile bytewise(file.path(), GZIP);
  EXPECT_ERROR(ReadError, read_bytewise(bytewise), message);
}

const std::string MEMBER = gzip(random_text(5000));

INSTANTIATE_TEST_SUITE_P(
    Damage, CorruptGzip,
    ::testing::ValuesIn(std::vector<BadGzip>{
        {"cut_short", MEMBER.substr(0, MEMBER.size() / 2),
         "the gzip stream ends before its end"},
        {"trailer_cut", MEMBER.substr(0, MEMBER.size() - 3),
         "the gzip stream ends before its end"},
        {"trailing_text", MEMBER + "tail\n",
         "bytes that are not gzip follow the stream"},
        {"trailing_magic_byte", MEMBER + "\x1F",
         "bytes that are not gzip follow the stream"},
        {"bad_block", MEMBER.substr(0, 10) + std::string(64, '\xFF'),
         "the gzip stream is corrupt (invalid block type)"},
        // A header, a literal, then a match reaching back before the first
        // byte, where the stream is cut: zlib finds the match wrong (Python's
        // zlib.decompressobj(31) says so too) before it needs more input.
        {"match_before_start",
         std::string("\x1F\x8B\x08\0\0\0\0\0\0\x1F\x8B\x1C\x1C\x04", 14),
         "the gzip stream is corrupt (invalid distance too far back)"},
        {"bad_checksum",
         MEMBER.substr(0, MEMBER.size() - 8) +
             static_cast<char>(MEMBER[MEMBER.size() - 8] ^ 1) +
             MEMBER.substr(MEMBER.size() - 7),
         "the gzip stream is corrupt (incorrect data check)"},
    }),
    [](const auto& test_case) { return test_case.param.name; });

TEST(InputFile, OpenErrorsBeforeAnyByte) {
  const auto dir = fs::temp_directory_path();
  const std::string missing = (dir / "raa no such file").string();
  for (const InputOptions options : {InputOptions{}, LITERAL_INPUT}) {
    EXPECT_ERROR(OpenError, InputFile(missing, options),
                 "cannot open " + missing + " (reading mode)");
  }
  // A directory is named as one, but where the file is read literally.
  EXPECT_ERROR(OpenError, InputFile(dir.string()),
               dir.string() + " is a directory");
  EXPECT_ERROR(OpenError, InputFile(dir.string(), LITERAL_INPUT),
               "cannot open " + dir.string() + " (reading mode)");
}

// "-" is standard input unless the path is read literally.
TEST(InputFile, DashIsStandardInputUnlessLiteral) {
  EXPECT_EQ(InputFile("-").name(), STANDARD_INPUT_NAME);
  EXPECT_ERROR(OpenError, InputFile("-", LITERAL_INPUT),
               "cannot open - (reading mode)");
}

}  // namespace
}  // namespace raa
