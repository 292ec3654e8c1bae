#include "output/SendBackPackage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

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

// A name that stays inside the folder it is extracted to.
bool isBareName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

// Reads the package back and compares its one entry with the planning file byte for byte.
std::string verifyPackage(const std::string& zipPath, const std::string& original, const std::string& entryName) {
  int error = 0;
  Archive za = openArchive(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!za) return "Das Archiv lässt sich nicht wieder lesen: " + zipErrorText(error);
  const char* name = zip_get_name(za.get(), 0, ZIP_FL_ENC_RAW);
  if (zip_get_num_entries(za.get(), 0) != 1 || !name || entryName != name) return "Das Archiv ist unvollständig.";
  Entry entry(zip_fopen_index_encrypted(za.get(), 0, 0, kPackagePassword), zip_fclose);
  if (!entry) return "Das Archiv lässt sich nicht wieder lesen: " + std::string(zip_strerror(za.get()));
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

// A package under another password: the one-byte check of the traditional encryption catches it
// 255 times in 256; otherwise the deciphered data fail while they are read.
const char* const kOtherPassword = "Das Paket ist mit einem anderen Kennwort verschlüsselt.";

std::string readProblem(zip_file_t* entry) {
  const int code = zip_error_code_zip(zip_file_get_error(entry));
  if (code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_COMPRESSED_DATA)
    return "Der Eintrag lässt sich nicht entpacken: Das Kennwort des Pakets stimmt nicht, oder seine Daten sind "
           "beschädigt.";
  return "Der Eintrag lässt sich nicht entpacken: " + std::string(zip_file_strerror(entry));
}

}  // namespace

std::string PackFile(const std::string& path) {
  const fs::path file(path);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "Die Datei " + quoted(path) + " gibt es nicht.";
  int error = 0;
  if (openArchive(path, ZIP_RDONLY, error)) return "Die Datei " + quoted(path) + " ist bereits verpackt.";
  fs::path zipPath = file;
  zipPath.replace_extension(".zip");
  if (zipPath == file) zipPath += ".zip";
  const std::string z = zipPath.string();
  const std::string entryName = file.filename().string();

  fs::remove(zipPath, ec);
  if (ec) return "Die alte Datei " + quoted(z) + " lässt sich nicht löschen: " + ec.message();
  Archive za = openArchive(z, ZIP_CREATE | ZIP_EXCL, error);
  if (!za) return "Das Archiv " + quoted(z) + " lässt sich nicht anlegen: " + zipErrorText(error);
  zip_source_t* source = zip_source_file(za.get(), path.c_str(), 0, -1);
  zip_int64_t index = source ? zip_file_add(za.get(), entryName.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
  if (source && index < 0) zip_source_free(source);
  if (index < 0 || zip_file_set_encryption(za.get(), static_cast<zip_uint64_t>(index), ZIP_EM_TRAD_PKWARE,
                                           kPackagePassword) < 0)
    return "Das Archiv lässt sich nicht füllen: " + std::string(zip_strerror(za.get()));
  if (zip_close(za.get()) < 0) {
    const std::string reason = zip_strerror(za.get());
    fs::remove(zipPath, ec);
    return "Das Archiv " + quoted(z) + " lässt sich nicht schreiben: " + reason;
  }
  za.release();  // zip_close freed it

  std::string problem = verifyPackage(z, path, entryName);
  if (problem.empty() && !syncFile(z)) problem = "Das Archiv lässt sich nicht sichern: " + std::string(std::strerror(errno));
  // The rename replaces the planning file in one step: it is either the database or the package.
  if (problem.empty() && std::rename(z.c_str(), path.c_str()) != 0)
    problem = "Das Archiv lässt sich nicht umbenennen: " + std::string(std::strerror(errno));
  if (!problem.empty()) fs::remove(zipPath, ec);
  return problem;
}

// Far above any planning file (a class of thirty students takes about a megabyte).
constexpr zip_uint64_t kMaxUnpackedSize = 64ull * 1024 * 1024;

UnpackResult UnpackFile(const std::string& path) {
  int error = 0;
  Archive za = openArchive(path, ZIP_RDONLY | ZIP_CHECKCONS, error);
  if (!za) {
    if (error == ZIP_ER_INCONS) return {UnpackOutcome::Refused, "Das Zip-Archiv ist beschädigt."};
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
  if (!entry) {
    if (zip_error_code_zip(zip_get_error(za.get())) == ZIP_ER_WRONGPASSWD) return {UnpackOutcome::Refused, kOtherPassword};
    return {UnpackOutcome::Refused, "Der Eintrag lässt sich nicht öffnen: " + std::string(zip_strerror(za.get()))};
  }

  struct stat original {};
  if (::stat(path.c_str(), &original) != 0)
    return {UnpackOutcome::Failed, "Die Datei lässt sich nicht lesen: " + std::string(std::strerror(errno))};
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return {UnpackOutcome::Failed, "Im Ordner der Datei lässt sich nichts anlegen: " + std::string(std::strerror(errno))};
  std::string problem;
  char buffer[65536];
  zip_uint64_t written = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(entry.get(), buffer, sizeof buffer);
    if (n < 0) problem = readProblem(entry.get());
    if (n <= 0) break;
    // The size in the archive may lie: a bomb is stopped while it is read.
    written += static_cast<zip_uint64_t>(n);
    if (written > kMaxUnpackedSize) {
      problem = "Der Eintrag ist zu groß für eine Planungsdatei.";
      break;
    }
    if (!writeAll(fd, buffer, static_cast<size_t>(n))) {
      problem = "Die entpackte Datei lässt sich nicht schreiben: " + std::string(std::strerror(errno));
      break;
    }
  }
  if (problem.empty() && (::fchmod(fd, original.st_mode & 07777) != 0 || ::fsync(fd) != 0))
    problem = "Die entpackte Datei lässt sich nicht sichern: " + std::string(std::strerror(errno));
  if (::close(fd) != 0 && problem.empty())
    problem = "Die entpackte Datei lässt sich nicht schreiben: " + std::string(std::strerror(errno));
  if (problem.empty() && std::rename(temp.c_str(), path.c_str()) != 0)
    problem = "Die entpackte Datei lässt sich nicht umbenennen: " + std::string(std::strerror(errno));
  if (!problem.empty()) {
    std::remove(temp.c_str());
    return {UnpackOutcome::Failed, problem};
  }
  return {UnpackOutcome::Unpacked, {}};
}

}  // namespace kesta
