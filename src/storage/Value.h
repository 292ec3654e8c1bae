#pragma once
#include <string>
#include <variant>

namespace kesta {

// A field value as the engine delivers it: NULL, an integer, a floating-point number or text.
// Readers that want text get "" for NULL; an empty text and NULL both mean "no entry".
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : v_(static_cast<long long>(v)) {}
  Value(long v) : v_(static_cast<long long>(v)) {}
  Value(long long v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isInt() const { return std::holds_alternative<long long>(v_); }
  bool isDouble() const { return std::holds_alternative<double>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  // NULL or an empty text.
  bool isEmpty() const { return isNull() || (isText() && std::get<std::string>(v_).empty()); }

  // Text form: integers in decimal, doubles without trailing zeros, NULL as "".
  std::string asString() const;
  // Integer form: text is parsed (leading blanks allowed), unparsable text and NULL give fallback.
  long long asInt(long long fallback = 0) const;
  double asDouble(double fallback = 0.0) const;

  bool operator==(const Value& other) const { return v_ == other.v_; }
  bool operator!=(const Value& other) const { return !(*this == other); }

 private:
  std::variant<std::monostate, long long, double, std::string> v_;
};

}  // namespace kesta
