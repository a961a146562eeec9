#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <streambuf>
#include <string>

// A stream buffer for readers that look ahead to tell what a file holds:
// it gives back the text read ahead, then the rest of the source.
namespace raa {

// Hands out `prefix`, the text read ahead to tell the kind of file, then the
// rest of `source` (none when the read-ahead met the end). A failure of the
// source during the read-ahead is thrown again once the prefix is out, so
// that the reader sees the lines before the failure, then the failure, as
// it would have read them itself.
class ReplayBuf : public std::streambuf {
 public:
  ReplayBuf(std::string prefix, std::streambuf* source,
            std::exception_ptr failure);

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t BUFFER = 1 << 16;
  std::string prefix_;
  std::streambuf* source_;
  std::exception_ptr failure_;
  std::array<char, BUFFER> buffer_;
};

}  // namespace raa
