#include <raa/io/error.hpp>

namespace raa {

OpenError::OpenError(std::string_view path)
    : Error(" ERROR : cannot open " + std::string(path) + " (reading mode)") {}

OpenError::OpenError(std::string_view path, std::string_view hint)
    : Error(" ERROR : cannot open " + std::string(path) + " (reading mode); " +
            std::string(hint)) {}

OpenError OpenError::directory(std::string_view path) {
  return {" ERROR : " + std::string(path) + " is a directory", Directory{}};
}

ReadError::ReadError(std::string_view path)
    : Error(" ERROR : cannot read " + std::string(path)) {}

ReadError::ReadError(std::string_view path, std::string_view reason)
    : Error(" ERROR : cannot read " + std::string(path) + ": " +
            std::string(reason)) {}

WriteError::WriteError() : Error(" ERROR : cannot write to standard output") {}

}  // namespace raa
