/*
 * Gives each test its own fresh directory under the system temp path and removes it recursively on
 * destruction.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace kesta::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kesta-test-XXXXXX").string();
  // `mkdtemp` fills in the XXXXXX in place, so the buffer must be writable.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The `error_code` overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

}  // namespace kesta::test
