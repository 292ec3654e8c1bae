/*
 * Converts a field value between its four kinds. Each asX accessor checks which alternative the
 * variant holds and converts from it. NULL and text that cannot be parsed give the caller's
 * fallback.
 */
#include "storage/Value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace kesta {

std::string Value::asString() const {
  if (isNull()) return {};
  if (isInt()) return std::to_string(std::get<long long>(v_));
  if (isDouble()) {
    double d = std::get<double>(v_);
    // Whole doubles below 1e15 print as integers, so 3.0 gives "3". Other doubles print with 15
    // significant digits, so 0.1 gives "0.1".
    if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
  }
  return std::get<std::string>(v_);
}

long long Value::asInt(long long fallback) const {
  if (isInt()) return std::get<long long>(v_);
  // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
  if (isDouble()) return static_cast<long long>(std::llround(std::get<double>(v_)));
  if (isText()) {
    const std::string& s = std::get<std::string>(v_);
    const char* begin = s.c_str();
    char* end = nullptr;
    long long v = std::strtoll(begin, &end, 10);
    if (end == begin) return fallback;
    while (*end == ' ') ++end;
    return *end == '\0' ? v : fallback;
  }
  return fallback;
}

double Value::asDouble(double fallback) const {
  if (isInt()) return static_cast<double>(std::get<long long>(v_));
  if (isDouble()) return std::get<double>(v_);
  if (isText()) {
    const std::string& s = std::get<std::string>(v_);
    char* end = nullptr;
    // Unlike asInt, trailing text is accepted here: "1.5x" gives 1.5.
    double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? fallback : v;
  }
  return fallback;
}

}  // namespace kesta
