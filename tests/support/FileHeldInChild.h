#pragma once
#include <sys/types.h>

#include <string>

#include "storage/Connection.h"

namespace kesta::test {

// A planning file held open by a child process, as another program would hold it: the
// constructor returns once the child has opened the file (or failed to), the child keeps it open
// until release() or the end of this object.
class FileHeldInChild {
 public:
  explicit FileHeldInChild(const std::string& path, ShareMode mode = ShareMode::Shared);
  ~FileHeldInChild();
  FileHeldInChild(const FileHeldInChild&) = delete;
  FileHeldInChild& operator=(const FileHeldInChild&) = delete;

  // Whether the child has the file open.
  bool held() const { return held_; }
  // Lets the child close the file and waits for it to end.
  void release();

 private:
  pid_t child_ = -1;
  int releaseFd_ = -1;
  bool held_ = false;
};

}  // namespace kesta::test
