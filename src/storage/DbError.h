#pragma once
#include <stdexcept>
#include <string>

struct sqlite3;

namespace kesta {

// Every engine failure becomes one of these, carrying the engine's own text and its extended
// result code (0 for failures the program finds itself, which use the codes below).
class DbError : public std::runtime_error {
 public:
  // Our own codes, above every engine code.
  static constexpr int kInUse = 0x10000;            // another Kesta session holds the file
  static constexpr int kMissingField = 0x10001;     // a column the program reads is not in the file
  static constexpr int kFileMissing = 0x10002;      // the file does not exist
  static constexpr int kTransactionLost = 0x10003;  // the engine ended the transaction after an error
  static constexpr int kNoFreeKey = 0x10004;        // a table's keys reached the largest number

  explicit DbError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// The last failure of the engine on this connection, with its extended result code.
DbError EngineError(sqlite3* db);

}  // namespace kesta
