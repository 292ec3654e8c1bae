#include <time.h>

#include <clocale>

#include "storage/Platform.h"

// The desktop's side of what differs between the desktop and the browser (see Platform.h).
namespace kesta::platform {

double ThreadProcessorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool CanStartProcesses() { return true; }

char UserDecimalSeparator() {
  // The system's locale knows it; every other number the program writes keeps the C form.
  char separator = ',';
  if (std::setlocale(LC_NUMERIC, "")) {
    const std::lconv* lc = std::localeconv();
    if (lc && lc->decimal_point && lc->decimal_point[0]) separator = lc->decimal_point[0];
    std::setlocale(LC_NUMERIC, "C");
  }
  return separator;
}

// The engine's own derivation (OpenSSL's) is as fast as any.
std::optional<std::string> HostDerivedKey(const std::string&, const std::string&, int, int) { return std::nullopt; }

}  // namespace kesta::platform
