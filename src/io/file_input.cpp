#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <streambuf>

#include <raa/io/error.hpp>
#include <raa/io/file_input.hpp>

namespace raa {
namespace detail {

// Where the bytes come from: a file descriptor, through zlib when the input
// is gzip. Reads return 0 at the end and throw ReadError on failure.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t read(char* data, std::size_t size) = 0;
};

// A read-only stream buffer over a ByteSource.
class SourceBuf : public std::streambuf {
 public:
  explicit SourceBuf(ByteSource& source) : source_(source) {}

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char* data, std::streamsize size) override;

 private:
  ByteSource& source_;
  std::array<char, std::size_t{1} << 16> buffer_;
};

}  // namespace detail

namespace {

using detail::ByteSource;
using detail::SourceBuf;

constexpr std::size_t RAW_BLOCK = std::size_t{1} << 16;
constexpr unsigned char GZIP_MAGIC[] = {0x1F, 0x8B};

// RAW_BLOCK bytes of which the first `size` hold data. Not zero-filled: a
// tool that reads a small file pays for no more than it reads.
struct Block {
  std::unique_ptr<char[]> bytes =
      std::make_unique_for_overwrite<char[]>(RAW_BLOCK);
  std::size_t size = 0;
};

// read(2) without EINTR, ReadError for any failure.
std::size_t read_fd(int fd, char* data, std::size_t size,
                    const std::string& name) {
  ssize_t got;
  do {
    got = ::read(fd, data, size);
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw ReadError(name);
  return static_cast<std::size_t>(got);
}

// The file's bytes as they are, the first block already read by the opening.
class PlainSource : public ByteSource {
 public:
  PlainSource(int fd, const std::string& name, Block first)
      : fd_(fd), name_(name), first_(std::move(first)) {}

  std::size_t read(char* data, std::size_t size) override {
    if (taken_ < first_.size) {
      const std::size_t n = std::min(size, first_.size - taken_);
      std::memcpy(data, first_.bytes.get() + taken_, n);
      taken_ += n;
      return n;
    }
    return read_fd(fd_, data, size, name_);
  }

 private:
  int fd_;
  const std::string& name_;
  Block first_;
  std::size_t taken_ = 0;
};

// Gzip members one after another, as gzip -dc reads them; anything else
// after a member, or a member cut short, is an error, not the end.
class GzipSource : public ByteSource {
 public:
  GzipSource(int fd, const std::string& name, Block first)
      : fd_(fd), name_(name), in_(std::move(first)) {
    stream_.next_in = reinterpret_cast<Bytef*>(in_.bytes.get());
    stream_.avail_in = static_cast<uInt>(in_.size);
    // 16 + 15: a gzip header and trailer around a 32 KiB window.
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) {
      throw ReadError(name_, "zlib cannot start");
    }
  }
  ~GzipSource() override { inflateEnd(&stream_); }
  GzipSource(const GzipSource&) = delete;
  GzipSource& operator=(const GzipSource&) = delete;

  std::size_t read(char* data, std::size_t size) override {
    if (finished_ || size == 0) return 0;
    // zlib counts in uInt.
    size = std::min<std::size_t>(size, std::numeric_limits<uInt>::max());
    stream_.next_out = reinterpret_cast<Bytef*>(data);
    stream_.avail_out = static_cast<uInt>(size);
    while (stream_.avail_out == size) {
      if (!member_started_) {
        if (stream_.avail_in == 0 && !refill()) {
          finished_ = true;
          break;
        }
        // Another member must begin with the magic bytes too.
        if (!next_is_member()) {
          throw ReadError(name_, "bytes that are not gzip follow the stream");
        }
        member_started_ = true;
      }
      // inflate first, even with no input left: what it has taken in may
      // hold more output, or the error that a cut stream shows.
      const int status = inflate(&stream_, Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        member_started_ = false;
        inflateReset(&stream_);
      } else if (status == Z_DATA_ERROR || status == Z_NEED_DICT) {
        throw ReadError(name_, std::string("the gzip stream is corrupt (") +
                                   (stream_.msg ? stream_.msg : "zlib") + ")");
      } else if (status == Z_MEM_ERROR) {
        throw ReadError(name_, "out of memory for zlib");
      } else if (stream_.avail_out == size && stream_.avail_in == 0 &&
                 !refill()) {
        // Nothing more comes out without input, and there is none.
        throw ReadError(name_, "the gzip stream ends before its end");
      }
    }
    return size - stream_.avail_out;
  }

 private:
  bool refill() {
    const std::size_t got = read_fd(fd_, in_.bytes.get(), RAW_BLOCK, name_);
    stream_.next_in = reinterpret_cast<Bytef*>(in_.bytes.get());
    stream_.avail_in = static_cast<uInt>(got);
    return got != 0;
  }

  // The next two bytes are the magic ones; reads on for the second if need be.
  bool next_is_member() {
    if (stream_.next_in[0] != GZIP_MAGIC[0]) return false;
    if (stream_.avail_in == 1) {
      const unsigned char first = stream_.next_in[0];
      in_.bytes[0] = static_cast<char>(first);
      const std::size_t got =
          read_fd(fd_, in_.bytes.get() + 1, RAW_BLOCK - 1, name_);
      stream_.next_in = reinterpret_cast<Bytef*>(in_.bytes.get());
      stream_.avail_in = static_cast<uInt>(got + 1);
      if (got == 0) return false;
    }
    return stream_.next_in[1] == GZIP_MAGIC[1];
  }

  int fd_;
  const std::string& name_;
  Block in_;
  z_stream stream_{};
  bool member_started_ = false;
  bool finished_ = false;
};

int open_readable(const std::string& path, const std::string& name,
                  bool standard_input, bool tell_directory) {
  if (standard_input) return STDIN_FILENO;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw OpenError(name);
  struct stat info;
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || S_ISDIR(info.st_mode)) {
    const bool directory = known && tell_directory;
    ::close(fd);
    if (directory) throw OpenError::directory(name);
    throw OpenError(name);
  }
  return fd;
}

}  // namespace

