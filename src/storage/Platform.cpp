/*
 * Gives the rest of the program one place for file work: questions about files, creating and
 * syncing them, atomic replacement through a TempFile, cleanup of what killed runs left, and
 * advisory locks. Every change goes through an Env, whose optional fault plan can fail chosen
 * operations on chosen paths or cap how many bytes may still be written. A FaultyEnv owns such a
 * plan and registers its own engine file layer, which passes every call to the engine's default
 * layer but checks the same plan on writes, syncs and opens, so database work and plain file work
 * fail alike. Temporary names carry a marker and a lock, so a later run removes only files no
 * living process holds.
 */
#include "storage/Platform.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "storage/Text.h"

namespace kesta::platform {

namespace {

namespace fs = std::filesystem;

// Every failure here becomes a std::system_error with the generic category and a text of operation
// and path.
[[noreturn]] void fail(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

}  // namespace

// 0 means no planned fault; a plan's function gives the errno to fail with.
int Env::plannedFault(Op op, const std::string& path) { return plan_ && plan_->fail ? plan_->fail(op, path) : 0; }

// Takes growth bytes from the plan's budget: with 100 left, 60 leaves 40; a further 50 fails and
// empties the budget, so every later growth fails too.
bool Env::takeGrowth(long long growth, const std::string& path) {
  // No plan, a negative budget or no growth means nothing is counted.
  if (!plan_ || plan_->growthLeft < 0 || growth <= 0) return true;
  // With growthOnly set, only paths containing that text draw on the budget.
  if (!plan_->growthOnly.empty() && path.find(plan_->growthOnly) == std::string::npos) return true;
  if (growth > plan_->growthLeft) {
    plan_->growthLeft = 0;
    return false;
  }
  plan_->growthLeft -= growth;
  return true;
}

// A planned fault replaces the real result, so it fails even an operation that succeeded.
void Env::check(int error, Op op, const std::string& path, const char* what) {
  if (int planned = plannedFault(op, path)) error = planned;
  if (error) fail(error, std::string(what) + " " + path);
}

// A full budget fails before any byte is written.
void Env::writeAll(int fd, const std::string& path, const char* data, size_t size) {
  if (!takeGrowth(static_cast<long long>(size), path)) fail(ENOSPC, "write " + path);
  check(0, Op::Write, path, "write");
  // write may take fewer bytes than asked, so the rest is written again until none is left.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // A write interrupted by a signal is retried.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno, "write " + path);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Lets a plan observe or interrupt each named step; without a plan it does nothing.
void Env::Step(const std::string& step, const std::string& path) {
  if (plan_ && plan_->onStep) plan_->onStep(step, path);
}

Env& Env::Default() {
  // Never destroyed, so that objects ending after main still find it.
  static Env* const real = new Env;
  return *real;
}

// The engine's file layer reaches the env's plan through this.
struct EngineFaults {
  // Forwards to Env's own checks for the engine's file layer below.
  static int planned(Env& env, Op op, const std::string& path) { return env.plannedFault(op, path); }
  static bool grow(Env& env, long long growth, const std::string& path) { return env.takeGrowth(growth, path); }
};

namespace {

// --- a FaultyEnv's file layer for the engine: every call goes to the default layer, with the
// env's planned faults on the way ---

struct FaultFile {
  // Must stay first, so the engine's file pointer can be read as a FaultFile.
  sqlite3_file base;
  // The default layer's file, held in the memory right after this struct.
  sqlite3_file* real;
  // The name the engine opened, kept by the engine while the file is open; null for a nameless
  // temporary file.
  const char* path;
  // The env whose plan this file's calls are checked against.
  Env* env;
};

// The engine's own default layer, which every faulting layer passes its calls on to.
sqlite3_vfs* defaultLayer() {
  // Looked up once; with makeDflt 0 in registration, a FaultyEnv never takes the default's place.
  static sqlite3_vfs* const layer = sqlite3_vfs_find(nullptr);
  return layer;
}

// These three read back what vfsOpen stored in the FaultFile.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real; }
Env& envOf(sqlite3_file* f) { return *reinterpret_cast<FaultFile*>(f)->env; }
std::string pathOf(sqlite3_file* f) {
  const char* p = reinterpret_cast<FaultFile*>(f)->path;
  return p ? p : "";
}

// A real file without methods needs no close.
int ioClose(sqlite3_file* f) {
  int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
  return rc;
}
int ioRead(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return real(f)->pMethods->xRead(real(f), buf, amount, offset);
}
int ioWrite(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  sqlite3_int64 size = 0;
  real(f)->pMethods->xFileSize(real(f), &size);
  // Overwriting inside the file gives zero or less and is not counted; writing 4096 bytes at
  // offset 4096 of a 4096-byte file grows it by 4096.
  const long long growth = offset + amount - size;
  envOf(f).Step("page", pathOf(f));
  // A spent budget looks to the engine like a full disk.
  if (!EngineFaults::grow(envOf(f), growth, pathOf(f))) return SQLITE_FULL;
  // A planned ENOSPC also reads as a full disk; any other planned error reads as a write failure.
  if (int e = EngineFaults::planned(envOf(f), Op::Write, pathOf(f)))
    return e == ENOSPC ? SQLITE_FULL : SQLITE_IOERR_WRITE;
  return real(f)->pMethods->xWrite(real(f), buf, amount, offset);
}
int ioTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int ioSync(sqlite3_file* f, int flags) {
  // Any planned sync fault skips the real sync and reports a failed sync.
  if (EngineFaults::planned(envOf(f), Op::Sync, pathOf(f))) return SQLITE_IOERR_FSYNC;
  return real(f)->pMethods->xSync(real(f), flags);
}
int ioFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int ioLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int ioUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int ioCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int ioFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int ioSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int ioDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int ioShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int ioShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void ioShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int ioShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int ioFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int ioUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return real(f)->pMethods->xUnfetch(real(f), offset, p);
}

// Version 3 methods: all calls up to the memory-map ones go to the wrapping functions above.
const sqlite3_io_methods kFaultMethods = {
    3,
    ioClose,
    ioRead,
    ioWrite,
    ioTruncate,
    ioSync,
    ioFileSize,
    ioLock,
    ioUnlock,
    ioCheckReservedLock,
    ioFileControl,
    ioSectorSize,
    ioDeviceCharacteristics,
    ioShmMap,
    ioShmLock,
    ioShmBarrier,
    ioShmUnmap,
    ioFetch,
    ioUnfetch,
};

// Lays a FaultFile over the engine's file memory and opens the real file just behind it.
int vfsOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<FaultFile*>(file);
  // Set to null first, so a failed open leaves no methods for the engine to close.
  ff->base.pMethods = nullptr;
  // ff + 1 is the memory right after the FaultFile, which szOsFile reserves for the default layer.
  ff->real = reinterpret_cast<sqlite3_file*>(ff + 1);
  ff->path = name;
  ff->env = static_cast<Env*>(vfs->pAppData);
  Env& env = *ff->env;
  const std::string path = name ? name : "";
  // A planned create fault fails only files made beside the database, such as journals; the main
  // database is not refused here.
  if (name && (flags & SQLITE_OPEN_CREATE) && !(flags & SQLITE_OPEN_MAIN_DB) &&
      EngineFaults::planned(env, Op::Create, path))
    return SQLITE_CANTOPEN;
  // A file the plan makes read-only opens for reading only, as the system's own layer does.
  if (name && (flags & SQLITE_OPEN_READWRITE) && (flags & SQLITE_OPEN_MAIN_DB) &&
      EngineFaults::planned(env, Op::OpenForWriting, path))
    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  // Declared in an unnamed namespace, so it is local despite its g prefix.
  sqlite3_vfs* const gDefault = defaultLayer();
  const int rc = gDefault->xOpen(gDefault, name, ff->real, flags, outFlags);
  // The methods are set only when the real open set its own, so close reaches the real file
  // exactly when it needs it.
  if (ff->real->pMethods) ff->base.pMethods = &kFaultMethods;
  return rc;
}
// These remaining layer calls go to the default layer unchanged; no fault is planned for them.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
  return defaultLayer()->xDelete(defaultLayer(), name, syncDir);
}
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return defaultLayer()->xAccess(defaultLayer(), name, flags, out);
}
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return defaultLayer()->xFullPathname(defaultLayer(), name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return defaultLayer()->xDlOpen(defaultLayer(), name); }
void vfsDlError(sqlite3_vfs*, int n, char* out) { defaultLayer()->xDlError(defaultLayer(), n, out); }
void (*vfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return defaultLayer()->xDlSym(defaultLayer(), handle, symbol);
}
void vfsDlClose(sqlite3_vfs*, void* handle) { defaultLayer()->xDlClose(defaultLayer(), handle); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return defaultLayer()->xRandomness(defaultLayer(), n, out); }
int vfsSleep(sqlite3_vfs*, int micro) { return defaultLayer()->xSleep(defaultLayer(), micro); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return defaultLayer()->xCurrentTime(defaultLayer(), out); }
int vfsGetLastError(sqlite3_vfs*, int n, char* out) { return defaultLayer()->xGetLastError(defaultLayer(), n, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return defaultLayer()->xCurrentTimeInt64(defaultLayer(), out);
}

}  // namespace

