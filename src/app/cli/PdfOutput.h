#pragma once
#include <string>
#include <vector>

#include "output/ChoiceForm.h"
#include "output/CollectReport.h"

// The command line's PDF outputs. They paint with Qt, which only the desktop build has; the
// browser build's version of this file writes none and says so.
namespace kesta::cli {

// Why this build writes no PDF files (German, for the user); empty where it writes them.
std::string PdfUnavailable();

// Write the choice form and the counsellor's overview as PDF files; false when the file cannot be
// written.
bool WriteFormPdf(const std::string& path, const ChoiceForm& form);
bool WriteCollectedPdf(const std::string& path, const std::vector<ReturnedFile>& files, const std::string& printedAt);

}  // namespace kesta::cli
