#include "support/FileHeldInChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "support/PlanningFiles.h"

namespace kesta::test {

FileHeldInChild::FileHeldInChild(const std::string& path, ShareMode mode) {
  int ready[2], release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) throw std::runtime_error("pipe");
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("fork");
  if (child_ == 0) {
    close(ready[0]);
    close(release[1]);
    try {
      auto held = OpenPlanningFile(path, mode);
      char b = 1;
      (void)!write(ready[1], &b, 1);
      (void)!read(release[0], &b, 1);
    } catch (...) {
    }
    _exit(0);
  }
  close(ready[1]);  // a child that fails to open the file ends the read instead of hanging it
  close(release[0]);
  releaseFd_ = release[1];
  char b;
  held_ = read(ready[0], &b, 1) == 1;
  close(ready[0]);
}

FileHeldInChild::~FileHeldInChild() { release(); }

void FileHeldInChild::release() {
  if (child_ < 0) return;
  close(releaseFd_);  // the child's read returns at the end of the pipe
  int status = 0;
  waitpid(child_, &status, 0);
  child_ = -1;
  held_ = false;
}

}  // namespace kesta::test