// One engine file layer per FaultyEnv, registered under a name of its own with the env in
// pAppData, so that a connection finds the plan of the env it was opened with.
struct FaultyEnv::Layer {
  // The layer's function table, copied from the default and then pointed at the functions above.
  sqlite3_vfs vfs;
  // Holds the name's storage, since the engine keeps only a pointer to it in zName.
  std::string name;
};

// Each FaultyEnv gets its own layer, so two of them never share a plan.
FaultyEnv::FaultyEnv(FaultPlan plan) : ownPlan_(std::move(plan)), layer_(std::make_unique<Layer>()) {
  // Atomic so envs made on several threads still get distinct layer names.
  static std::atomic<int> made{0};
  plan_ = &ownPlan_;
  sqlite3_vfs* const base = defaultLayer();
  layer_->name = "kesta-faults-" + std::to_string(++made);
  layerName_ = layer_->name;
  sqlite3_vfs& layer = layer_->vfs;
  // The copy supplies the default's sizes and the members not set below.
  layer = *base;
  // Version 2 keeps the engine from calling the copied system-call hooks of version 3, which this
  // layer does not wrap.
  layer.iVersion = 2;
  // Room for the FaultFile and, behind it, the default layer's file.
  layer.szOsFile = static_cast<int>(sizeof(FaultFile)) + base->szOsFile;
  layer.zName = layer_->name.c_str();
  layer.pNext = nullptr;
  // Lets vfsOpen find this env from the layer a connection was opened with.
  layer.pAppData = static_cast<Env*>(this);
  layer.xOpen = vfsOpen;
  layer.xDelete = vfsDelete;
  layer.xAccess = vfsAccess;
  layer.xFullPathname = vfsFullPathname;
  layer.xDlOpen = vfsDlOpen;
  layer.xDlError = vfsDlError;
  layer.xDlSym = vfsDlSym;
  layer.xDlClose = vfsDlClose;
  layer.xRandomness = vfsRandomness;
  layer.xSleep = vfsSleep;
  layer.xCurrentTime = vfsCurrentTime;
  layer.xGetLastError = vfsGetLastError;
  layer.xCurrentTimeInt64 = vfsCurrentTimeInt64;
  // Registered without becoming the default, so only connections that name this layer use it.
  sqlite3_vfs_register(&layer, 0);
}

