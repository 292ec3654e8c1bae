/*
 * Renders a document into an in-memory PDF through a page-counting writer, then hands the bytes to
 * the platform's atomic write, whose check holds the file read back against the counted pages.
 */
#include "output/form/PdfOutput.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "output/PdfCheck.h"
#include "output/form/ChoiceFormPainter.h"
#include "storage/FailureText.h"
#include "storage/Platform.h"

namespace kesta {

namespace {

// Counts the pages as the painters open them, so the file read back can be held against it.
class CountingPdfWriter : public QPdfWriter {
 public:
  using QPdfWriter::QPdfWriter;
  bool newPage() override {
    ++pages;
    return QPdfWriter::newPage();
  }
  // The first page is open without any newPage call, so the count starts at one.
  int pages = 1;
};

}  // namespace

std::string WritePdfDocument(const std::string& path, const std::string& title,
                             const std::function<bool(QPainter&, QPagedPaintDevice&)>& paint, platform::Env& env) {
  // Taken before writing, so a failure message can say whether an older file remains.
  const bool existed = platform::FileExists(path);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  int pages = 0;
  {
    CountingPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setCreator("Kesta");
    writer.setTitle(QString::fromStdString(title));
    SetUpChoiceFormPage(writer);
    QPainter painter;
    // paint runs only when begin succeeded; end is always called, so the painter is never left
    // active.
    const bool painted = painter.begin(&writer) && paint(painter, writer);
    if (!painter.end() || !painted)
      return "Die Datei \"" + path + "\" konnte nicht erstellt werden: das PDF ließ sich nicht zeichnen. " +
             (existed ? "Die bisherige Datei dieses Namens ist unverändert." : "Es wurde keine Datei angelegt.");
    pages = writer.pages;
  }
  const std::string bytes = buffer.data().toStdString();
  try {
    env.WriteFileAtomically(path, bytes, [pages](const std::string& onDisk) { return CheckPdf(onDisk, pages); });
  } catch (const std::exception& e) {
    return OutputFailureText(e, path, existed);
  }
  return {};
}

}  // namespace kesta
