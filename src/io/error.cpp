/*
 * Builds the message texts for failed opens, reads and writes, with the caller's path or name in
 * those for opens and reads.
 */
#include <raa/io/error.hpp>

namespace raa {

OpenError::OpenError(std::string_view path)
    : Error("cannot open " + std::string(path) + " (reading mode)") {}

OpenError::OpenError(std::string_view path, std::string_view hint)
    : Error("cannot open " + std::string(path) + " (reading mode); " +
            std::string(hint)) {}

OpenError OpenError::directory(std::string_view path) {
  // The Directory tag selects a different constructor from the two above, which would put "cannot
  // open" before the text.
  return {std::string(path) + " is a directory", Directory{}};
}

ReadError::ReadError(std::string_view path)
    : Error("cannot read " + std::string(path)) {}

ReadError::ReadError(std::string_view path, std::string_view reason)
    : Error("cannot read " + std::string(path) + ": " + std::string(reason)) {}

WriteError::WriteError() : Error("cannot write to standard output") {}

}  // namespace raa
