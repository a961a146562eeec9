#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

// How every tool reports and ends: the exit statuses, the tools' voice on
// standard error (" ERROR : ", " WARNING : ") before the libraries' plain
// messages, the one error type of the command lines, and the flush that
// tells a failed write. No CLI11 here: raa-condense links this alone.
namespace raa {

// The exit statuses the tools share: a usage error, and a file that cannot
// be read or an output that cannot be written.
inline constexpr int EXIT_USAGE = 2;
inline constexpr int EXIT_FAILED = 255;

// What a tool says on `err`: " ERROR : MESSAGE" or " WARNING : MESSAGE" and a
// newline.
void report_error(std::ostream& err, std::string_view message);
void report_warning(std::ostream& err, std::string_view message);

// A run the tool itself refuses, with its status and whether the usage
// follows the message: a command line that cannot be run (status 2, the
// usage shown), a value the input rules out ("--line 8 is out of range for
// a.txt (partitions 1 to 7)", status 2 alone), an input of the wrong kind
// (status 255). what() is the plain message.
class ToolError : public std::runtime_error {
 public:
  enum class Usage { shown, not_shown };

  ToolError(int status, const std::string& message, Usage usage);

  // Status 2 and the usage after the message.
  static ToolError usage(const std::string& message);
  // Status 2, the message alone.
  static ToolError refused(const std::string& message);
  // Status 255, the message alone.
  static ToolError failed(const std::string& message);

  int status() const { return status_; }
  bool shows_usage() const { return usage_ == Usage::shown; }

 private:
  int status_;
  Usage usage_;
};

// Runs the tool's work and returns its status. A ToolError is its message,
// the usage when it asks for it (`usage` prints it), and its status; a
// library error (raa::Error) is its message and EXIT_FAILED.
int run_reporting_errors(
    std::ostream& err, const std::function<int()>& work,
    const std::function<void(std::ostream&)>& usage = nullptr);

// Flushes the tool's output; throws WriteError when it cannot be written.
void flush_output(std::ostream& out);

// When `fd` is a pipe whose buffer is smaller, asks the kernel for one of
// 1 MiB (the most an unprivileged process may have by default), so that a
// tool writing blocks of 256 KiB wakes its reader once a block, not four
// times. Any other file, or a kernel that refuses, is left as it is.
void widen_output_pipe(int fd);

}  // namespace raa
