/*
 * Lays out a form that lists each student's subjects by half-year, on A4 pages measured in
 * millimetres. FormPainter keeps the running position y_ and the top of the page footer. Each
 * block asks ensure whether it still fits, and otherwise breaks the page through newPage. newPage
 * closes the page with its footer and, depending on current_ and inDetails_, repeats the student's
 * heading and the column heads. The public functions set up the page, paint on a device or on a
 * painter already begun, or write a PDF.
 */
#include "output/form/ChoiceFormPainter.h"

#include "output/form/PdfOutput.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <algorithm>

namespace kesta {

namespace {

// Layout in millimetres from the top-left margin corner; the printable width is 185 mm.
constexpr double kWidth = 185.0;
constexpr double kDetailHeight = 4.0;
// Left edges of the six half-year columns, 15 mm apart and 10 mm wide. The column heads, the
// subject lines and the count lines all share them, so they stay aligned.
constexpr double kHalfYearLeft[6] = {90, 105, 120, 135, 150, 165};
constexpr double kHalfYearWidth = 10.0;
// x positions of the vertical rules drawn through each subject line between its columns.
constexpr double kDetailRules[9] = {55, 70, 85, 100, 115, 130, 145, 160, 175};

const char* const kHalfYearHeads[6] = {"EF.1", "EF.2", "Q1.1", "Q1.2", "Q2.1", "Q2.2"};
const char* const kPageNote =
    "Schulorganisatorische Gründe können zu einer Änderung der Fachwahl und der Laufbahn führen. "
    "Korrekturwünsche können vor jedem Halbjahreswechsel nach Rücksprache mit den Beratungslehrern "
    "durchgeführt werden";
const char* const kFootnotes =
    "1) Anzahl der anrechenbaren Kurse aus der Qualifikationsphase     2) Summe der durchschnittlichen Jahresstunden";

QString q(const std::string& s) { return QString::fromStdString(s); }

class FormPainter {
 public:
  FormPainter(QPainter& painter, QPagedPaintDevice& device, const ChoiceForm& form)
      : p_(painter), device_(device), form_(form), dpmm_(device.logicalDpiX() / 25.4) {
    p_.setPen(QPen(Qt::black, 0.2 * dpmm_));
    // Computed once, since the footer's height depends only on its font and fixed texts, not on
    // the page's content.
    pageFooterTop_ = device.height() / dpmm_ - pageFooterHeight();
  }

  void paint() {
    for (size_t i = 0; i < form_.students.size(); ++i) {
      // Each student after the first starts on a new page. newPage draws the footer of the page it
      // leaves, and the last page gets its footer after the loop.
      if (i > 0) newPage();
      student(form_.students[i]);
    }
    pageFooter();
  }

 private:
  QFont font(double points, bool bold = false) const { return FormFont(points, bold); }
  double lineHeight(const QFont& f) const { return QFontMetricsF(f, &device_).height() / dpmm_; }
  double wrappedHeight(const QFont& f, double width, const QString& text) const {
    // The very tall box leaves only the width to limit the layout, so the result is the height of
    // all wrapped lines. Empty text still takes one line.
    QRectF r = QFontMetricsF(f, &device_).boundingRect(QRectF(0, 0, width * dpmm_, 1e6), Qt::TextWordWrap, text);
    return std::max(r.height() / dpmm_, lineHeight(f));
  }
  QRectF rect(double x, double y, double w, double h) const {
    return QRectF(x * dpmm_, y * dpmm_, w * dpmm_, h * dpmm_);
  }

