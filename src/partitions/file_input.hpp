#pragma once

#include <array>
#include <istream>
#include <streambuf>
#include <string>

namespace raa {

// A read-only stream over a file descriptor that, unlike std::filebuf, tells a
// read error from the end of the file: the error makes the stream bad.
class FdInBuf : public std::streambuf {
 public:
  explicit FdInBuf(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  int fd_;
  std::array<char, 1 << 16> buffer_;
};

// An alphabet file opened for reading. The constructor throws OpenError when
// the path cannot be opened, is a directory, or cannot be read at all; so a
// caller has printed nothing when that happens. Pipes and other special files
// that can be read are accepted.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::istream& stream() { return stream_; }

 private:
  int fd_;
  FdInBuf buffer_;
  std::istream stream_;
};

}  // namespace raa
