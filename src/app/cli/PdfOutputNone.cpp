#include "app/cli/PdfOutput.h"

// The build without Qt (the browser's): no painting, so no PDF files.
namespace kesta::cli {

std::string PdfUnavailable() {
  return "PDF-Dateien (Beratungsbogen, Übersicht) erstellt nur das Kesta-Programm für den Desktop.";
}

std::string WriteFormPdf(const std::string&, const ChoiceForm&, platform::Env&) { return PdfUnavailable(); }

std::string WriteCollectedPdf(const std::string&, const std::vector<ReturnedFile>&, const std::vector<XlsSheet>&,
                              const std::string&, platform::Env&) {
  return PdfUnavailable();
}

}  // namespace kesta::cli