// Unregistered before the plan goes away with the env.
FaultyEnv::~FaultyEnv() { sqlite3_vfs_unregister(&layer_->vfs); }

// --- questions ---

bool FileExists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// False also when the path cannot be examined at all.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Needs a write bit in the mode and write access, and no planned refusal to open for writing; the
// mode check catches a file without any write bit, which access alone reports as writable for the
// superuser.
bool Env::IsWritable(const std::string& path) {
  const int mode = ModeOf(path);
  return mode >= 0 && (mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0 &&
         !plannedFault(Op::OpenForWriting, path);
}

// A bare name gives ".", the current folder.
std::string FolderOf(const std::string& path) {
  const fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

// Falls back to /tmp when the system names no temporary folder.
std::string TempFolder() {
  std::error_code ec;
  const fs::path p = fs::temp_directory_path(ec);
  return ec ? std::string("/tmp") : p.string();
}

// Same device and inode: true for two names of one file, such as hard links, and false when either
// path is missing.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

size_t MaxNameLength(const std::string& folder) {
  // pathconf gives -1 on failure or when there is no limit; both give 255.
  const long n = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  return n > 0 ? static_cast<size_t>(n) : 255;
}

// Asks about the folder that would hold the file, with the same tests as IsWritable and a planned
// create fault on the folder.
bool Env::FolderWritable(const std::string& fileInFolder) {
  const std::string folder = FolderOf(fileInFolder);
  const int mode = ModeOf(folder);
  return mode >= 0 && (mode & 0222) != 0 && ::access(folder.c_str(), W_OK) == 0 && !plannedFault(Op::Create, folder);
}

int ModeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  // Keeps the setuid, setgid and sticky bits with the permissions; -1 means the path could not be
  // examined.
  return static_cast<int>(st.st_mode & 07777);
}

// --- changes ---

void Env::CreatePrivateFile(const std::string& path) {
  // A planned create fault is checked against the folder, as for every create in this file.
  check(0, Op::Create, FolderOf(path), "create");
  // O_EXCL fails when the name exists, so an existing file is never opened or changed.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
  if (fd < 0) fail(errno, "create " + path);
  ::close(fd);
}

void Env::MakePrivate(const std::string& path) {
  if (::chmod(path.c_str(), kPrivateMode) != 0) fail(errno, "chmod " + path);
}

// Copies the reference's permission bits onto path; the special bits are left out.
void Env::SetModeLike(const std::string& path, const std::string& reference) {
  const int wanted = ModeOf(reference);
  if (wanted < 0) fail(errno, "stat " + reference);
  // Only the permission bits, and never wider than the reference's.
  check(::chmod(path.c_str(), static_cast<mode_t>(wanted & 0777)) == 0 ? 0 : errno, Op::Write, path, "chmod");
}

// Keeps only the owner's bits, so the copy is closed to group and others whatever the reference
// allows.
void Env::SetOwnerModeLike(const std::string& path, const std::string& reference) {
  const int wanted = ModeOf(reference);
  if (wanted < 0) fail(errno, "stat " + reference);
  check(::chmod(path.c_str(), static_cast<mode_t>(wanted & 0700)) == 0 ? 0 : errno, Op::Write, path, "chmod");
}

// Creates the missing folders from the top down, like mkdir -p.
void Env::CreatePrivateFolder(const std::string& path) {
  if (IsFolder(path)) return;
  const std::string parent = FolderOf(path);
  // Stops at the top of a relative or absolute path, or when FolderOf gives the path back
  // unchanged.
  if (parent != path && !parent.empty() && parent != "." && parent != "/") CreatePrivateFolder(parent);
  check(0, Op::Create, parent, "mkdir");
  // Another process making the folder at the same moment is not an error.
  if (::mkdir(path.c_str(), kPrivateFolderMode) != 0 && !(errno == EEXIST && IsFolder(path)))
    fail(errno, "mkdir " + path);
}

void Env::SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno, "open " + path);
  // The fsync error is kept before close can change errno.
  const int rc = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  check(rc, Op::Sync, path, "fsync");
}

