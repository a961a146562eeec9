#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

// A stream buffer for readers that look ahead to tell what a file holds:
// it gives back the text read ahead, then the rest of the source. The
// readers of the tables library use it; not installed.
namespace raa::detail {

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

// The input read ahead a line at a time until `enough(line)` says the lines
// read tell what it holds, or it ends; then given back whole by stream():
// the lines read ahead, then the rest. A failure of the input during the
// read-ahead is thrown from stream() once those lines are read, so that a
// reader meets it where it would have, and stream() throws what `in` throws.
class LookAhead {
 public:
  LookAhead(std::istream& in,
            const std::function<bool(const std::string&)>& enough);
  LookAhead(const LookAhead&) = delete;
  LookAhead& operator=(const LookAhead&) = delete;

  std::istream& stream() { return stream_; }

 private:
  std::unique_ptr<ReplayBuf> replay_;
  std::istream stream_;
};

}  // namespace raa::detail
