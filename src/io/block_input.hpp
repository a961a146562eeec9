#pragma once

// A file, or standard input, read in large blocks as it comes or, when it
// begins with the gzip magic bytes (1f 8b), decompressed: what a tool that
// streams whole sequence databases reads from. Memory stays the same however
// long the file: one input buffer and zlib's window.
//
// Contract: read() hands over every byte of the file (or of its decompressed
// members, one after another) exactly once, in order, and returns 0 at the
// end. Nothing is ever dropped silently: a read error, a gzip stream that is
// corrupt or cut short, and bytes after a gzip stream that do not start
// another member all throw instead.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "partitions/error.hpp"

namespace raa {

// A gzip stream that cannot be decompressed: " ERROR : cannot read NAME:
// corrupt gzip stream (reason)".
class GzipError : public Error {
 public:
  GzipError(std::string_view name, std::string_view reason);
};

class BlockInput {
 public:
  // The block size tools read with: large enough that system calls cost
  // nothing beside the work on the bytes, small enough to stay in cache.
  static constexpr std::size_t BLOCK_SIZE = std::size_t{1} << 18;

  // Opens `path`, or standard input for "-". Throws OpenError when the path
  // cannot be opened or is a directory.
  explicit BlockInput(const std::string& path);
  ~BlockInput();
  BlockInput(const BlockInput&) = delete;
  BlockInput& operator=(const BlockInput&) = delete;

  // Fills data[0, size) as far as the input goes and returns how many bytes
  // it wrote: fewer than `size` only at the end, 0 once the end is reached.
  // Throws ReadError or GzipError.
  std::size_t read(char* data, std::size_t size);

  // The path, or "standard input": the name messages use.
  const std::string& name() const { return name_; }

 private:
  struct Inflater;  // zlib's state, only for gzip input

  // Raw bytes of the file into data[0, size), retrying until full or at the
  // end of the file; throws ReadError.
  std::size_t read_raw(char* data, std::size_t size);
  std::size_t read_gzip(char* data, std::size_t size);
  // Refills the raw buffer when it is empty; false at the end of the file.
  bool fill_raw();

  std::string name_;
  int fd_ = -1;
  bool own_fd_ = false;
  // Raw bytes read ahead: the magic-byte check's, and gzip's input.
  std::unique_ptr<std::array<char, BLOCK_SIZE>> raw_;
  std::size_t raw_begin_ = 0;
  std::size_t raw_end_ = 0;
  bool raw_eof_ = false;
  std::unique_ptr<Inflater> inflater_;
};

}  // namespace raa