// Syncing the folder writes its entries, so a rename in it survives a crash.
void Env::SyncFolder(const std::string& folder) { SyncFile(folder); }

void Env::ReplaceFile(const std::string& from, const std::string& to) {
  // Checked before the rename, so a planned failure leaves both names as they were.
  check(0, Op::Rename, to, "rename");
  check(std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno, Op::Rename, to, "rename");
  // Synced afterwards so the new name reaches the disk.
  SyncFolder(FolderOf(to));
}

// A hard link fails when the target exists, so nothing already there is replaced; the source name
// stays.
void Env::PlaceNew(const std::string& from, const std::string& to) {
  check(0, Op::Rename, to, "link");
  check(::link(from.c_str(), to.c_str()) == 0 ? 0 : errno, Op::Rename, to, "link");
}

void Env::RemoveFile(const std::string& path) {
  // A file already gone counts as removed.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) fail(errno, "unlink " + path);
}

// Copies the bytes, then the source's permission bits, and syncs the copy; on any failure the copy
// is removed.
void Env::CopyFile(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) fail(errno, "open " + from);
  struct stat st {};
  ::fstat(in, &st);
  int out = -1;
  try {
    check(0, Op::Create, FolderOf(to), "create");
    // O_TRUNC: a file already under the target name is overwritten.
    out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kPrivateMode);
    if (out < 0) fail(errno, "create " + to);
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const ssize_t n = ::read(in, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(errno, "read " + from);
      if (n == 0) break;
      writeAll(out, to, buffer.data(), static_cast<size_t>(n));
    }
    // Set after the data is written, so a read-only source still yields a copy that could be
    // written.
    if (::fchmod(out, st.st_mode & 0777) != 0) fail(errno, "chmod " + to);
    check(::fsync(out) == 0 ? 0 : errno, Op::Sync, to, "fsync");
    const int closed = ::close(out);
    out = -1;
    if (closed != 0) fail(errno, "close " + to);
    ::close(in);
  } catch (...) {
    // The catch path closes whatever is open and unlinks the partial copy before rethrowing.
    if (out >= 0) ::close(out);
    ::close(in);
    ::unlink(to.c_str());
    throw;
  }
}