detail::SourceBuf::int_type detail::SourceBuf::underflow() {
  const std::size_t got = source_.read(buffer_.data(), buffer_.size());
  if (got == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(buffer_[0]);
}

std::streamsize detail::SourceBuf::xsgetn(char* data, std::streamsize size) {
  std::streamsize done = std::min<std::streamsize>(size, egptr() - gptr());
  // Before the first underflow there is no buffer at all: gptr() is null,
  // which memcpy must not be given even for no bytes.
  if (done > 0) {
    std::memcpy(data, gptr(), static_cast<std::size_t>(done));
    gbump(static_cast<int>(done));
  }
  // What is left goes straight into the caller's memory.
  while (done < size) {
    const std::size_t got =
        source_.read(data + done, static_cast<std::size_t>(size - done));
    if (got == 0) break;
    done += static_cast<std::streamsize>(got);
  }
  return done;
}

InputFile::InputFile(const std::string& path, InputOptions options)
    : name_(options.dash_is_standard_input && path == "-"
                ? std::string(STANDARD_INPUT_NAME)
                : path),
      fd_(open_readable(path, name_,
                        options.dash_is_standard_input && path == "-",
                        options.tell_directory)),
      stream_(nullptr) {
  // Where the stream begins in the file: standard input may have been read
  // from before.
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  // Read ahead once so that a file that opens but cannot be read fails here,
  // and the first bytes tell gzip apart.
  Block first;
  std::size_t got = 0;
  try {
    got = read_fd(fd_, first.bytes.get(), RAW_BLOCK, name_);
    if (options.gzip && got == 1) {
      got += read_fd(fd_, first.bytes.get() + 1, RAW_BLOCK - 1, name_);
    }
  } catch (const ReadError&) {
    if (fd_ != STDIN_FILENO) ::close(fd_);
    throw OpenError(name_);
  }
  first.size = got;
  gzip_ = options.gzip && got >= 2 &&
          static_cast<unsigned char>(first.bytes[0]) == GZIP_MAGIC[0] &&
          static_cast<unsigned char>(first.bytes[1]) == GZIP_MAGIC[1];
  struct stat info;
  plain_file_ =
      !gzip_ && start >= 0 && ::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  start_ = static_cast<std::uint64_t>(std::max<off_t>(start, 0));
  if (gzip_) {
    source_ = std::make_unique<GzipSource>(fd_, name_, std::move(first));
  } else {
    source_ = std::make_unique<PlainSource>(fd_, name_, std::move(first));
  }
  buffer_ = std::make_unique<SourceBuf>(*source_);
  stream_.rdbuf(buffer_.get());
  stream_.exceptions(std::ios::badbit);
}

std::size_t InputFile::read_at(char* data, std::size_t size,
                               std::uint64_t offset) const {
  std::size_t done = 0;
  while (done < size) {
    ssize_t got;
    do {
      got = ::pread(fd_, data + done, size - done,
                    static_cast<off_t>(start_ + offset + done));
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw ReadError(name_);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

InputFile::~InputFile() {
  if (fd_ != STDIN_FILENO) ::close(fd_);
}

}  // namespace raa
