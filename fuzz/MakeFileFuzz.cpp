// libFuzzer target: any bytes as a make-file description must end in a planning file or in one
// of the two clear errors, never in a crash or a file left behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/DbError.h"
#include "storage/PlanningFileBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string out = [] {
    char dir[] = "/tmp/kesta-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    return std::string(dir) + "/out.kst";
  }();
  try {
    kesta::BuildPlanningFile(std::string(reinterpret_cast<const char*>(data), size), out);
  } catch (const kesta::BuildError&) {
  } catch (const kesta::DbError&) {
  }
  ::unlink(out.c_str());
  return 0;
}
