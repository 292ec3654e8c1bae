#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

// Everything the program asks of the operating system's file system lives here, so the rest of
// the code calls no system function directly: advisory locks, replacing a file in one step,
// flushing to disk, private temporary files, file modes. Every change to a file goes through an
// Env, which the objects that write are handed (as a database is handed its options): the
// default one is the real system; a FaultyEnv plans faults (a full disk after so many bytes, a
// failing rename or flush, a read-only file or folder) that reach exactly the objects given it,
// the database engine's writes included. Questions that never fault stay free functions, and so
// do the cleanups of what killed runs left (RemoveStale...), which no plan ever fails.
namespace kesta::platform {

// --- fault plan for tests ---

enum class Op { Write, Sync, Rename, Create, OpenForWriting, Lock };

struct FaultPlan {
  FaultPlan() = default;
  FaultPlan(long long growth, std::function<int(Op op, const std::string& path)> failure = nullptr)
      : growthLeft(growth), fail(std::move(failure)) {}

  // Bytes by which files (the program's and the engine's) may still grow before the disk is
  // full; negative means no limit.
  long long growthLeft = -1;
  // Any other failure: returns the errno an operation on the path fails with, 0 to let it pass.
  std::function<int(Op op, const std::string& path)> fail;
  // Called before each step of a write that takes several ("create", "write", "sync",
  // "verify", "rename" of WriteFileAtomically and TempFile, "page" before each page the engine
  // writes, and the steps writers name), with the path the step works on; a test may end the
  // process here to see what a kill leaves.
  std::function<void(const std::string& step, const std::string& path)> onStep;
  // When not empty, only files whose path contains this text take from growthLeft (the disk of
  // one output, say); the others grow freely.
  std::string growthOnly;
};

// Verifies the bytes a WriteFileAtomically put on the disk: returns a German reason when they
// are not a good file of their kind, empty when they are.
using Verifier = std::function<std::string(const std::string& bytesOnDisk)>;

// The file system as the program changes it. Every failure of a change throws std::system_error
// with the system's errno. Env::Default() is the real system and lives as long as the process;
// a FaultyEnv must outlive every object and connection it was handed.
class Env {
 public:
  // The real system, without faults.
  static Env& Default();
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  // Tells the plan's step hook, if any, that the step is about to run.
  void Step(const std::string& step, const std::string& path);
  // The engine's file layer to open databases with: this env's faulting one, or nullptr (the
  // engine's default) for the real system.
  const char* DatabaseFileLayer() const { return layerName_.empty() ? nullptr : layerName_.c_str(); }

  // The file's mode bits allow writing and the system would let us write it. The mode bits
  // count even for an administrator, who could write anyway: a read-only file stays as it is.
  bool IsWritable(const std::string& path);
  // New files can be created in the folder that holds the file.
  bool FolderWritable(const std::string& fileInFolder);

  // Creates an empty file that must not exist yet, private to the user.
  void CreatePrivateFile(const std::string& path);
  // Makes the file readable and writable by the user alone.
  void MakePrivate(const std::string& path);
  // Gives the file the mode of the reference file, never wider than that.
  void SetModeLike(const std::string& path, const std::string& reference);
  // Gives the file the user's bits of the reference's mode and nothing for group and others.
  void SetOwnerModeLike(const std::string& path, const std::string& reference);
  // Creates the folder (and missing parents) private to the user; an existing folder is kept
  // as it is. Throws when it cannot be made or the name is taken by a file.
  void CreatePrivateFolder(const std::string& path);
  // Creates a new folder from a pattern that ends in "XXXXXX" (the system fills in the six
  // characters), private to the user, and returns its path.
  std::string CreateUniqueFolder(const std::string& pattern);
  // Flushes the file's content, then the folder's entry, to the disk.
  void SyncFile(const std::string& path);
  void SyncFolder(const std::string& folder);
  // Renames from over to in one step and flushes the folder, so after a crash the name holds
  // either the old or the new file.
  void ReplaceFile(const std::string& from, const std::string& to);
  // Gives the file a second name that must not exist yet (a hard link), so a file that appeared
  // under that name meanwhile is never replaced; the caller flushes the folder.
  void PlaceNew(const std::string& from, const std::string& to);
  void RemoveFile(const std::string& path);  // a missing file is no error
  // Writes a complete copy of the file: created private, filled, given the source's mode and
  // flushed; a copy that could not be finished is removed again.
  void CopyFile(const std::string& from, const std::string& to);
  // Puts bytes in place as the file `target` in one step: a private temporary file beside it
  // (0600, locked), filled, flushed, read back and compared with what was meant, given to
  // verify, renamed over the target, and the folder flushed. Stale temporary files of the
  // target are removed first. On any failure the target is as it was before and the temporary
  // file is gone. Throws std::system_error with the system's errno, or VerifyError.
  void WriteFileAtomically(const std::string& target, const std::string& bytes, const Verifier& verify = nullptr);

