#pragma once

// The score matrices Debian ships, for the tests that read them: each such
// test skips, naming the package, where the file is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace raa::test {

inline const std::string NCBI_DATA = "/usr/share/ncbi/data/";
inline const std::string EMBOSS_DATA = "/usr/share/EMBOSS/data/";

inline std::string package_of(const std::string& path) {
  return path.starts_with(NCBI_DATA) ? "ncbi-data" : "emboss-data";
}

}  // namespace raa::test

// Skips the test when `path` is missing, saying which package installs it.
#define SKIP_WITHOUT(path)                                                 \
  do {                                                                     \
    if (!std::filesystem::exists(path)) {                                  \
      GTEST_SKIP() << (path) << " is missing: install the Debian package " \
                   << raa::test::package_of(path);                         \
    }                                                                      \
  } while (false)
