#pragma once
#include <string>

namespace kesta {

// Reads a PDF file's bytes as far as needed to trust it: the header, the end-of-file marker,
// the cross-reference table its trailer points to, and its pages. Returns the number of pages,
// or -1 with the German reason in `problem` when the file is cut or not a PDF.
int PdfPageCount(const std::string& bytes, std::string& problem);

// A verifier for WriteFileAtomically: the reason when the bytes are not a complete PDF of the
// given number of pages, empty when they are.
std::string CheckPdf(const std::string& bytes, int expectedPages);

}  // namespace kesta
