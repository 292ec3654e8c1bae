#pragma once
#include <string>
#include <vector>

#include "output/CollectReport.h"

namespace kesta {

// Writes the counsellor's PDF of returned files: summary pages with one line per file (who,
// errors, information messages, creditable courses, advanced courses, Abitur subjects 3 and
// 4, last change, or why the file could not be read), then the choice form of every file that
// was read with its form, each starting on a new page. printedAt is the summary's time
// ("dd.mm.yyyy hh:mm:ss"). Written through WritePdfDocument: empty when the file is in place,
// else the German message.
std::string WriteCollectPdf(const std::string& path, const std::vector<ReturnedFile>& files,
                            const std::string& printedAt);

}  // namespace kesta
