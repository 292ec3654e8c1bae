#pragma once
#include <stdexcept>
#include <string>

namespace kesta {

// A file that is not a readable compound document, or lacks the wanted stream.
class CompoundFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of a compound document (version 3, 512-byte sectors) that holds one stream under
// the given name. Streams shorter than 4096 bytes must be padded by the caller, since this
// writer keeps no mini stream.
std::string WriteCompoundFile(const std::string& streamName, const std::string& stream);

// The content of the named stream of a compound document (version 3 or 4). Throws
// CompoundFileError for anything malformed.
std::string ReadCompoundStream(const std::string& file, const std::string& streamName);

}  // namespace kesta
