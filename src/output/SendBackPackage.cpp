#include "output/SendBackPackage.h"

#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "storage/Connection.h"
#include "storage/FailureText.h"
#include "storage/Platform.h"

namespace kesta {

namespace {

namespace fs = std::filesystem;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;
using Entry = std::unique_ptr<zip_file_t, decltype(&zip_fclose)>;

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string zipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

Archive openArchive(const std::string& path, int flags, int& error) {
  return Archive(zip_open(path.c_str(), flags, &error), zip_discard);
}

// A name that stays inside the folder it is extracted to: no folder part and no dot segment.
// Every other character is allowed, as it is in a file name on this system.
bool isBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// What a failed read of the package means for the student, with libzip's text on a second line.
std::string archiveProblem(const zip_error_t* error) {
  const int code = zip_error_code_zip(error);
  const std::string detail = "\n(" + std::string(zip_error_strerror(const_cast<zip_error_t*>(error))) + ")";
  switch (code) {
    // Another password: the one-byte check of the traditional encryption catches it 255 times
    // in 256; otherwise the deciphered data fail while they are read.
    case ZIP_ER_WRONGPASSWD:
      return "Das Paket ist mit einem anderen Kennwort verschlüsselt.";
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return "Der Eintrag lässt sich nicht entpacken: Das Kennwort des Pakets stimmt nicht, oder seine Daten sind "
             "beschädigt.";
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      return "Das Rücksendepaket ist nicht mit dem Kennwort von Kesta verschlüsselt. Bitte lassen Sie sich die Datei "
             "erneut geben." +
             detail;
    default:
      return "Das Rücksendepaket ist beschädigt und lässt sich nicht entpacken. Bitte lassen Sie sich die Datei "
             "erneut geben." +
             detail;
  }
}

// Removes what killed runs left: our own temporary files beside the file and its ".zip" name,
// and the "<name>.zip.XXXXXX" files of the archiver that earlier versions packed with (only
// zip data or nothing, never a file of the user's).
void removeStalePackages(const std::string& path, const std::string& zipPath) {
  platform::RemoveStaleTempFiles(path);
  platform::RemoveStaleTempFiles(zipPath);
  const fs::path zip(zipPath);
  const std::string start = zip.filename().string() + ".";
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(platform::FolderOf(zipPath), ec)) {
    const std::string name = e.path().filename().string();
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0 || !e.is_regular_file(ec))
      continue;
    std::ifstream in(e.path(), std::ios::binary);
    char head[4] = {};
    in.read(head, 4);
    if (in.gcount() == 0 || (in.gcount() == 4 && std::memcmp(head, "PK\x03\x04", 4) == 0)) fs::remove(e.path(), ec);
  }
}

// The package's bytes, built in memory: the planning file as the one encrypted entry.
std::string buildPackage(const std::string& path, const std::string& entryName, std::string& problem) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* za = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  if (!za) {
    problem = "Das Archiv lässt sich nicht anlegen: " + std::string(zip_error_strerror(&error));
    if (buffer) zip_source_free(buffer);
    zip_error_fini(&error);
    return {};
  }
  zip_error_fini(&error);
  zip_source_keep(buffer);  // the buffer must outlive the archive to be read afterwards
  zip_source_t* source = zip_source_file(za, path.c_str(), 0, -1);
  const zip_int64_t index = source ? zip_file_add(za, entryName.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
  if (source && index < 0) zip_source_free(source);
  if (index < 0 ||
      zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE, kPackagePassword) < 0 ||
      zip_close(za) < 0) {
    problem = "Das Archiv lässt sich nicht füllen: " + std::string(zip_strerror(za));
    zip_discard(za);
    zip_source_free(buffer);
    return {};
  }
  std::string bytes;
  zip_stat_t st;
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    bytes.resize(static_cast<size_t>(st.size));
    const zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    if (n < 0 || static_cast<size_t>(n) != bytes.size()) bytes.clear();
  }
  zip_source_free(buffer);
  if (bytes.empty()) problem = "Das Archiv lässt sich nicht lesen.";
  return bytes;
}

// Reads the package back and compares its one entry with the planning file byte for byte.
std::string verifyPackage(const std::string& zipPath, const std::string& original, const std::string& entryName) {
  int error = 0;
  Archive za = openArchive(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!za) return "Das Archiv lässt sich nicht wieder lesen: " + zipErrorText(error);
  const char* name = zip_get_name(za.get(), 0, ZIP_FL_ENC_RAW);
  if (zip_get_num_entries(za.get(), 0) != 1 || !name || entryName != name) return "Das Archiv ist unvollständig.";
  Entry entry(zip_fopen_index_encrypted(za.get(), 0, 0, kPackagePassword), zip_fclose);
  if (!entry) return "Das Archiv lässt sich nicht wieder lesen: " + archiveProblem(zip_get_error(za.get()));
  std::ifstream in(original, std::ios::binary);
  char packed[65536], plain[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(entry.get(), packed, sizeof packed);
    if (n < 0) return "Das Archiv lässt sich nicht wieder lesen: " + std::string(zip_file_strerror(entry.get()));
    in.read(plain, n > 0 ? n : 1);
    if (n == 0) return in.gcount() == 0 ? std::string() : "Das Archiv ist unvollständig.";
    if (in.gcount() != n || std::memcmp(packed, plain, static_cast<size_t>(n)) != 0)
      return "Das Archiv stimmt nicht mit der Datei überein.";
  }
}

}  // namespace

