/*
 * Builds the PDF of returned files. WriteCollectPdf gives WritePdfDocument one painting step,
 * which draws in this order on a single PdfTable: the overview (a title, a status summary, then
 * rows grouped by class with detail lines), each plan sheet except the course lists, and every
 * file's choice form through PaintChoiceFormWith on the same painter. Both the row cells and the
 * detail text are read from the same ReturnedFile.
 */
#include "output/form/CollectPdf.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <map>

#include "output/form/ChoiceFormPainter.h"
#include "output/form/PdfOutput.h"
#include "output/form/PdfTable.h"

namespace kesta {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const std::vector<std::string> kHeads{"Name, Vorname", "Klasse", "Status", "Fehler",          "Hinweise",
                                      "anr. Kurse",    "LK",     "AF 3/4", "Letzte Änderung", "Schüler-ID"};

// Always ten cells in kHeads order. An unreadable file shows its file name and "nicht lesbar". A
// file that was not read keeps only name, class, status and ID. A read file with no status shows
// "gelesen". pair joins two subjects as "M, PH" and leaves the cell empty only when both are
// empty.
std::vector<std::string> cells(const ReturnedFile& f) {
  if (!f.problem.empty()) return {f.file, "", "nicht lesbar", "", "", "", "", "", "", ""};
  if (!f.Read()) return {f.Who(), f.klasse, f.status, "", "", "", "", "", "", f.officeId};
  const auto lk = f.AdvancedCourses();
  auto pair = [](const std::string& a, const std::string& b) {
    return a.empty() && b.empty() ? std::string() : a + ", " + b;
  };
  return {f.Who(),
          f.klasse,
          f.status.empty() ? "gelesen" : f.status,
          std::to_string(f.errors),
          std::to_string(f.information),
          std::to_string(f.creditable),
          pair(lk[0], lk[1]),
          pair(f.AbiturSubject(3), f.AbiturSubject(4)),
          f.lastChange,
          f.officeId};
}

// The text under a row: why the file could not be read, the open messages, the changes.
QString detailOf(const ReturnedFile& f) {
  QStringList lines;
  if (!f.problem.empty()) lines << "Grund: " + q(f.problem);
  for (const ReturnedMessage& m : f.messages) lines << q(m.group + ": " + m.text);
  if (!f.changes.empty()) {
    QStringList changes;
    for (const std::string& c : f.changes) changes << q(c);
    lines << "Änderungen: " + changes.join("; ");
  }
  // Empty when there is no reason, no message and no change, so paintOverview then adds no detail
  // line.
  return lines.join('\n');
}

QString summaryLine(const std::vector<ReturnedFile>& files, const std::string& printedAt) {
  // Counts keep the order in which each status first appears: gelesen, fehlt, gelesen give "3
  // Zeilen: gelesen: 2, fehlt: 1; erstellt am …".
  std::vector<std::pair<std::string, int>> counts;
  for (const ReturnedFile& f : files) {
    const std::string status = !f.problem.empty() ? "nicht lesbar" : f.status.empty() ? "gelesen" : f.status;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == status; });
    if (it == counts.end())
      counts.push_back({status, 1});
    else
      ++it->second;
  }
  QStringList parts;
  for (const auto& [status, n] : counts) parts << QString("%1: %2").arg(q(status)).arg(n);
  return QString("%1 Zeilen: %2; erstellt am %3").arg(files.size()).arg(parts.join(", ")).arg(q(printedAt));
}

void paintOverview(PdfTable& table, const std::vector<ReturnedFile>& files, const std::string& printedAt) {
  table.Heading("Rücklauf der Planungsdateien", 14);
  table.Heading(summaryLine(files, printedAt), 9);
  std::vector<std::vector<std::string>> rows;
  for (const ReturnedFile& f : files) rows.push_back(cells(f));
  std::string group;
  bool first = true;
  for (size_t i = 0; i < files.size(); ++i) {
    const ReturnedFile& f = files[i];
    // Rows of the year group come by class; files apart follow under their own heading.
    const bool apart = !f.Counts() && f.status != "fehlt" && f.status != "doppelt";
    const std::string now = apart ? "Nicht gezählte Dateien" : "Klasse " + f.klasse;
    // A heading and the column heads are drawn again whenever a row's group differs from the group
    // of the row before.
    if (first || now != group) {
      table.Heading(q(now), 10);
      // Each group is given the rows of all files, so the column widths come out the same under
      // every heading.
      table.Columns(kHeads, rows);
      group = now;
      first = false;
    }
    table.Row(rows[i]);
    const QString detail = detailOf(f);
    if (!detail.isEmpty()) table.Detail(detail);
  }
}

void paintSheet(PdfTable& table, const XlsSheet& sheet) {
  table.NewPage();
  table.Heading(q(sheet.name), 14);
  // The first grid row holds the column heads; a sheet with nothing below that row gets the note
  // instead of a table.
  if (sheet.grid.size() <= 1) {
    table.Heading("(keine Einträge)", 9);
    return;
  }
  const std::vector<std::vector<std::string>> rows(sheet.grid.begin() + 1, sheet.grid.end());
  table.Columns(sheet.grid.front(), rows);
  for (const auto& row : rows) table.Row(row);
}

}  // namespace

std::string WriteCollectPdf(const std::string& path, const std::vector<ReturnedFile>& files,
                            const std::vector<XlsSheet>& plan, const std::string& printedAt, platform::Env& env) {
  return WritePdfDocument(
      path, "Rücklauf der Planungsdateien",
      [&](QPainter& painter, QPagedPaintDevice& device) {
        PdfTable table(painter, device);
        paintOverview(table, files, printedAt);
        // The course lists are long and stay in the spreadsheets; the plan's counts go on paper.
        for (const XlsSheet& sheet : plan)
          if (sheet.name != "Kurslisten") paintSheet(table, sheet);
        for (const ReturnedFile& f : files) {
          if (!f.form || f.form->students.empty()) continue;
          // PaintChoiceFormWith starts at the top of the current page, so each form first opens a
          // new one; files without a form or without students get no page.
          device.newPage();
          PaintChoiceFormWith(painter, device, *f.form);
        }
        // A painting fault shows only through painter.end() in WritePdfDocument.
        return true;
      },
      env);
}

}  // namespace kesta
