#include "output_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli/tool_start.hpp"

namespace raa {
namespace {

std::string failure(const std::string& path, int error) {
  return "cannot write " + path + ": " + std::strerror(error);
}

// The permissions a new file gets, as open(2) with 0666 and the umask.
mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  std::vector<char> name(path_.begin(), path_.end());
  const std::string suffix = ".partial-XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw ToolError::failed(failure(path_, errno));
  temporary_ = name.data();
  fchmod(fd, new_file_mode());
  close(fd);
  // Opened as it is, not truncated: ext4 takes a file truncated to nothing
  // for one rewritten in place and writes it back at its close.
  stream_.open(temporary_, std::ios::binary | std::ios::in | std::ios::out);
  if (!stream_) {
    const int error = errno;
    std::remove(temporary_.c_str());
    throw ToolError::failed(failure(path_, error));
  }
}

OutputFile::~OutputFile() {
  if (!committed_) std::remove(temporary_.c_str());
}

void OutputFile::commit() {
  stream_.close();
  if (stream_.fail()) throw ToolError::failed(failure(path_, errno));
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    throw ToolError::failed(failure(path_, errno));
  }
  committed_ = true;
}

}  // namespace raa
