// Builds a gzip file from arbitrary bytes (contents split into members of
// any compression level, some of them padded so that they end a few bytes
// either side of the file input's 64 KiB blocks, the stream cut anywhere,
// bytes of any kind after it), or takes the bytes as the file where they
// begin with gzip's magic bytes, as Debian's gzipped files do; reads it through
// InputFile in reads of sizes the input chooses, and checks the bytes against
// zlib's own inflation of the whole stream at once: the same bytes, or the same
// error after a prefix of them; never fewer bytes without an error. Where
// nothing was cut or added, zlib's inflation must give back the contents as
// well.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>

#include "check.hpp"

namespace raa::fuzz {
namespace {

// The file input's raw block, where padding puts the ends of members.
constexpr std::size_t BLOCK = std::size_t{1} << 16;
// A member's contents are a piece of the input repeated up to 2^10 times,
// and all of them together at most 64 KiB: members span blocks by their
// padding, and a stored one by its contents.
constexpr unsigned MOST_DOUBLINGS = 10;
constexpr std::size_t MOST_CONTENTS = std::size_t{1} << 16;
// The sizes of the reads, by pairs the input chooses from; 0 stands for
// get(), a byte through the stream's buffer, as the line readers take them.
constexpr std::array<std::size_t, 8> READ_SIZES = {
    0, 1, 7, 4096, BLOCK - 1, BLOCK, BLOCK + 1, 1 << 20};

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(size) {}
  unsigned next() { return at_ < size_ ? data_[at_++] : 0; }
  std::string_view take(std::size_t n) {
    n = std::min(n, size_ - at_);
    const std::string_view piece(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return piece;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// One gzip member of `contents` at `level`, as zlib writes it, into `gz`.
// One stream does every member, reset and its level set: a deflate stream
// takes some 256 KiB, which the sanitizers would map afresh each time.
void deflate_member(std::string_view contents, int level, std::string& gz) {
  // zlib's state points back at its stream: made in place, never copied.
  static z_stream z{};
  static const bool ready =
      deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                   Z_DEFAULT_STRATEGY) == Z_OK;
  FUZZ_CHECK(ready);
  FUZZ_CHECK(deflateReset(&z) == Z_OK);
  FUZZ_CHECK(deflateParams(&z, level, Z_DEFAULT_STRATEGY) == Z_OK);
  gz.resize(deflateBound(&z, static_cast<uLong>(contents.size())));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(contents.data()));
  z.avail_in = static_cast<uInt>(contents.size());
  z.next_out = reinterpret_cast<Bytef*>(gz.data());
  z.avail_out = static_cast<uInt>(gz.size());
  FUZZ_CHECK(deflate(&z, Z_FINISH) == Z_STREAM_END);
  gz.resize(gz.size() - z.avail_out);
}

// Appends the member `gz` to `file` with a file name of `length` bytes in
// its header (RFC 1952: FNAME, bit 3 of the flags, the name after the ten
// fixed bytes, ended by a NUL), which moves its end by length + 1 bytes.
void append_with_name(std::string& file, std::string_view gz,
                      std::size_t length) {
  FUZZ_CHECK(gz.size() >= 10 && (gz[3] & 0x08) == 0);
  const std::size_t header = file.size();
  file += gz.substr(0, 10);
  file[header + 3] = static_cast<char>(file[header + 3] | 0x08);
  file.append(length, 'n');
  file += '\0';
  file += gz.substr(10);
}

// The file and what it holds. Kept from one input to the next, as are the
// other buffers here, so that their memory is not taken afresh each time.
struct Built {
  std::string file;
  std::string contents;    // of the members, before any cut
  bool whole = true;       // nothing cut, nothing added
  std::size_t reads[2]{};  // the sizes the reads alternate between
};

void build(const std::uint8_t* data, std::size_t size, Built& b) {
  Bytes in(data, size);
  b.file.clear();
  b.contents.clear();
  b.whole = true;
  if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b) {
    b.file = in.take(size);
    b.whole = false;
    b.reads[0] = READ_SIZES[size % 8];
    b.reads[1] = READ_SIZES[size / 8 % 8];
    return;
  }
  const unsigned head = in.next();
  const unsigned members = 1 + (head & 3);
  const bool cut = (head & 0x04) != 0;
  const bool trailing = (head & 0x08) != 0;
  b.reads[0] = READ_SIZES[head >> 4 & 7];
  b.reads[1] = READ_SIZES[(head >> 4 & 7) ^ (in.next() & 7)];
  static std::string gz;
  for (unsigned m = 0; m < members; ++m) {
    const int level = static_cast<int>(in.next() % 10);
    const unsigned doublings = in.next() % (MOST_DOUBLINGS + 1);
    const unsigned align = in.next();
    const std::string_view piece = in.take(in.next());
    const std::size_t from = b.contents.size();
    for (unsigned d = 0; d < (1u << doublings) &&
                         b.contents.size() + piece.size() <= MOST_CONTENTS;
         ++d) {
      b.contents += piece;
    }
    deflate_member(std::string_view(b.contents).substr(from), level, gz);
    // Low nibble 0 to 8: end the member at the next block boundary after its
    // end as it is, moved by -4 to +4 bytes.
    const std::size_t end = b.file.size() + gz.size();
    const std::size_t target = (end / BLOCK + 1) * BLOCK + (align & 15) - 4;
    if ((align & 15) <= 8 && target > end) {
      append_with_name(b.file, gz, target - end - 1);
    } else {
      b.file += gz;
    }
  }
  if (cut) {
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) at = at << 8 | in.next();
    b.file.resize(at % (b.file.size() + 1));
    b.whole = false;
  }
  if (trailing) {
    const unsigned kind = in.next();
    // Some trailing bytes begin like another member.
    if ((kind & 1) != 0) b.file += "\x1f\x8b";
    b.file += in.take(kind >> 1);
    b.whole = false;
  }
}

