#include "io/block_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <new>
#include <string_view>

namespace raa {

namespace {

constexpr unsigned char GZIP_MAGIC_1 = 0x1f;
constexpr unsigned char GZIP_MAGIC_2 = 0x8b;
// inflateInit2's window bits: the largest window, gzip wrapper only.
constexpr int GZIP_WINDOW_BITS = 15 + 16;

// One read(2), retried when a signal interrupts it; -1 on error.
ssize_t read_once(int fd, char* data, std::size_t size) {
  ssize_t got;
  do {
    got = ::read(fd, data, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

int open_input(const std::string& path) {
  if (path == "-") return STDIN_FILENO;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw OpenError(path);
  return fd;
}

}  // namespace

GzipError::GzipError(std::string_view name, std::string_view reason)
    : Error(" ERROR : cannot read " + std::string(name) +
            ": corrupt gzip stream (" + std::string(reason) + ")") {}

struct BlockInput::Inflater {
  z_stream stream{};
  bool in_member = true;    // inside a gzip member, not between two
  bool begun = false;       // the member has given out bytes
  std::size_t members = 0;  // members decompressed to their end

  Inflater() {
    if (inflateInit2(&stream, GZIP_WINDOW_BITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
};

BlockInput::BlockInput(const std::string& path)
    : name_(path == "-" ? "standard input" : path),
      fd_(open_input(path)),
      own_fd_(path != "-"),
      raw_(std::make_unique<std::array<char, BLOCK_SIZE>>()) {
  struct stat info;
  if (::fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode)) {
    if (own_fd_) ::close(fd_);
    throw OpenError(path == "-" ? name_ : path);
  }
  // The magic bytes decide: read until two are in, or the input ends.
  try {
    while (raw_end_ < 2 && fill_raw()) {
    }
  } catch (...) {
    if (own_fd_) ::close(fd_);
    throw;
  }
  const auto byte = [this](std::size_t i) {
    return static_cast<unsigned char>((*raw_)[i]);
  };
  if (raw_end_ >= 2 && byte(0) == GZIP_MAGIC_1 && byte(1) == GZIP_MAGIC_2) {
    inflater_ = std::make_unique<Inflater>();
  }
}

BlockInput::~BlockInput() {
  if (own_fd_) ::close(fd_);
}

bool BlockInput::fill_raw() {
  if (raw_eof_) return false;
  // Keep what is unread; only ever called with little or nothing left.
  const std::size_t left = raw_end_ - raw_begin_;
  for (std::size_t i = 0; i < left; ++i) (*raw_)[i] = (*raw_)[raw_begin_ + i];
  raw_begin_ = 0;
  raw_end_ = left;
  const ssize_t got =
      read_once(fd_, raw_->data() + raw_end_, raw_->size() - raw_end_);
  if (got < 0) throw ReadError(name_);
  if (got == 0) {
    raw_eof_ = true;
    return false;
  }
  raw_end_ += static_cast<std::size_t>(got);
  return true;
}

std::size_t BlockInput::read(char* data, std::size_t size) {
  if (size == 0) return 0;
  return inflater_ ? read_gzip(data, size) : read_raw(data, size);
}

std::size_t BlockInput::read_raw(char* data, std::size_t size) {
  // First what the magic-byte check read ahead, then straight from the file.
  if (raw_begin_ < raw_end_) {
    const std::size_t n = std::min(size, raw_end_ - raw_begin_);
    for (std::size_t i = 0; i < n; ++i) data[i] = (*raw_)[raw_begin_ + i];
    raw_begin_ += n;
    return n;
  }
  if (raw_eof_) return 0;
  const ssize_t got = read_once(fd_, data, size);
  if (got < 0) throw ReadError(name_);
  if (got == 0) raw_eof_ = true;
  return static_cast<std::size_t>(got);
}

std::size_t BlockInput::read_gzip(char* data, std::size_t size) {
  z_stream& z = inflater_->stream;
  // zlib counts in unsigned int.
  z.next_out = reinterpret_cast<Bytef*>(data);
  z.avail_out = static_cast<uInt>(std::min<std::size_t>(size, UINT_MAX));
  const uInt wanted = z.avail_out;
  while (z.avail_out == wanted) {
    if (raw_begin_ == raw_end_) {
      if (!fill_raw()) {
        if (inflater_->in_member) {
          throw GzipError(name_, "unexpected end of file");
        }
        break;
      }
    }
    if (!inflater_->in_member) {
      // More bytes after a member: they must begin the next one (as in
      // concatenated or blocked gzip files). Anything else would be lost
      // without a word, so it is an error.
      if (inflateReset(&z) != Z_OK) throw GzipError(name_, "internal error");
      inflater_->in_member = true;
      inflater_->begun = false;
    }
    z.next_in = reinterpret_cast<Bytef*>(raw_->data() + raw_begin_);
    z.avail_in = static_cast<uInt>(raw_end_ - raw_begin_);
    const int status = inflate(&z, Z_NO_FLUSH);
    raw_begin_ = raw_end_ - z.avail_in;
    if (z.avail_out != wanted) inflater_->begun = true;
    switch (status) {
      case Z_OK:
      case Z_BUF_ERROR:  // no progress: the input buffer wants refilling
        break;
      case Z_STREAM_END:
        inflater_->in_member = false;
        ++inflater_->members;
        break;
      case Z_MEM_ERROR:
        throw std::bad_alloc();
      default:
        // After a member, bytes without a gzip header begin no member:
        // they are data after the end of the stream.
        if (inflater_->members > 0 && !inflater_->begun &&
            status == Z_DATA_ERROR && z.msg != nullptr &&
            std::string_view(z.msg) == "incorrect header check") {
          throw GzipError(name_, "data after the end of the last member");
        }
        throw GzipError(name_, z.msg != nullptr ? z.msg : "invalid data");
    }
  }
  return wanted - z.avail_out;
}

}  // namespace raa