namespace {
// Marks the program's temporary files, so that a cleanup never takes a file of the user's.
const char* const kTempMarker = ".kesta-tmp-";
}  // namespace

// Creates a new file with a unique name beside prefix, so the later rename stays within one
// folder.
TempFile::TempFile(Env& env, const std::string& prefix) : env_(env) {
  env_.Step("create", prefix);
  env_.check(0, Op::Create, FolderOf(prefix), "create");
  // mkostemp replaces the six X's, which RemoveStaleTempFiles relies on when it matches names.
  std::string name = prefix + kTempMarker + "XXXXXX";
  // O_CLOEXEC keeps the descriptor from programs this process starts.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);  // created 0600
  if (fd_ < 0) fail(errno, "create " + name);
  path_ = name;
  // Shared, so the engine may open it too; a cleanup asks for it exclusively.
  ::flock(fd_, LOCK_SH | LOCK_NB);
}

// Creates exactly the given name; an existing file of that name makes it fail.
TempFile::TempFile(Env& env, const ExactName& name) : env_(env) {
  env_.Step("create", name.path);
  env_.check(0, Op::Create, FolderOf(name.path), "create");
  fd_ = ::open(name.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateMode);
  if (fd_ < 0) fail(errno, "create " + name.path);
  path_ = name.path;
  ::flock(fd_, LOCK_SH | LOCK_NB);
}

// Removes the file unless replace succeeded, so an abandoned or failed write leaves nothing
// behind.
TempFile::~TempFile() {
  if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
  if (fd_ >= 0) ::close(fd_);
}

// Written through the env, so planned faults and the byte budget apply.
void TempFile::write(const void* data, size_t size) { env_.writeAll(fd_, path_, static_cast<const char*>(data), size); }

void TempFile::sync() {
  env_.Step("sync", path_);
  env_.check(::fsync(fd_) == 0 ? 0 : errno, Op::Sync, path_, "fsync");
}

