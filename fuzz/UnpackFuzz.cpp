// libFuzzer target: any bytes opened as a planning file go through the unpacking step, which
// must never crash, hang or write anything but the file itself.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "output/SendBackPackage.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    char name[] = "/tmp/kesta-unpack-fuzz-XXXXXX";
    if (!mkdtemp(name)) std::abort();
    return fs::path(name);
  }();
  const fs::path file = dir / "Plan.kst";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  kesta::UnpackFile(file.string());
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path() != file) std::abort();  // something besides the file was written
  fs::remove(file);
  return 0;
}
