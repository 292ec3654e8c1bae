/*
 * Checks the printed choice form in three ways: through the command-line print command on a
 * planning file built from kStudent, by painting hand-built ChoiceForm values with
 * WriteChoiceFormPdf, and by printing a window image with PrintWindowImage. Each result is read
 * back from the PDF with the pdfinfo and pdftotext helpers of OutputTools, page by page where page
 * breaks matter, and compared with Contains. Tests that paint inside this process call
 * ensureGuiApplication first. squeezed strips all whitespace from both sides of a comparison, so
 * text that the form wrapped over two lines still matches.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <cctype>
#include <cstdio>
#include <memory>

#include "output/OutputTools.h"
#include "output/form/ChoiceFormPainter.h"
#include "output/form/WindowPrint.h"
#include "storage/Text.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;

namespace {

// Painting text needs a GUI application; one serves every test of the program.
void ensureGuiApplication() {
  // Returns at once when any QGuiApplication exists, so later calls, and an application made
  // elsewhere, are left alone.
  if (QGuiApplication::instance()) return;
  // The offscreen platform is chosen only when none is set, so the tests run without a display but
  // an explicit choice in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // These are static because QGuiApplication keeps using argc and argv for its whole life; locals
  // would be gone once the function returns.
  static int argc = 1;
  static char name[] = "test-output";
  static char* argv[] = {name, nullptr};
  // Built once, on the first call, and kept until the program ends.
  static QGuiApplication app(argc, argv);
}

// Width and height of the first page in points.
std::pair<double, double> pageSize(const std::string& pdf) {
  double w = 0, h = 0;
  // pdfinfo gives a value such as "595.28 x 841.89 pts (A4)", which yields 595.28 and 841.89; when
  // the key is missing the value is empty, nothing is scanned, and both stay 0.
  std::sscanf(PdfInfo(pdf, "Page size").c_str(), "%lf x %lf", &w, &h);
  return {w, h};
}

const std::string kStudent =
    StudentDescription::Lena()
        .plan(R"({"BI":"S S S S S S 4","SW":"S S S S S S"})")
        .student(R"({"Geschlecht":4,"Beratungslehrer":"Frau Beispiel","DatumBeratung":"2013-02-01"})")
        .tables(
            R"({"ABP_Schuldaten":[{"BeratungsText":"Für das Halbjahr ?? und danach ?? wähle ich:","Beratungshalbjahr":"EF.2"}]})");

}  // namespace

TEST(FormPrinting, PrintCommandWritesTheFormOfTheLoadedStudent) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
  const std::string pdf = dir.file("lena.pdf");
  std::string out, err;
  // Exit status 0 is required; on failure the captured error output is shown.
  ASSERT_EQ(RunCli("print " + ShellQuote(file) + " --pdf " + ShellQuote(pdf), &out, &err), 0) << err;
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  const auto [width, height] = pageSize(pdf);
  // A4 portrait measures about 595.3 by 841.9 points; one point of tolerance absorbs the rounding
  // in pdfinfo's output.
  EXPECT_NEAR(width, 595.3, 1) << "A4 portrait";
  EXPECT_NEAR(height, 841.9, 1) << "A4 portrait";

  const std::string text = PdfText(pdf);
  // Header, heading, student name, the filled-in counselling text, table heads and half-years,
  // subjects, footnote marks, remarks, counsellor line, signatures and footer must all be on the
  // page.
  for (const char* expected : {"APO-GOSt(C)10/G9",
                               "Städtisches Gymnasium am Stadtpark",
                               "Sekundarstufe II",
                               "Musterstadt",
                               "Wahlbogen für das Halbjahr EF.2 von",
                               "Berger, Lena",
                               "Für das Halbjahr EF.2 und danach EF.2 wähle ich:",
                               "Sprachenfolge",
                               "Jahrg.",
                               "Reihenf.",
                               "EF.1",
                               "Q2.2",
                               "AF",
                               "Deutsch",
                               "Englisch",
                               "Mathematik",
                               "LK",
                               "ZK",
                               "Kurse",
                               "Wochenstd.",
                               "1)",
                               "2)",
                               "Letzte Änderung:",
                               "Bemerkungen der Schule",
                               "-keine-",
                               "Sonstige Hinweise zur Gesamtlaufbahn",
                               "Beratungslehrer: Frau Beispiel",
                               "Beraten am: 01.02.2013",
                               "Unterschrift der Schülerin",
                               "Unterschrift eines Erziehungsberechtigten",
                               "Schulorganisatorische Gründe",
                               "Anzahl der anrechenbaren Kurse aus der Qualifikationsphase",
                               "Summe der durchschnittlichen Jahresstunden"})
    EXPECT_TRUE(Contains(text, expected)) << expected << "\n" << text;
  EXPECT_FALSE(Contains(text, "??"));
  // The loading check stored its counts and found open obligations (no second foreign language in Q).
  EXPECT_TRUE(Contains(text, "Es liegen noch Belegungsfehler vor!")) << text;
  // Without --chosen-only the form also lists subjects that have no course, which Latein here does
  // not.
  EXPECT_TRUE(Contains(text, "Latein")) << "all subjects are listed";

  // Printing again into the same PDF overwrites it, so the text read next is that of the
  // chosen-only form.
  ASSERT_EQ(RunCli("print " + ShellQuote(file) + " --pdf " + ShellQuote(pdf) + " --chosen-only", &out, &err), 0) << err;
  const std::string chosen = PdfText(pdf);
  EXPECT_TRUE(Contains(chosen, "Deutsch"));
  EXPECT_FALSE(Contains(chosen, "Latein")) << "a subject without a course is left out";
}

// Exit code 2 marks bad arguments, here a missing --pdf, and the error text names the missing
// option.
TEST(FormPrinting, PrintCommandRefusesBadArguments) {
  TempDir dir;
  const std::string file = MakePlanningFile(dir.path(), "lena.kst", kStudent);
  std::string err;
  // No output buffer is passed, since only the error text is checked.
  EXPECT_EQ(RunCli("print " + ShellQuote(file), nullptr, &err), 2);
  EXPECT_TRUE(Contains(err, "--pdf")) << err;
  // An output that cannot be written is a refusal (1), not bad input.
  EXPECT_EQ(RunCli("print " + ShellQuote(file) + " --pdf " + ShellQuote(dir.file("none/x.pdf")), nullptr, &err), 1);
  // The message quotes the path that failed; its folder "none" does not exist.
  EXPECT_TRUE(Contains(err, "\"" + dir.file("none/x.pdf") + "\" konnte nicht geschrieben werden")) << err;
}

// Two students with 30 subjects each; the first one's 60 hints push its footer onto a second page,
// so the second student must begin on page 3, giving exactly three pages.
TEST(FormPrinting, EveryStudentStartsAPageAndEveryPageHasTheFooter) {
  ensureGuiApplication();
  ChoiceForm form;
  form.bezeichnung1 = "Schule";
  form.heading = "Wahlbogen für das Halbjahr Q1.1 von";
  form.printedAt = "20.02.2013 09:05:07";
  form.parentSignature = false;
  for (const char* name : {"Erste, Anna", "Zweiter, Bernd"}) {
    ChoiceFormStudent s;
    s.nameVorname = name;
    s.bemerkungen = "-keine-";
    s.infotext = "Sonstige Hinweise";
    s.studentSignature = "Unterschrift des Schülers";
    for (int i = 0; i < 30; ++i)
      s.subjects.push_back({"Fach " + std::to_string(i), "", "", {"S", "S", "", "", "", ""}, ""});
    form.students.push_back(s);
  }
  // Enough hints to push the first student's footer onto a second page.
  for (int i = 0; i < 60; ++i) form.students[0].infoMessages.push_back("Hinweis Nummer " + std::to_string(i));

  TempDir dir;
  const std::string pdf = dir.file("form.pdf");
  // An empty result is taken as success; any other text is the reason for failing.
  ASSERT_EQ(WriteChoiceFormPdf(pdf, form), "");
  const int pages = std::stoi(PdfInfo(pdf, "Pages"));
  ASSERT_EQ(pages, 3);
  // Print time and footer text repeat on each page, including the one that only holds the first
  // student's overflow.
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PdfText(pdf, page);
    EXPECT_TRUE(Contains(text, "20.02.2013 09:05:07") && Contains(text, "Schulorganisatorische Gründe"))
        << "page " << page << "\n"
        << text;
  }
  // Page 2 ends the first student: the last hint and the signature are there, the next student is
  // not.
  const std::string second = PdfText(pdf, 2), third = PdfText(pdf, 3);
  EXPECT_TRUE(Contains(second, "Hinweis Nummer 59")) << second;
  EXPECT_TRUE(Contains(second, "Unterschrift des Schülers"));
  EXPECT_FALSE(Contains(second, "Zweiter, Bernd"));
  EXPECT_TRUE(Contains(third, "Zweiter, Bernd") && Contains(third, "Fach 29")) << third;
  // With parentSignature false the guardian's signature line appears on none of the pages.
  EXPECT_FALSE(Contains(PdfText(pdf), "Erziehungsberechtigten"));
}

// PrintWindowImage prints landscape on a writer set to portrait and sets the writer back to
// portrait afterwards; the page written to the file still measures A4 landscape.
TEST(FormPrinting, WindowImageIsPrintedLandscapeAndTheOrientationRestored) {
  ensureGuiApplication();
  TempDir dir;
  const std::string pdf = dir.file("window.pdf");
  QPdfWriter writer(QString::fromStdString(pdf));
  writer.setPageOrientation(QPageLayout::Portrait);
  // An image wider than tall, 1000 by 600 pixels, in solid blue.
  QImage image(1000, 600, QImage::Format_RGB32);
  image.fill(Qt::blue);
  ASSERT_TRUE(PrintWindowImage(image, writer));
  EXPECT_EQ(writer.pageLayout().orientation(), QPageLayout::Portrait);
  const auto [width, height] = pageSize(pdf);
  EXPECT_NEAR(width, 841.9, 1) << "A4 landscape";
  EXPECT_NEAR(height, 595.3, 1) << "A4 landscape";
}

namespace {

// The text of a page with every blank and line break taken out, so that a wrapped line still
// reads as one.
std::string squeezed(const std::string& text) {
  // Each byte goes through unsigned char because std::isspace on the negative chars of UTF-8
  // bytes, such as those of "ä", is undefined.
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c))) out += c;
  return out;
}

// A student with every footer part filled in (hints, error note, counsellor, date, signature) and
// the given number of subjects, each with five S cells and one M.
ChoiceFormStudent longStudent(const std::string& name, int subjects) {
  ChoiceFormStudent s;
  s.klasse = "Q1b";
  s.nameVorname = name;
  s.infotext = "Sonstige Hinweise";
  s.infoMessages = {"Erster Hinweis zur Laufbahn", "Zweiter Hinweis zur Laufbahn"};
  s.belegFehlerMsg = "Es liegen noch Belegungsfehler vor!";
  s.beratungslehrer = "Frau Beispiel";
  s.datumBeratung = "01.02.2013";
  s.studentSignature = "Unterschrift des Schülers";
  for (int i = 0; i < subjects; ++i)
    s.subjects.push_back({"Fach " + std::to_string(i), "", "", {"S", "S", "S", "S", "S", "M"}, ""});
  return s;
}

// Wraps one student in a form with a fixed school name, heading, counselling text and print time.
ChoiceForm formOf(const ChoiceFormStudent& s) {
  ChoiceForm form;
  form.bezeichnung1 = "Schule";
  form.heading = "Wahlbogen für das Halbjahr Q1.1 von";
  form.counsellingText = "Hiermit wähle ich verbindlich die folgenden Fächer:";
  form.printedAt = "20.02.2013 09:05:07";
  form.students.push_back(s);
  return form;
}

// As long a name as the file holds (Name up to 50, Vorname up to 30 characters): 80 characters.
const char* const kLongName = "Hohenstein-Wittgenstein-Sayn-Berleburg-Hatzfeldt, Maximilian Alexander Friedrich";

}  // namespace

// A form that runs onto further pages: each page names the student and the class, subject lines
// that run over repeat the column heads, and the signatures keep the counsellor's line with them.
TEST(FormPrinting, EveryPageOfAStudentCarriesNameClassAndHeads) {
  // Each of the two students must give exactly two pages: "many" has 36 subjects and a remark of
  // 24 long sentences, so its subject table fits page 1 and only remarks and footer go on;
  // "overflowing" has 75 subjects, so the table itself continues on page 2.
  ensureGuiApplication();
  ChoiceFormStudent many = longStudent(kLongName, 36);
  for (int i = 0; i < 24; ++i)
    many.bemerkungen += "Die Schule bittet um Rücksprache zur Wahl der Fächer im nächsten Halbjahr. ";
  ChoiceFormStudent overflowing = longStudent("Kurz, Karl", 75);
  overflowing.bemerkungen = "-keine-";

  // The cases hold references; both students live until the end of the test.
  const struct {
    const ChoiceFormStudent& student;
    bool linesRunOver;
  } cases[] = {{many, false}, {overflowing, true}};
  for (const auto& c : cases) {
    const ChoiceFormStudent& s = c.student;
    // Adds the student's name to every failure inside this case.
    SCOPED_TRACE(s.nameVorname);
    TempDir dir;
    const std::string pdf = dir.file("form.pdf");
    ASSERT_EQ(WriteChoiceFormPdf(pdf, formOf(s)), "");
    ASSERT_EQ(PdfInfo(pdf, "Pages"), "2");
    for (int page = 1; page <= 2; ++page) {
      // Both the page and the expected texts are squeezed, so the 80-character name still matches
      // when it is wrapped.
      const std::string text = squeezed(PdfText(pdf, page));
      EXPECT_TRUE(Contains(text, squeezed(s.nameVorname)) && Contains(text, "Q1b") &&
                  Contains(text, squeezed("Wahlbogen für das Halbjahr Q1.1 von")))
          << "page " << page << "\n"
          << text;
    }
    const std::string second = PdfText(pdf, 2);
    EXPECT_TRUE(Contains(second, "Unterschrift des Schülers") && Contains(second, "Beraten am: 01.02.2013") &&
                Contains(second, "Es liegen noch Belegungsfehler vor!") &&
                Contains(second, "Schulorganisatorische Gründe"))
        << second;
    // No signature is on page 1: all signature lines stay together with the counsellor's line on
    // page 2.
    EXPECT_FALSE(Contains(PdfText(pdf, 1), "Unterschrift"));
    // Subject lines that run over stand under their heads again.
    EXPECT_EQ(Contains(second, "Jahrg.") && Contains(second, "Reihenf.") && Contains(second, "Q2.2"), c.linesRunOver)
        << second;
    // Fach 74 is the last of 75 subjects; for "many" neither this nor the heads check holds, since
    // its subjects end at Fach 35 and no subject line runs over onto page 2.
    EXPECT_EQ(Contains(second, "Fach 74"), c.linesRunOver);
  }
}
