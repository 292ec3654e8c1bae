#pragma once
#include <functional>
#include <optional>
#include <string>

// Everything the program asks of the operating system's file system lives here, so the rest of
// the code calls no system function directly: advisory locks, replacing a file in one step,
// flushing to disk, private temporary files, file modes. Tests plan faults here (a full disk
// after so many bytes, a failing rename or flush, a read-only file or folder); the database
// engine writes through the same plan while one is set.
namespace kesta::platform {

// --- fault plan for tests ---

enum class Op { Write, Sync, Rename, Create, OpenForWriting, Lock };

struct FaultPlan {
  // Bytes by which files (the program's and the engine's) may still grow before the disk is
  // full; negative means no limit.
  long long growthLeft = -1;
  // Any other failure: returns the errno an operation on the path fails with, 0 to let it pass.
  std::function<int(Op op, const std::string& path)> fail;
};

// Sets the plan for this process until the guard ends. Connections opened while it is set write
// through it; the engine sees the faults as the system's own errors.
class ScopedFaults {
 public:
  explicit ScopedFaults(FaultPlan plan);
  ~ScopedFaults();
  ScopedFaults(const ScopedFaults&) = delete;
  ScopedFaults& operator=(const ScopedFaults&) = delete;
  FaultPlan& plan();
};

// The engine's file layer to open databases with: the faulting one while a plan is set, else
// nullptr (the engine's default).
const char* DatabaseFileLayer();

// --- questions ---

bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
// The file's mode bits allow writing and the system would let us write it. The mode bits count
// even for an administrator, who could write anyway: a read-only file stays as it is.
bool IsWritable(const std::string& path);
// New files can be created in the folder that holds the file.
bool FolderWritable(const std::string& fileInFolder);
// The permission bits (07777) of the file; -1 when it cannot be read.
int ModeOf(const std::string& path);
// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// The system's folder for temporary files.
std::string TempFolder();

// --- changes; every failure throws std::system_error with the system's errno ---

// Mode bits of a new file the program creates for the student: readable by the user only.
constexpr int kPrivateMode = 0600;

// Creates an empty file that must not exist yet, private to the user.
void CreatePrivateFile(const std::string& path);
// Makes the file readable and writable by the user alone.
void MakePrivate(const std::string& path);
// Gives the file the mode of the reference file, never wider than that.
void SetModeLike(const std::string& path, const std::string& reference);
// Flushes the file's content, then the folder's entry, to the disk.
void SyncFile(const std::string& path);
void SyncFolder(const std::string& folder);
// Renames from over to in one step and flushes the folder, so after a crash the name holds
// either the old or the new file.
void ReplaceFile(const std::string& from, const std::string& to);
void RemoveFile(const std::string& path);  // a missing file is no error
// Writes a complete copy of the file: created private, filled, given the source's mode and
// flushed; a copy that could not be finished is removed again.
void CopyFile(const std::string& from, const std::string& to);

// A temporary file beside a target ("<prefix>.kesta-tmp-XXXXXX"), private to the user and locked
// while this object lives, so that a cleanup knows it is in use. Removed when not kept.
class TempFile {
 public:
  explicit TempFile(const std::string& prefix);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  void write(const void* data, size_t size);
  // Flushes the content to the disk.
  void sync();
  // Renames the file over the target (ReplaceFile); it is then no longer removed.
  void replace(const std::string& target);

 private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// Removes files "<prefix>.kesta-tmp-XXXXXX" that TempFile left behind when its process was killed; a file
// still in use by a living process is left alone. Returns how many were removed.
int RemoveStaleTempFiles(const std::string& prefix);

// An advisory lock on a file, held while this object lives.
class FileLock {
 public:
  FileLock() = default;
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes a shared or an exclusive lock on the file, trying again for up to waitMs
  // milliseconds. False when another holder keeps it; throws when the file cannot be opened.
  bool lock(const std::string& path, bool exclusive, int waitMs = 0);
  // Changes a held lock; on refusal the old kind is taken back and false returned.
  bool change(bool exclusive);
  void unlock();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  bool exclusive_ = false;
};

// A new folder below the temporary folder ("<TempFolder>/<prefix>-XXXXXX"), private to the user;
// removed with everything in it when this object ends. Throws std::system_error when it cannot
// be made.
class PrivateFolder {
 public:
  explicit PrivateFolder(const std::string& prefix);
  ~PrivateFolder();
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// --- what the desktop and the browser do differently: PlatformDesktop.cpp or PlatformBrowser.cpp,
// chosen by the build. Inside a browser tab there is one process and one user: no other process
// can hold a file, so its locks (emscripten's flock) always succeed and mean nothing there. ---

// Processor seconds the calling thread has used; where the host cannot measure them (a browser),
// the seconds it has run.
double ThreadProcessorSeconds();
// Jobs can run in processes of their own; a browser tab runs them one after another in itself.
bool CanStartProcesses();
// The decimal separator of the user's number format ('.' or ','), from the user's language.
char UserDecimalSeparator();
// The raw key of an SQLCipher file, PBKDF2-HMAC-SHA1 of the password with the file's salt, when
// the host derives it itself (a browser's own crypto is several times faster than the engine's
// WebAssembly); nothing where the engine should derive it. Bytes, keyBytes long.
std::optional<std::string> HostDerivedKey(const std::string& password, const std::string& salt, int iterations,
                                          int keyBytes);

}  // namespace kesta::platform
