#include "storage/ConnectionString.h"

#include <algorithm>
#include <cctype>

#include "storage/Text.h"

namespace kesta {

namespace {

// Value of "key=" at the start of a segment, up to the next ';' (or the end).
bool findValue(const std::string& cs, const std::string& key, std::string& out) {
  const std::string lc = ToLower(cs);
  const std::string needle = ToLower(key) + "=";
  for (size_t hit = lc.find(needle); hit != std::string::npos; hit = lc.find(needle, hit + 1)) {
    if (hit != 0 && lc[hit - 1] != ';') continue;
    size_t start = hit + needle.size();
    size_t end = cs.find(';', start);
    out = cs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return true;
  }
  return false;
}

}  // namespace

ConnectionSettings ParseConnectionString(const std::string& cs) {
  ConnectionSettings s;
  findValue(cs, "Provider", s.provider);
  // The password is the last key of the string and may itself contain '=' signs; it runs to
  // the end of the string so that a password with ';' survives as well.
  const std::string lc = ToLower(cs);
  const std::string pwKey = "jet oledb:database password=";
  size_t pw = lc.rfind(pwKey);
  if (pw != std::string::npos) s.password = cs.substr(pw + pwKey.size());
  // Data Source runs up to the next known key, so file names with ';' stay whole.
  const std::string dsKey = "data source=";
  size_t ds = lc.find(dsKey);
  if (ds != std::string::npos) {
    size_t start = ds + dsKey.size();
    size_t end = std::string::npos;
    for (const char* next : {";persist security info=", ";jet oledb:database password=", ";user id="}) {
      size_t e = lc.find(next, start);
      if (e != std::string::npos) end = std::min(end, e);
    }
    if (end == std::string::npos) end = cs.find(';', start);
    s.dataSource = cs.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  return s;
}

std::string PlanningConnectionString(const std::string& fileName, const std::string& password) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + fileName +
         ";Persist Security Info=False;Jet OLEDB:Database Password=" + password;
}

std::string CompactionConnectionString(const std::string& fileName, const std::string& password) {
  std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + fileName;
  if (!password.empty()) cs += ";Jet OLEDB:Database Password=" + password;
  return cs;
}

}  // namespace kesta
