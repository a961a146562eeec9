/*
 * Opens a path for reading and keeps two failures apart: OpenError while an InputFile is built,
 * and std::system_error from underflow on later reads.
 */
#include "partitions/file_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "partitions/error.hpp"

namespace raa {

FdInBuf::int_type FdInBuf::underflow() {
  ssize_t got;
  do {
    // A signal can interrupt read before any byte arrives; that is retried, not reported.
    got = ::read(fd_, buffer_.data(), buffer_.size());
  } while (got < 0 && errno == EINTR);
  if (got < 0) throw std::system_error(errno, std::generic_category());
  if (got == 0) return traits_type::eof();
  setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
  return traits_type::to_int_type(buffer_[0]);
}

namespace {

int open_readable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw OpenError(path);
  struct stat info;
  // Opening a directory read-only succeeds, so it has to be ruled out here.
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    throw OpenError(path);
  }
  return fd;
}

}  // namespace

InputFile::InputFile(const std::string& path)
    : fd_(open_readable(path)), buffer_(fd_), stream_(&buffer_) {
  // Read ahead once so that a file that opens but cannot be read fails here.
  try {
    // sgetc takes no byte, so readers still get the first one; an empty file passes.
    buffer_.sgetc();
  } catch (const std::system_error&) {
    ::close(fd_);
    throw OpenError(path);
  }
}

InputFile::~InputFile() { ::close(fd_); }

}  // namespace raa
