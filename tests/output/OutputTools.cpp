/*
 * Runs outside tools and reads their standard output: pdftotext and pdfinfo for PDFs, and Python
 * with xlrd for .xls files. All of them go through RunCommand, which reads the command's output
 * through popen; the others build the command line with ShellQuote and pick apart what comes back.
 */
#include "output/OutputTools.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/PlanningFiles.h"

namespace kesta::test {

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  // popen runs the command through the shell; when it fails, nothing is read and the status is -1.
  FILE* pipe = popen(command.c_str(), "r");
  char buffer[65536];
  // Output is read in 64 KiB pieces until end of file.
  for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // pclose gives the wait status, not the bare exit code, so callers only compare it with 0.
  const int rc = pipe ? pclose(pipe) : -1;
  if (status) *status = rc;
  return out;
}

// The interpreter is the system's one, which python3-xlrd belongs to, unless another one on
// PATH has xlrd.
nlohmann::json ReadWithXlrd(const std::string& xls) {
  const std::string script = std::string(KESTA_TEST_DATA_DIR) + "/../output/read_xls.py";
  // The first interpreter that can import xlrd runs the script; the second is tried only when the
  // first lacks xlrd.
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    int status = 0;
    RunCommand(std::string(python) + " -c 'import xlrd' 2>/dev/null", &status);
    if (status != 0) continue;
    const std::string out = RunCommand(
        "PYTHONIOENCODING=utf-8 " + std::string(python) + " " + ShellQuote(script) + " " + ShellQuote(xls), &status);
    if (status != 0) ADD_FAILURE() << "xlrd could not read the file:\n" << out;
    // Output that is not JSON gives a discarded value instead of an exception.
    return nlohmann::json::parse(out, nullptr, false);
  }
  ADD_FAILURE() << "python3 with xlrd is missing (scripts/install-deps.sh installs python3-xlrd)";
  return {};
}

std::string PdfText(const std::string& pdf, int page) {
  // Page 0 or less leaves out -f and -l, so all pages are converted.
  const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  return RunCommand("pdftotext" + pages + " " + ShellQuote(pdf) + " - 2>/dev/null");
}

std::string PdfInfo(const std::string& pdf, const std::string& key) {
  const std::string info = RunCommand("pdfinfo " + ShellQuote(pdf) + " 2>/dev/null");
  // The first "key:" found is used; for "Pages:          1" the value after the blanks, up to the
  // line end, is "1".
  const size_t at = info.find(key + ":");
  if (at == std::string::npos) return {};
  const size_t start = info.find_first_not_of(' ', at + key.size() + 1);
  return info.substr(start, info.find('\n', start) - start);
}

}  // namespace kesta::test
