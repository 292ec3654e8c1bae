/*
 * Checks a PDF byte image by its structure alone: the header, the end marker, a startxref offset
 * that lands on a cross-reference table, and a count of page objects. CheckPdf turns a count that
 * differs from the expected one into a German message.
 */
#include "output/PdfCheck.h"

#include <cctype>
#include <cstdlib>

#include "storage/Text.h"

namespace kesta {

namespace {

bool isDelimiter(char c) { return std::isspace(static_cast<unsigned char>(c)) || c == '/' || c == '>' || c == '<'; }

// How often the name appears as a whole PDF name ("/Type /Page", not "/Type /Pages").
int countName(const std::string& bytes, const std::string& name) {
  int n = 0;
  // The search resumes after each match; a match is counted only when followed by a delimiter or
  // the end of the data, and only with exactly one space written between the two names.
  for (size_t at = bytes.find(name); at != std::string::npos; at = bytes.find(name, at + name.size()))
    if (at + name.size() >= bytes.size() || isDelimiter(bytes[at + name.size()])) ++n;
  return n;
}

}  // namespace

int PdfPageCount(const std::string& bytes, std::string& problem) {
  if (!StartsWith(bytes, "%PDF-")) {
    problem = "die Datei beginnt nicht wie ein PDF";
    return -1;
  }
  const std::string end = TrimRight(bytes, " \r\n");
  if (!EndsWith(end, "%%EOF")) {
    problem = "das Ende der PDF-Datei fehlt";
    return -1;
  }
  const size_t startxref = end.rfind("startxref");
  // The offset 9 skips the word "startxref"; atoll skips the whitespace before the number, and
  // anything unreadable gives 0, which the next check rejects.
  const long long offset = startxref == std::string::npos ? -1 : std::atoll(end.c_str() + startxref + 9);
  // The offset must fall inside the data and point at the literal "xref", so a file whose trailer
  // points to a cross-reference stream is refused too.
  if (offset <= 0 || static_cast<size_t>(offset) >= bytes.size() || bytes.compare(offset, 4, "xref") != 0) {
    problem = "das Verzeichnis der PDF-Datei fehlt oder zeigt ins Leere";
    return -1;
  }
  const int pages = countName(bytes, "/Type /Page");
  if (pages == 0) problem = "die PDF-Datei hat keine Seite";
  return pages == 0 ? -1 : pages;
}

std::string CheckPdf(const std::string& bytes, int expectedPages) {
  std::string problem;
  const int pages = PdfPageCount(bytes, problem);
  if (pages < 0) return problem;
  if (pages != expectedPages)
    return "die PDF-Datei hat " + std::to_string(pages) + " statt " + std::to_string(expectedPages) + " Seiten";
  return {};
}

}  // namespace kesta
