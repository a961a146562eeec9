#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// A gzip member of exactly `size` bytes (23 to 65,558), its text in one
// stored block, laid out by hand as RFC 1952 and 1951 write it: the ten
// bytes of the header, the block's flag byte and its length twice, the
// text, then its CRC-32 and size.
std::string stored_member(std::size_t size) {
  const std::string text = random_text(size - 23);
  const auto n = static_cast<std::uint32_t>(text.size());
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(text.data()), n));
  std::string member("\x1F\x8B\x08\0\0\0\0\0\0\xFF\x01", 11);
  for (const std::uint32_t half : {n, ~n & 0xFFFF}) {
    member += static_cast<char>(half & 0xFF);
    member += static_cast<char>(half >> 8 & 0xFF);
  }
  member += text;
  for (const std::uint32_t word : {crc, n}) {
    for (int shift = 0; shift < 32; shift += 8) {
      member += static_cast<char>(word >> shift & 0xFF);
    }
  }
  return member;
}

// `bytes` through a pipe, in `pieces` and then the rest, each piece written
// once the reader has taken every byte before it, so that the reader's
// reads end where the pieces do. The rest must fit in the pipe (64 KiB):
// a reader that stops early leaves it there.
class FedPipe {
 public:
  FedPipe(std::string bytes, std::vector<std::size_t> pieces) {
    EXPECT_EQ(::pipe(fds_), 0);
    writer_ = std::jthread([this, bytes = std::move(bytes),
                            pieces = std::move(pieces)](std::stop_token stop) {
      std::size_t at = 0;
      for (const std::size_t piece : pieces) {
        write_all(bytes.substr(at, piece));
        at += piece;
        // The pipe is empty once the reader has taken the piece.
        for (int queued = 1; !stop.stop_requested() &&
                             ::ioctl(fds_[1], FIONREAD, &queued) == 0 &&
                             queued > 0;) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      if (!stop.stop_requested()) write_all(bytes.substr(at));
      ::close(fds_[1]);
    });
  }
  ~FedPipe() {
    writer_.request_stop();
    writer_.join();
    ::close(fds_[0]);
  }
  FedPipe(const FedPipe&) = delete;
  FedPipe& operator=(const FedPipe&) = delete;
  // The pipe's reading end as a file to open.
  std::string path() const {
    return "/proc/self/fd/" + std::to_string(fds_[0]);
  }

 private:
  void write_all(const std::string& piece) const {
    for (std::size_t done = 0; done < piece.size();) {
      const ssize_t n =
          ::write(fds_[1], piece.data() + done, piece.size() - done);
      ASSERT_GT(n, 0);
      done += static_cast<std::size_t>(n);
    }
  }

  int fds_[2] = {-1, -1};
  std::jthread writer_;
};

struct SplitGzip {
  std::string name;
  friend void PrintTo(const SplitGzip& c, std::ostream* os) { *os << c.name; }
  std::string bytes;
  // Through a pipe in these pieces; from a file where there are none, whose
  // reads take 64 KiB blocks.
  std::vector<std::size_t> pieces;
  std::string text;
};

class GzipAcrossReads : public ::testing::TestWithParam<SplitGzip> {};

// Where a read ends inside the magic bytes, of the first member or of the
// next, the reader reads on for the rest of them: the whole text, as gzip
// -dc gives it.
TEST_P(GzipAcrossReads, ReadsEveryMember) {
  const SplitGzip& c = GetParam();
  std::string got;
  if (c.pieces.empty()) {
    const TempFile file(c.bytes);
    InputFile input(file.path(), GZIP);
    got = read_all(input);
  } else {
    const FedPipe pipe(c.bytes, c.pieces);
    InputFile input(pipe.path(), GZIP);
    got = read_all(input);
  }
  EXPECT_EQ(got, c.text);
}

const std::string RECORD = ">one\nACDEFGHIKLMNPQRSTVWY\n";
const std::string SECOND = ">two\nWY\n";

// The text of a stored member, after its 15 bytes of header and block
// header and before its 8 of trailer.
std::string text_of(const std::string& stored) {
  return stored.substr(15, stored.size() - 23);
}

INSTANTIATE_TEST_SUITE_P(
    Splits, GzipAcrossReads,
    ::testing::ValuesIn(std::vector<SplitGzip>{
        // A pipe's first read may bring the first magic byte alone.
        {"first_byte_alone", gzip(RECORD), {1}, RECORD},
        {"next_magic_split",
         gzip(RECORD) + gzip(SECOND),
         {gzip(RECORD).size() + 1},
         RECORD + SECOND},
        // A member that ends one byte before a block leaves the next
        // member's first magic byte as the block's last.
        {"member_ends_a_byte_before_a_block",
         stored_member(65535) + gzip(SECOND),
         {},
         text_of(stored_member(65535)) + SECOND},
        {"member_ends_two_bytes_before_a_block",
         stored_member(65534) + gzip(SECOND),
         {},
         text_of(stored_member(65534)) + SECOND},
        {"member_ends_at_a_block",
         stored_member(65536) + gzip(SECOND),
         {},
         text_of(stored_member(65536)) + SECOND},
    }),
    [](const auto& test_case) { return test_case.param.name; });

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
