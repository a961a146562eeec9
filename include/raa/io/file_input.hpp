#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

// Input files as the tools read them: a named file, or standard input for
// "-", each plain or gzip, recognised by its magic bytes (1F 8B) and
// decompressed as it is read. Every file a tool reads comes this way;
// raa-condense alone reads its one file literally (LITERAL_INPUT).
//
// Unlike std::filebuf, a read error is told from the end of the file: it
// throws ReadError ("cannot read NAME", with the reason for a
// corrupt or cut gzip stream) out of the stream's read call, so no reader
// takes a failure for the end of its input. Large reads (sgetn, read) go
// straight from the file or the decompressor into the caller's memory.
namespace raa {

struct InputOptions {
  bool dash_is_standard_input = true;  // "-" names standard input
  bool gzip = true;                    // decompress a gzip stream
  // A directory is OpenError "NAME is a directory", not the
  // message of any other path that cannot be opened.
  bool tell_directory = true;
};

// The path as given ("-" a file like any other), its bytes as they are, and
// every failure to open it "cannot open NAME (reading mode)".
inline constexpr InputOptions LITERAL_INPUT{
    .dash_is_standard_input = false, .gzip = false, .tell_directory = false};

// The name of standard input in messages.
inline constexpr std::string_view STANDARD_INPUT_NAME = "standard input";

namespace detail {
class ByteSource;  // io/file_input.cpp
class SourceBuf;
}  // namespace detail

// An input file opened for reading. The constructor throws OpenError when
// the path cannot be opened, is a directory, or cannot be read at all, so a
// caller has printed nothing when that happens. Pipes and other special files
// that can be read are accepted. The stream's exceptions() include badbit.
class InputFile {
 public:
  explicit InputFile(const std::string& path, InputOptions options = {});
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::istream& stream() { return stream_; }
  // The path, or STANDARD_INPUT_NAME.
  const std::string& name() const { return name_; }
  // Whether the bytes are decompressed from gzip.
  bool gzip() const { return gzip_; }
  // Whether the bytes are a regular file's as they are (not gzip), which
  // read_at can read anywhere and whose reads never wait on another
  // process. Standard input may be one.
  bool plain_file() const { return plain_file_; }
  // For a plain file: reads up to `size` bytes at `offset` from where the
  // stream begins into `data`, from any thread, without moving the stream,
  // and returns how many; fewer only at the end. Throws ReadError.
  std::size_t read_at(char* data, std::size_t size, std::uint64_t offset) const;

 private:
  std::string name_;
  int fd_;
  bool gzip_ = false;
  bool plain_file_ = false;
  std::uint64_t start_ = 0;  // the stream's first byte in the file
  std::unique_ptr<detail::ByteSource> source_;
  std::unique_ptr<detail::SourceBuf> buffer_;
  std::istream stream_;
};

}  // namespace raa
