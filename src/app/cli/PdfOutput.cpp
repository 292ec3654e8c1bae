/*
 * Desktop PDF outputs. Each write creates a PaintingApp for that call alone, so the Qt application
 * exists only while painting. PdfUnavailable is empty here.
 */
#include "app/cli/PdfOutput.h"

#include "app/cli/PaintingApp.h"
#include "output/form/ChoiceFormPainter.h"
#include "output/form/CollectPdf.h"

namespace kesta::cli {

std::string PdfUnavailable() { return {}; }

std::string WriteFormPdf(const std::string& path, const ChoiceForm& form, platform::Env& env) {
  PaintingApp app;
  return WriteChoiceFormPdf(path, form, env);
}

std::string WriteCollectedPdf(const std::string& path, const std::vector<ReturnedFile>& files,
                              const std::vector<XlsSheet>& demand, const std::string& printedAt, platform::Env& env) {
  PaintingApp app;
  return WriteCollectPdf(path, files, demand, printedAt, env);
}

}  // namespace kesta::cli
