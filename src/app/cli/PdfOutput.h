#pragma once
#include <string>
#include <vector>

#include "output/ChoiceForm.h"
#include "output/CollectReport.h"
#include "storage/Platform.h"

// The command line's PDF outputs. They paint with Qt, which only the desktop build has; the
// browser build's version of this file writes none and says so.
namespace kesta::cli {

// Why this build writes no PDF files (German, for the user); empty where it writes them.
std::string PdfUnavailable();

// Write the choice form and the counsellor's overview as PDF files; the German failure text, or
// empty when the file was written and verified. Written through env.
std::string WriteFormPdf(const std::string& path, const ChoiceForm& form, platform::Env& env);
std::string WriteCollectedPdf(const std::string& path, const std::vector<ReturnedFile>& files,
                              const std::vector<XlsSheet>& demand, const std::string& printedAt, platform::Env& env);

}  // namespace kesta::cli
