#pragma once

#include <fstream>
#include <string>

// An output file written whole or not at all: the bytes go to a temporary
// file beside it, which takes the file's name only when commit() is called
// after everything is written. A run that fails before then removes the
// temporary file and leaves whatever had the name before as it was.
namespace raa {

class OutputFile {
 public:
  // Throws ToolError::failed "cannot write PATH: REASON".
  explicit OutputFile(std::string path);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  std::ostream& stream() { return stream_; }
  const std::string& path() const { return path_; }
  // Closes the temporary file and renames it; throws ToolError::failed.
  void commit();

 private:
  std::string path_;
  std::string temporary_;
  std::ofstream stream_;
  bool committed_ = false;
};

}  // namespace raa