// Only a completed rename marks the file kept; if it throws, the destructor removes the temporary
// file.
void TempFile::replace(const std::string& target) {
  env_.Step("rename", target);
  env_.ReplaceFile(path_, target);
  kept_ = true;
}

// Removes the files and journals ours accepts that no living process holds; gives how many went.
int RemoveStaleFiles(const std::string& folder, const std::function<bool(const std::string& name)>& ours) {
  const std::string journal = "-journal";
  int removed = 0;
  std::error_code ec;
  // Journals are handled after the loop, once their main files may have been removed.
  std::vector<fs::path> journals;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // A journal is ours when the name before "-journal" is.
    if (EndsWith(name, journal) && ours(name.substr(0, name.size() - journal.size()))) {
      journals.push_back(entry.path());
      continue;
    }
    if (!ours(name)) continue;
    // O_NOFOLLOW makes a symbolic link fail to open, so it is skipped.
    const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    struct stat st {};
    // Only regular files owned by the running user are candidates.
    const bool mine = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid();
    // A living writer holds its lock; a killed one released it with its process.
    if (mine && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(entry.path().c_str()) == 0) ++removed;
    ::close(fd);
  }
  // A journal is stale once its file is gone: the engine makes the file before its journal.
  for (const fs::path& j : journals) {
    // The path without "-journal": the file the journal belongs to.
    const std::string base = j.string().substr(0, j.string().size() - journal.size());
    // A journal whose file still exists is left alone.
    if (!FileExists(base) && ::unlink(j.c_str()) == 0) ++removed;
  }
  return removed;
}

int RemoveStaleTempFiles(const std::string& prefix) {
  const std::string start = fs::path(prefix).filename().string() + kTempMarker;
  // Matches exactly "<name>.kesta-tmp-" plus six characters, the names a TempFile makes for that
  // target.
  return RemoveStaleFiles(FolderOf(prefix), [&](const std::string& name) {
    return name.size() == start.size() + 6 && name.compare(0, start.size(), start) == 0;
  });
}

namespace {

// The whole file as it is on the disk now.
std::string readBack(const std::string& path) {
  // Reads the whole file through a fresh descriptor, so the bytes come from the file itself.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno, "open " + path);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // errno is saved before close can change it.
      const int e = errno;
      ::close(fd);
      fail(e, "read " + path);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

}  // namespace

// Writes bytes to a temporary file, syncs it, reads it back and compares, lets verify judge the
// result, and only then replaces target; any failure leaves target unchanged.
void Env::WriteFileAtomically(const std::string& target, const std::string& bytes, const Verifier& verify) {
  // Leftovers of killed runs for this target go first.
  RemoveStaleTempFiles(target);
  TempFile temp(*this, target);
  Step("write", temp.path());
  temp.write(bytes.data(), bytes.size());
  temp.sync();
  Step("verify", temp.path());
  const std::string onDisk = readBack(temp.path());
  // A difference between what was written and what reads back fails as an input/output error.
  if (onDisk != bytes) fail(EIO, "verify " + temp.path());
  if (verify) {
    // An empty text means the verifier found nothing wrong.
    const std::string problem = verify(onDisk);
    if (!problem.empty()) throw VerifyError(problem);
  }
  temp.replace(target);
}

namespace {

// The file inside each temporary folder whose lock marks a living run.
const char* const kFolderLock = ".kesta-lock";
// A folder is made and then locked; one younger than this may still be between the two steps.
constexpr auto kFolderCreationWindow = std::chrono::seconds(10);

}  // namespace

// Makes a private temporary folder holding a lock file, locked shared for as long as the guard
// lives.
TempFolderGuard::TempFolderGuard(Env& env, const std::string& prefix) {
  // Cleans up folders of killed runs with the same prefix before making a new one.
  RemoveStaleTempFolders(prefix);
  std::string name = TempFolder() + "/" + prefix + "-XXXXXX";
  env.check(0, Op::Create, TempFolder(), "mkdir");
  if (!::mkdtemp(name.data())) fail(errno, "mkdir " + name);  // created 0700
  path_ = name;
  const std::string lock = path_ + "/" + kFolderLock;
  // A folder whose lock file could not be made is still kept; cleanup then treats it as stale once
  // old enough.
  lockFd_ = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, kPrivateMode);
  if (lockFd_ >= 0) ::flock(lockFd_, LOCK_SH | LOCK_NB);
}

