#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "storage/Platform.h"

// The browser's side of what differs between the desktop and the browser (see Platform.h). The
// page (or node, for kesta-cli.js) may give the module a function kestaDeriveKey(password,
// salt, iterations, keyBytes) -> Uint8Array that derives keys with the host's own crypto.

// Asks the host for the key; 1 with the key in out, 0 when the host has no derivation.
EM_JS(int, kesta_host_derive_key,
      (const char* password, int passwordBytes, const char* salt, int saltBytes, int iterations, char* out,
       int keyBytes),
      {
        const derive = Module['kestaDeriveKey'];
        if (typeof derive != 'function') return 0;
        const key = derive(HEAPU8.slice(password, password + passwordBytes), HEAPU8.slice(salt, salt + saltBytes),
                           iterations, keyBytes);
        if (!key || key.length != keyBytes) return 0;
        HEAPU8.set(key, out);
        return 1;
      });

namespace kesta::platform {

namespace {

// Languages whose numbers are written with a decimal point; the others use a comma.
bool writesDecimalPoint(const std::string& language) {
  static const char* const kPoint[] = {"", "C", "POSIX", "en", "ja", "zh", "ko", "he", "th", "hi", "ga", "mt", "cy"};
  for (const char* l : kPoint)
    if (language == l) return true;
  return false;
}

}  // namespace

// There is no processor clock; the search runs alone in its thread, so the time it ran counts.
double ThreadProcessorSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool CanStartProcesses() { return false; }

// The language the host names ("de_DE.UTF-8" from node's environment, or the browser's own),
// judged by the code: the C library here knows no locale but C.
char UserDecimalSeparator() {
  std::string name;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) {
      name = value;
      break;
    }
  }
  const std::string language = name.substr(0, name.find_first_of("_.@-"));
  return writesDecimalPoint(language) ? '.' : ',';
}

std::optional<std::string> HostDerivedKey(const std::string& password, const std::string& salt, int iterations,
                                          int keyBytes) {
  std::string key(static_cast<size_t>(keyBytes), '\0');
  if (!kesta_host_derive_key(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, key.data(), keyBytes))
    return std::nullopt;
  return key;
}

}  // namespace kesta::platform
