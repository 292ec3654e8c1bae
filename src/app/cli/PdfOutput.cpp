#include "app/cli/PdfOutput.h"

#include <QGuiApplication>

#include "output/form/ChoiceFormPainter.h"
#include "output/form/CollectPdf.h"

namespace kesta::cli {

namespace {

// Painting text needs a GUI application; the command line never shows a window.
template <typename Paint>
bool withPainting(const Paint& paint) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "kesta-cli";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  return paint();
}

}  // namespace

std::string PdfUnavailable() { return {}; }

bool WriteFormPdf(const std::string& path, const ChoiceForm& form) {
  return withPainting([&] { return WriteChoiceFormPdf(path, form); });
}

bool WriteCollectedPdf(const std::string& path, const std::vector<ReturnedFile>& files, const std::string& printedAt) {
  return withPainting([&] { return WriteCollectPdf(path, files, printedAt); });
}

}  // namespace kesta::cli