// The folder goes first, then the lock is released by closing its descriptor.
TempFolderGuard::~TempFolderGuard() {
  std::error_code ec;
  fs::remove_all(path_, ec);
  if (lockFd_ >= 0) ::close(lockFd_);
}

// Removes the prefix's temporary folders whose run has ended; gives how many went.
int RemoveStaleTempFolders(const std::string& prefix) {
  const std::string start = prefix + "-";
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(TempFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    // Exactly "<prefix>-" plus the six characters mkdtemp chose.
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0) continue;
    struct stat st {};
    // lstat does not follow links, so a symbolic link is never taken for a folder; only the user's
    // own folders count.
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    // A folder is made before its lock is taken, so a young one may be a living run's.
    const auto age = std::chrono::system_clock::now() - std::chrono::system_clock::from_time_t(st.st_mtime);
    // A folder under ten seconds old is left even without a lock, since its run may not have taken
    // it yet.
    if (age < kFolderCreationWindow) continue;
    // A living run holds its lock; a killed one released it with its process.
    const int fd = ::open((entry.path() / kFolderLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // A missing lock file or one that can be locked exclusively means no living run holds it.
    const bool stale = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Counted only when something was actually removed.
    if (stale && fs::remove_all(entry.path(), ec) > 0) ++removed;
    if (fd >= 0) ::close(fd);
  }
  return removed;
}

// Releases the lock when the object ends.
FileLock::~FileLock() { unlock(); }

// Tries again every 20 ms until waitMs has passed; a waitMs of 0 allows one try only.
bool FileLock::lock(const std::string& path, bool exclusive, int waitMs) {
  // Any lock held before is given up first.
  unlock();
  // A missing file throws; it does not count as a lock refused.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(errno, "open " + path);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    // A planned lock fault makes each try fail as if another process held the lock.
    if (!env_.plannedFault(Op::Lock, path) && ::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) break;
    if (std::chrono::steady_clock::now() >= until) {
      ::close(fd);
      return false;
    }
    // Short waits keep the loop responsive without spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  fd_ = fd;
  exclusive_ = exclusive;
  return true;
}

// Switches between shared and exclusive without waiting; false when refused or when no lock is
// held.
bool FileLock::change(bool exclusive) {
  // With no lock held only the wanted kind is recorded; asking for the kind already held succeeds
  // at once.
  if (fd_ < 0 || exclusive == exclusive_) {
    exclusive_ = exclusive;
    return fd_ >= 0;
  }
  // flock converts by dropping the old lock first, so a refused lock must be taken back.
  if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    ::flock(fd_, (exclusive_ ? LOCK_EX : LOCK_SH) | LOCK_NB);
    return false;
  }
  exclusive_ = exclusive;
  return true;
}

// Safe to call twice: the descriptor is marked closed afterwards.
void FileLock::unlock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

// pattern must end in six X's, which mkdtemp replaces; it gives the name actually made.
std::string Env::CreateUniqueFolder(const std::string& pattern) {
  std::string name = pattern;
  if (!::mkdtemp(name.data())) fail(errno, "mkdir " + pattern);  // made 0700
  return name;
}

// Unlike TempFolderGuard, this folder has no lock file and no cleanup of older folders.
PrivateFolder::PrivateFolder(Env& env, const std::string& prefix) {
  std::string name = TempFolder() + "/" + prefix + "-XXXXXX";
  env.check(0, Op::Create, TempFolder(), "create");
  if (!::mkdtemp(name.data())) fail(errno, "mkdtemp " + name);  // made 0700
  path_ = name;
}

// Removes the folder and everything in it; errors are ignored.
PrivateFolder::~PrivateFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

}  // namespace kesta::platform