std::string PackFile(const std::string& path, platform::Env& env, const ArchiveHook& afterArchiveWritten) {
  const fs::path file(path);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "Die Datei " + quoted(path) + " gibt es nicht.";
  // Nobody may work on the file while it is replaced by its package.
  platform::FileLock lock(env);
  try {
    if (!lock.lock(path, true, Connection::kBusyTimeoutMs))
      return FailureText(DbError("Die Datei ist geöffnet.", DbError::kInUse), path, env);
  } catch (const std::exception& e) {
    return FailureText(e, path, env);
  }
  int error = 0;
  if (openArchive(path, ZIP_RDONLY, error)) return "Die Datei " + quoted(path) + " ist bereits verpackt.";
  fs::path zipPath = file;
  zipPath.replace_extension(".zip");
  if (zipPath == file) zipPath += ".zip";
  const std::string z = zipPath.string();
  const std::string entryName = file.filename().string();
  removeStalePackages(path, z);
  fs::remove(zipPath, ec);
  if (ec) return "Die alte Datei " + quoted(z) + " lässt sich nicht löschen: " + ec.message();

  std::string problem;
  const std::string bytes = buildPackage(path, entryName, problem);
  if (!problem.empty()) return problem;
  try {
    // Written under a temporary name with the file's own mode, flushed and read back; only then
    // does the rename replace the planning file in one step.
    platform::TempFile temp(env, z);
    temp.write(bytes.data(), bytes.size());
    env.SetModeLike(temp.path(), path);
    temp.sync();
    if (afterArchiveWritten) afterArchiveWritten(temp.path());
    problem = verifyPackage(temp.path(), path, entryName);
    if (problem.empty()) temp.replace(path);
  } catch (const std::exception& e) {
    problem = FailureText(e, path, env);
  }
  return problem;
}

// Far above any planning file (a class of thirty students takes about a megabyte).
constexpr zip_uint64_t kMaxUnpackedSize = 64ull * 1024 * 1024;

bool LooksLikePackage(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[4] = {};
  return in.read(head, 4) && std::memcmp(head, "PK\x03\x04", 4) == 0;
}

UnpackResult UnpackFile(const std::string& path, platform::Env& env) {
  platform::RemoveStaleTempFiles(path);
  int error = 0;
  Archive za = openArchive(path, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!za) {
    if (error == ZIP_ER_INCONS) return {UnpackOutcome::Refused, "Das Zip-Archiv ist beschädigt."};
    // A file that begins as a zip archive but does not open as one was cut short on its way.
    if (LooksLikePackage(path))
      return {UnpackOutcome::Refused,
              "Das Rücksendepaket ist unvollständig (abgeschnitten, zum Beispiel beim Kopieren oder Herunterladen). "
              "Bitte lassen Sie sich die Datei erneut geben."};
    return {UnpackOutcome::NotAPackage, {}};
  }
  const zip_int64_t entries = zip_get_num_entries(za.get(), 0);
  if (entries == 0) return {UnpackOutcome::NotAPackage, {}};
  if (entries != 1)
    return {UnpackOutcome::Refused, "Das Archiv enthält " + std::to_string(entries) + " Einträge statt einem."};
  const char* rawName = zip_get_name(za.get(), 0, ZIP_FL_ENC_RAW);
  const std::string name = rawName ? rawName : "";
  if (!isBareName(name)) return {UnpackOutcome::Refused, "Der Eintrag " + quoted(name) + " ist kein bloßer Dateiname."};
  zip_stat_t info;
  zip_stat_init(&info);
  if (zip_stat_index(za.get(), 0, 0, &info) == 0 && (info.valid & ZIP_STAT_SIZE) && info.size > kMaxUnpackedSize)
    return {UnpackOutcome::Refused, "Der Eintrag ist zu groß für eine Planungsdatei."};
  Entry entry(zip_fopen_index_encrypted(za.get(), 0, 0, kPackagePassword), zip_fclose);
  if (!entry) return {UnpackOutcome::Refused, archiveProblem(zip_get_error(za.get()))};

  std::string problem;
  try {
    platform::TempFile temp(env, path);
    char buffer[65536];
    zip_uint64_t written = 0;
    for (;;) {
      const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
      if (n < 0) problem = archiveProblem(zip_file_get_error(entry.get()));
      if (n <= 0) break;
      // The size in the archive may lie: a bomb is stopped while it is read.
      written += static_cast<zip_uint64_t>(n);
      if (written > kMaxUnpackedSize) {
        problem = "Der Eintrag ist zu groß für eine Planungsdatei.";
        break;
      }
      temp.write(buffer, static_cast<size_t>(n));
    }
    if (!problem.empty()) return {UnpackOutcome::Refused, problem};
    // A planning file is the user's alone, whatever the package's mode was.
    env.SetOwnerModeLike(temp.path(), path);
    temp.sync();
    temp.replace(path);
  } catch (const std::exception& e) {
    return {UnpackOutcome::Failed, FailureText(e, path, env)};
  }
  return {UnpackOutcome::Unpacked, {}};
}

}  // namespace kesta
