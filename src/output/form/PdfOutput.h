#pragma once
#include <functional>
#include <string>

#include "storage/Platform.h"

class QPainter;
class QPagedPaintDevice;

namespace kesta {

// Paints a document into a PDF in memory, then puts it in place as `path` in one step through
// the platform's atomic replace: written to a private temporary file, flushed, read back and
// checked to be a complete PDF with as many pages as were painted, renamed. `paint` draws on
// the active painter (the page already set up as the choice form's) and returns false when it
// could not. Returns empty when the file is in place, else the German message (the older
// file of that name, if any, is then unchanged and no temporary file is left). Written through env.
std::string WritePdfDocument(const std::string& path, const std::string& title,
                             const std::function<bool(QPainter&, QPagedPaintDevice&)>& paint,
                             platform::Env& env = platform::Env::Default());

}  // namespace kesta