struct Inflated {
  std::string bytes;
  std::string error;  // the reason, empty when the stream is good
};

// zlib's inflation of the whole stream at once, member after member, each
// of which must begin with the magic bytes; without them at the start the
// file is not gzip and is read as it is.
FUZZ_MODEL void inflate_whole(std::string_view file, Inflated& out) {
  out.bytes.clear();
  out.error.clear();
  if (file.size() < 2 || file[0] != '\x1f' || file[1] != '\x8b') {
    out.bytes = file;
    return;
  }
  static std::vector<char> buffer(BLOCK);
  std::size_t at = 0;
  while (at < file.size()) {
    if (file.size() - at < 2 || file[at] != '\x1f' || file[at + 1] != '\x8b') {
      out.error = "bytes that are not gzip follow the stream";
      return;
    }
    static z_stream z{};
    static const bool ready = inflateInit2(&z, 16 + MAX_WBITS) == Z_OK;
    FUZZ_CHECK(ready);
    FUZZ_CHECK(inflateReset(&z) == Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(file.data() + at));
    z.avail_in = static_cast<uInt>(file.size() - at);
    int status = Z_OK;
    while (status == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      status = inflate(&z, Z_NO_FLUSH);
      out.bytes.append(buffer.data(), buffer.size() - z.avail_out);
      if (status == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
        status = Z_BUF_ERROR;
      }
    }
    if (status == Z_DATA_ERROR) {
      out.error = std::string("the gzip stream is corrupt (") +
                  (z.msg ? z.msg : "zlib") + ")";
    } else if (status != Z_STREAM_END) {
      out.error = "the gzip stream ends before its end";
    }
    at = file.size() - z.avail_in;
    if (!out.error.empty()) return;
  }
}

void check_input(const std::uint8_t* data, std::size_t size) {
  static Built built;
  build(data, size, built);
  static Inflated expected;
  inflate_whole(built.file, expected);
  if (built.whole) {
    FUZZ_CHECK(expected.error.empty() && expected.bytes == built.contents);
  }

  const int fd = memfd_create("gzip_fuzz", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, built.file.data(), built.file.size()) ==
             static_cast<ssize_t>(built.file.size()));
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  static std::string got;
  got.clear();
  std::string error;
  {
    InputFile input(path, {.gzip = true});
    FUZZ_CHECK(input.gzip() ==
               (built.file.size() >= 2 && built.file.starts_with("\x1f\x8b")));
    static std::vector<char> buffer(READ_SIZES.back());
    try {
      for (std::size_t r = 0;; ++r) {
        std::istream& stream = input.stream();
        const std::size_t want = built.reads[r % 2];
        if (want == 0) {
          const auto c = stream.get();
          if (c == std::istream::traits_type::eof()) break;
          got += static_cast<char>(c);
          continue;
        }
        stream.read(buffer.data(), static_cast<std::streamsize>(want));
        const auto n = static_cast<std::size_t>(stream.gcount());
        got.append(buffer.data(), n);
        if (n < want) {
          FUZZ_CHECK(stream.eof());
          break;
        }
      }
    } catch (const ReadError& e) {
      error = e.what();
    }
  }
  close(fd);

  if (expected.error.empty()) {
    FUZZ_CHECK(error.empty());
    FUZZ_CHECK(got == expected.bytes);
  } else {
    FUZZ_CHECK(error == "cannot read " + path + ": " + expected.error);
    FUZZ_CHECK(std::string_view(expected.bytes).starts_with(got));
  }
}

}  // namespace
}  // namespace raa::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  raa::fuzz::check_input(data, size);
  return 0;
}
