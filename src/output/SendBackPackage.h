#pragma once
#include <functional>
#include <string>

#include "storage/Platform.h"

namespace kesta {

// The fixed password of every send-back package.
inline const char* const kPackagePassword = "tAzR#Kq";

// Packs the planning file in place: a zip archive with the file as its one entry under its bare
// name, encrypted with the traditional zip password encryption, takes the file's name. The
// archive is built in memory, written beside the file under a temporary name with the file's
// mode, flushed, read back and compared, and only then renamed over the planning file, so any
// failure leaves the planning file as it was. The file is locked exclusively meanwhile: a file
// open in Kesta is refused after the busy timeout. A leftover ".zip" of the same name and the
// temporary files of killed runs are removed first. Returns the reason of a failure in German,
// empty on success. A file that already is a package is refused. Everything is written through env.
// afterArchiveWritten is a test seam: it runs on the written archive before the read-back, so a
// test can damage the archive there; the program passes none.
using ArchiveHook = std::function<void(const std::string& archivePath)>;
std::string PackFile(const std::string& path, platform::Env& env = platform::Env::Default(),
                     const ArchiveHook& afterArchiveWritten = nullptr);

enum class UnpackOutcome {
  NotAPackage,  // no zip archive: left untouched
  Unpacked,     // the file now holds the database from the package
  Refused,      // a zip archive but not a package of ours: left untouched
  Failed,       // reading or writing failed part-way: left untouched
};

struct UnpackResult {
  UnpackOutcome outcome;
  std::string problem;  // German reason for Refused and Failed
};

// Whether the file begins as a zip archive, as every send-back package does (false when it
// cannot be read).
bool LooksLikePackage(const std::string& path);

// Replaces a send-back package by its content before the file is opened. Only an archive with
// exactly one entry whose name is a bare file name (no "/" and not "." or "..") is accepted;
// its content is written to a temporary file beside the package with the package's mode and
// renamed over it, so nothing is written outside the file's folder and the file keeps its name
// whatever the archive calls the entry. Temporary files of killed runs are removed first.
// Everything is written through env.
UnpackResult UnpackFile(const std::string& path, platform::Env& env = platform::Env::Default());

}  // namespace kesta
