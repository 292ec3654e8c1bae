#pragma once
#include <string>
#include <vector>

#include "output/CollectReport.h"

namespace kesta {

// Writes the counsellor's PDF of returned files: overview pages with one row per row of the
// overview (who, class, status, errors, information messages, creditable courses, advanced
// courses, Abitur subjects 3 and 4, last change, the office's ID), grouped by class, each
// student's open messages and changes under the row and the reason under an unreadable file's
// row; then the sheets of the course plan, each on pages of its own; then the choice form of
// every file that was read with its form, each starting on a new page. Texts are wrapped,
// never cut. printedAt is the overview's time ("dd.mm.yyyy hh:mm:ss"). Written through
// WritePdfDocument: empty when the file is in place, else the German message.
std::string WriteCollectPdf(const std::string& path, const std::vector<ReturnedFile>& files,
                            const std::vector<XlsSheet>& plan, const std::string& printedAt,
                            platform::Env& env = platform::Env::Default());

}  // namespace kesta
