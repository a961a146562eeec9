#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// The errors of the libraries. Each what() is the plain message, such as
// "cannot open x.txt (reading mode)": the tools write it after " ERROR : "
// and choose the exit status, the Python binding raises it as it is.
namespace raa {

// Every failure the library reports.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file cannot be opened, or opens but cannot be read as a file:
// "cannot open NAME (reading mode)", and "; HINT" when the caller
// knows what else the name could have meant.
class OpenError : public Error {
 public:
  explicit OpenError(std::string_view path);
  OpenError(std::string_view path, std::string_view hint);
};

// Reading failed after the file was opened: "cannot read NAME", or with a
// reason, "cannot read NAME: REASON" (a corrupt gzip stream).
class ReadError : public Error {
 public:
  explicit ReadError(std::string_view path);
  ReadError(std::string_view path, std::string_view reason);
};

// Output could not be written: "cannot write to standard output".
class WriteError : public Error {
 public:
  WriteError();
};

}  // namespace raa
