#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace raa {

// Every failure the library reports; what() is the message for standard
// error, without the final newline. The caller chooses the exit status.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The alphabet file cannot be opened, or opens but cannot be read as a file.
class OpenError : public Error {
 public:
  explicit OpenError(std::string_view path);
};

// Reading failed after the file was opened.
class ReadError : public Error {
 public:
  explicit ReadError(std::string_view path);
};

// The report could not be written to its stream.
class WriteError : public Error {
 public:
  WriteError();
};

}  // namespace raa