 protected:
  Env() = default;
  ~Env() = default;

  // The plan of a FaultyEnv; nullptr for the real system.
  FaultPlan* plan_ = nullptr;
  // The name of the engine's file layer registered for this env; empty for the real system.
  std::string layerName_;

 private:
  friend class TempFile;
  friend class FileLock;
  friend class TempFolderGuard;
  friend class PrivateFolder;
  friend struct EngineFaults;

  // The errno a planned fault gives the operation, 0 when none is planned.
  int plannedFault(Op op, const std::string& path);
  // Takes growth bytes of the file from the plan's budget; false when the disk is full.
  bool takeGrowth(long long growth, const std::string& path);
  // Throws the planned fault of the operation, else the error given (0: none).
  void check(int error, Op op, const std::string& path, const char* what);
  void writeAll(int fd, const std::string& path, const char* data, size_t size);
};

// An Env with planned faults, for tests. Connections opened with it write through an engine
// file layer of its own, so the engine sees the faults as the system's own errors while other
// connections of the process write as usual.
class FaultyEnv : public Env {
 public:
  explicit FaultyEnv(FaultPlan plan = {});
  ~FaultyEnv();
  // The plan, which a test may change while the env is in use.
  FaultPlan& plan() { return ownPlan_; }

 private:
  FaultPlan ownPlan_;
  struct Layer;
  std::unique_ptr<Layer> layer_;
};

// --- questions ---

bool FileExists(const std::string& path);
bool IsFolder(const std::string& path);
// The permission bits (07777) of the file; -1 when it cannot be read.
int ModeOf(const std::string& path);
// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path);
// The system's folder for temporary files.
std::string TempFolder();
// Both names lead to the same file (same device and inode, so also through links and other
// spellings); false when either does not exist.
bool SameFile(const std::string& a, const std::string& b);
// The longest file name (in bytes) the folder's file system takes.
size_t MaxNameLength(const std::string& folder);

// --- changes through an Env; every failure throws std::system_error with the system's errno ---

// Mode bits of a new file the program creates for the student: readable by the user only.
constexpr int kPrivateMode = 0600;
constexpr int kPrivateFolderMode = 0700;

// A temporary file beside a target ("<prefix>.kesta-tmp-XXXXXX"), private to the user and locked
// while this object lives, so that a cleanup knows it is in use. Removed when not kept.
class TempFile {
 public:
  TempFile(Env& env, const std::string& prefix);
  // A temporary file of exactly this name, for a name the file format prescribes (a
  // compaction's "TMP1.mdb"); throws std::system_error with EEXIST when the name is taken.
  struct ExactName {
    std::string path;
  };
  TempFile(Env& env, const ExactName& name);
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
  Env& env_;
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

// Thrown by WriteFileAtomically when the verifier finds the written file wrong; the message is
// the verifier's German reason.
class VerifyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A private folder in the system's temporary folder ("<prefix>-XXXXXX", 0700) for one run's
// copies, removed with everything in it when this object ends. A lock file inside tells a
// cleanup that the folder is still in use.
class TempFolderGuard {
 public:
  TempFolderGuard(Env& env, const std::string& prefix);
  ~TempFolderGuard();
  TempFolderGuard(const TempFolderGuard&) = delete;
  TempFolderGuard& operator=(const TempFolderGuard&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lockFd_ = -1;
};

// Removes the folders "<prefix>-XXXXXX" in the system's temporary folder whose run ended
// without removing them: older than a run takes to lock its new folder (ten seconds), and
// their lock is free or missing. Returns how many were removed.
int RemoveStaleTempFolders(const std::string& prefix);

// Removes the temporary files in the folder whose names `ours` accepts and that TempFile left
// behind when its process was killed: a living writer holds the file's lock, a killed one lost it
// with its process. The engine's "-journal" of a removed file goes with it; links and files of
// other users are left alone. Returns how many files were removed.
int RemoveStaleFiles(const std::string& folder, const std::function<bool(const std::string& name)>& ours);
// The same for the files "<prefix>.kesta-tmp-XXXXXX" of TempFile(prefix).
int RemoveStaleTempFiles(const std::string& prefix);

// An advisory lock on a file, held while this object lives.
class FileLock {
 public:
  explicit FileLock(Env& env) : env_(env) {}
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
  Env& env_;
  int fd_ = -1;
  bool exclusive_ = false;
};

// A new folder below the temporary folder ("<TempFolder>/<prefix>-XXXXXX"), private to the user;
// removed with everything in it when this object ends. Throws std::system_error when it cannot
// be made.
class PrivateFolder {
 public:
  PrivateFolder(Env& env, const std::string& prefix);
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