  // One line of text in a box; vertically centred in the box when it is given a height.
  void text(double x, double y, double w, const QFont& f, const QString& s, int align = Qt::AlignLeft, double h = 0) {
    p_.setFont(f);
    const double height = h > 0 ? h : lineHeight(f);
    // Text that is too long is cut with an ellipsis at the box width rather than wrapped.
    const QString fitted = QFontMetricsF(f, &device_).elidedText(s, Qt::ElideRight, w * dpmm_);
    p_.drawText(rect(x, y, w, height), align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, fitted);
  }
  // Wrapped text over a width; returns the height it took.
  double wrapped(double x, double y, double w, const QFont& f, const QString& s) {
    const double h = wrappedHeight(f, w, s);
    p_.setFont(f);
    p_.drawText(rect(x, y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, s);
    return h;
  }
  void hline(double x1, double x2, double y) {
    p_.drawLine(QPointF(x1 * dpmm_, y * dpmm_), QPointF(x2 * dpmm_, y * dpmm_));
  }
  void vline(double x, double y1, double y2) {
    p_.drawLine(QPointF(x * dpmm_, y1 * dpmm_), QPointF(x * dpmm_, y2 * dpmm_));
  }

  // A page after the first of a student's block repeats the heading with name and class, and,
  // while subject lines run, the column heads, so that a separated page still belongs to its
  // student.
  void newPage() {
    pageFooter();
    device_.newPage();
    y_ = 0;
    // Between students current_ is null, so the new page starts blank at the top.
    if (!current_) return;
    y_ = continuationHeader(*current_);
    // Column heads are repeated only for a break among the subject lines, not for one in the
    // footer blocks.
    if (inDetails_) y_ = columnHeads(y_);
  }
  // Starts a new page when a block of this height no longer fits above the page footer.
  void ensure(double height) {
    // Nothing breaks while y_ is 0, so a block taller than a whole page is drawn there rather than
    // forcing an empty page. Each call breaks at most once.
    if (y_ > 0 && y_ + height > pageFooterTop_) newPage();
  }

  void student(const ChoiceFormStudent& s) {
    // current_ stays null during the group header, which never calls ensure. It is set afterwards,
    // so a break in the subject lines or the footer repeats this student's heading.
    current_ = nullptr;
    groupHeader(s);
    current_ = &s;
    inDetails_ = true;
    for (const ChoiceFormSubject& line : s.subjects) detail(line);
    inDetails_ = false;
    groupFooter(s);
    current_ = nullptr;
  }

  // The student's name from the given left edge to the right margin: 14 pt bold, smaller down to
  // 10 pt when it is long, wrapped at 10 pt when even that is too wide. Returns its height.
  double studentName(double x, double y, const std::string& name) {
    const double width = kWidth - x;
    // Tries 14, 13.5 and so on down to 10 pt, nine sizes in all, and uses the first at which the
    // name fits on one line. At x = 78 the width is 107 mm.
    for (double points = 14; points >= 10; points -= 0.5) {
      const QFont f = font(points, true);
      if (QFontMetricsF(f, &device_).horizontalAdvance(q(name)) <= width * dpmm_) {
        text(x, y, width, f, q(name));
        return lineHeight(f);
      }
    }
    return wrapped(x, y, width, font(10, true), q(name));
  }

  void groupHeader(const ChoiceFormStudent& s) {
    const double y0 = y_;
    text(0, y0, 80, font(10), q(s.pruefOrdnung));
    text(0, y0, kWidth, font(12, true), q(s.klasse), Qt::AlignRight);
    const QFont school = font(14, true);
    text(0, y0, kWidth, school, q(form_.bezeichnung1), Qt::AlignHCenter);
    text(0, y0 + 6.6, kWidth, school, q(form_.bezeichnung2), Qt::AlignHCenter);
    text(0, y0 + 13.2, kWidth, school, q(form_.bezeichnung3), Qt::AlignHCenter);
    text(0, y0 + 21.2, 78, font(12, true), q(form_.heading));
    const double nameBottom = y0 + 21.2 + studentName(78, y0 + 21.2, s.nameVorname);
    // The counselling text starts either 27.8 mm below the block's top or half a millimetre below
    // a wrapped name, whichever is lower.
    const double textTop = std::max(y0 + 27.8, nameBottom + 0.5);
    const double y = textTop + wrapped(0, textTop, kWidth, font(10), q(form_.counsellingText)) + 2;
    y_ = columnHeads(y);
  }

  // The heading of a continued page: class at the right, the form's heading and the name below.
  double continuationHeader(const ChoiceFormStudent& s) {
    text(0, 0, 80, font(10), q(s.pruefOrdnung));
    text(0, 0, kWidth, font(12, true), q(s.klasse), Qt::AlignRight);
    const double top = lineHeight(font(12, true)) + 1;
    text(0, top, 78, font(12, true), q(form_.heading));
    // The name may wrap, so the rule goes below whichever is taller, the name or one heading line.
    const double y = top + std::max(studentName(78, top, s.nameVorname), lineHeight(font(12, true))) + 1;
    hline(0, kWidth, y);
    return y + 2;
  }

  // The heads of the subject lines with a rule under them; returns where the lines start.
  double columnHeads(double y) {
    const QFont head = font(10, true);
    const double lh = lineHeight(head);
    text(55, y, 30, head, "Sprachenfolge", Qt::AlignHCenter);
    y += lh;
    text(0, y, 55, head, "Fach");
    text(58, y, 16, head, "Jahrg.");
    text(74, y, 16, head, "Reihenf.");
    for (int i = 0; i < 6; ++i)
      text(kHalfYearLeft[i] - 2, y, kHalfYearWidth + 4, head, kHalfYearHeads[i], Qt::AlignHCenter);
    text(180, y, 5, head, "AF");
    y += lh + 0.5;
    hline(0, kWidth, y);
    // Returns the height of the rule itself, so the first subject line sits directly on it.
    return y;
  }

  void detail(const ChoiceFormSubject& line) {
    // Each subject line is kept whole; a break puts the heading and the column heads above it.
    ensure(kDetailHeight);
    const QFont f = font(10);
    const double y = y_;
    text(0, y, 58, f, q(line.bezeichnung), Qt::AlignLeft, kDetailHeight);
    text(60, y, 10, f, q(line.fsBeginnJg), Qt::AlignHCenter, kDetailHeight);
    text(75, y, 10, f, q(line.sprachenfolge), Qt::AlignHCenter, kDetailHeight);
    for (int i = 0; i < 6; ++i)
      text(kHalfYearLeft[i], y, kHalfYearWidth, f, q(line.kursart[i]), Qt::AlignHCenter, kDetailHeight);
    text(178, y, 5, f, q(line.abiturFach), Qt::AlignRight, kDetailHeight);
    for (double x : kDetailRules) vline(x, y, y + kDetailHeight);
    hline(0, kWidth, y + kDetailHeight);
    y_ = y + kDetailHeight;
  }

  // "Kurse" or "Wochenstd." with the six half-year values and the marked total.
  void countLine(double y, const QString& label, const std::array<std::string, 6>& values, const std::string& total,
                 const QString& mark) {
    const QFont bold = font(10, true);
    const double lh = lineHeight(bold);
    text(65, y, 25, bold, label);
    for (int i = 0; i < 6; ++i) text(kHalfYearLeft[i], y, kHalfYearWidth, font(10), q(values[i]), Qt::AlignHCenter);
    text(160, y, 21.5, bold, q(total), Qt::AlignRight);
    // The total ends at 160 + 21.5 = 181.5 mm. The 6 pt footnote mark follows it, raised by 15% of
    // a line height.
    text(181.8, y - lh * 0.15, kWidth - 181.8, font(6), mark);
  }

  void groupFooter(const ChoiceFormStudent& s) {
    const QFont normal = font(10), small = font(8), bold = font(10, true);
    const double lh = lineHeight(normal);

    // Keeps the timestamp and both count lines (two lines plus 1.5 mm) together on one page.
    ensure(2 * lh + 1.5);
    double y = y_ + 1.5;
    text(0, y, 64, normal, "Letzte Änderung: " + q(s.zeitstempel));
    countLine(y, "Kurse", s.anzK, s.anzKSumme, "1)");
    countLine(y + lh, "Wochenstd.", s.anzS, s.anzSSumme, "2)");
    y_ = y + 2 * lh + 3;

    ensure(lh + wrappedHeight(small, kWidth, q(s.bemerkungen)));
    text(0, y_, kWidth, normal, "Bemerkungen der Schule");
    y_ += lh + wrapped(0, y_ + lh, kWidth, small, q(s.bemerkungen)) + 3;

    // The info heading is kept with the first message, just as the remarks heading above is kept
    // with its wrapped text.
    ensure(lh + (s.infoMessages.empty() ? 0 : wrappedHeight(small, kWidth, q(s.infoMessages.front()))));
    text(0, y_, kWidth, normal, q(s.infotext));
    y_ += lh;
    for (const std::string& message : s.infoMessages) {
      ensure(wrappedHeight(small, kWidth, q(message)));
      y_ += wrapped(0, y_, kWidth, small, q(message));
    }
    y_ += 2;

    // The error line and its messages; the signatures never stand alone on a page: the last
    // message (or the error line) and the counsellor's line go with them.
    const double signingSpace = 12;
    // The height of what follows the error messages: the counsellor line (one line plus 1 mm), 12
    // mm to sign in, and the 8 pt caption line plus 1 mm.
    const double signing = (lh + 1) + signingSpace + lineHeight(small) + 1;
    auto messageHeight = [&](size_t i) { return wrappedHeight(small, kWidth - 4, q(s.errorMessages[i])); };
    // With no messages, the error line must fit together with the signing block; otherwise it must
    // fit with the first message. Either way the error line never ends a page alone.
    ensure((lh + 2) + (s.errorMessages.empty() ? signing : messageHeight(0)));
    text(0, y_, kWidth, bold, q(s.belegFehlerMsg));
    y_ += s.errorMessages.empty() ? lh + 2 : lh;
    for (size_t i = 0; i < s.errorMessages.size(); ++i) {
      const bool last = i + 1 == s.errorMessages.size();
      // The last message asks for its own height plus 2 mm and the signing block, so a break moves
      // it together with the signatures.
      ensure(messageHeight(i) + (last ? 2 + signing : 0));
      y_ += wrapped(4, y_, kWidth - 4, small, "– " + q(s.errorMessages[i]));
      if (last) y_ += 2;
    }

    hline(0, kWidth, y_);
    text(0, y_ + 1, 100, normal, "Beratungslehrer: " + q(s.beratungslehrer));
    text(100, y_ + 1, kWidth - 100, normal, "Beraten am: " + q(s.datumBeratung));
    y_ += lh + 1;

    const double rule = y_ + signingSpace;
    hline(0, 80, rule);
    text(0, rule + 0.5, 80, small, q(s.studentSignature));
    // The right-hand signature line appears only when the form asks for a parent's signature.
    if (form_.parentSignature) {
      hline(105, kWidth, rule);
      text(105, rule + 0.5, kWidth - 105, small, "Unterschrift eines Erziehungsberechtigten");
    }
    y_ = rule + 0.5 + lineHeight(small);
  }

  double pageFooterHeight() const {
    const QFont f = font(7);
    // Must match pageFooter's steps: the printed-at line, 0.5 + 0.5 mm around the rule, the
    // wrapped note and the footnote line. If the two differ, the footer no longer fits between
    // pageFooterTop_ and the page's bottom.
    return lineHeight(f) + 1 + wrappedHeight(f, kWidth, kPageNote) + lineHeight(f);
  }

  void pageFooter() {
    const QFont f = font(7);
    double y = pageFooterTop_;
    text(0, y, kWidth, f, q(form_.printedAt));
    y += lineHeight(f) + 0.5;
    hline(0, kWidth, y);
    y += 0.5;
    y += wrapped(0, y, kWidth, f, kPageNote);
    text(0, y, kWidth, f, kFootnotes);
  }

  QPainter& p_;
  QPagedPaintDevice& device_;
  const ChoiceForm& form_;
  const double dpmm_;
  double pageFooterTop_ = 0;
  double y_ = 0;
  const ChoiceFormStudent* current_ = nullptr;  // the student whose block is being printed
  bool inDetails_ = false;                      // subject lines are being printed
};

}  // namespace

QFont FormFont(double points, bool bold) {
  QFont f("Arial");
  f.setPointSizeF(points);
  f.setBold(bold);
  return f;
}

void SetUpChoiceFormPage(QPagedPaintDevice& device) {
  // Margins are 15 mm left, 10 top, 10 right and 5 bottom. 210 mm less 25 leaves the 185 mm of
  // kWidth.
  device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 10, 10, 5), QPageLayout::Millimeter));
}

bool PaintChoiceForm(QPagedPaintDevice& device, const ChoiceForm& form) {
  QPainter painter;
  // A device that refuses a painter gives false with nothing painted. Otherwise the result is
  // whether end() succeeds.
  if (!painter.begin(&device)) return false;
  FormPainter(painter, device, form).paint();
  return painter.end();
}

void PaintChoiceFormWith(QPainter& painter, QPagedPaintDevice& device, const ChoiceForm& form) {
  // Used when the caller has already begun the painter, as in WriteChoiceFormPdf's callback; this
  // function does not end it.
  FormPainter(painter, device, form).paint();
}

std::string WriteChoiceFormPdf(const std::string& path, const ChoiceForm& form, platform::Env& env) {
  return WritePdfDocument(
      path, "Wahlbogen",
      [&](QPainter& painter, QPagedPaintDevice& device) {
        // The callback always reports success; WritePdfDocument's result is returned as it is.
        PaintChoiceFormWith(painter, device, form);
        return true;
      },
      env);
}

}  // namespace kesta
