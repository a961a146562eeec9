#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

// The errors of the libraries. Each what() is the plain message, such as
// "cannot open x.txt (reading mode)": the tools write it after " ERROR : "
// and choose the exit status, the Python binding raises it as it is.
namespace raa {

// Every failure the library reports: a caller that catches Error catches
// whatever a function throws on input it does not take.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An argument a function does not take, beyond what the other errors tell:
// a number outside its range, a text of more than one line, weights that
// are no table. The message says which and why.
class ArgumentError : public Error {
 public:
  using Error::Error;
};

// A file cannot be opened, or opens but cannot be read as a file:
// "cannot open NAME (reading mode)", and "; HINT" when the caller
// knows what else the name could have meant.
class OpenError : public Error {
 public:
  explicit OpenError(std::string_view path);
  OpenError(std::string_view path, std::string_view hint);
  // "NAME is a directory".
  static OpenError directory(std::string_view path);
  bool is_directory() const { return directory_; }

 private:
  struct Directory {};
  OpenError(std::string message, Directory)
      : Error(std::move(message)), directory_(true) {}
  bool directory_ = false;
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
