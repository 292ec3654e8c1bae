/*
 * Turns each subject row into the checker's input and runs one check. The row-walk overload reads
 * every row into a CheckRow and passes pointers to the vector overload. That overload calls the
 * checker in a fixed order: NeuePruefung, SetPruefOrdnung, SetPruefHalbjahr, one AddFach per row,
 * SetSchuelerDaten, SetKonfession for two school forms only, and Pruefen last. LanguageFacts
 * collects the language lists from the rows in the same loop as AddFach, so they are complete
 * before SetSchuelerDaten needs them.
 */
#include "control/CheckFeed.h"

#include "check/FachListe.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

// The language lists and facts the checker derives from all rows together.
struct LanguageFacts {
  // sekI takes the first character of each language row's statistics code, sekI57 and sekI89 take
  // the FachKrz of languages begun in grades 5–7 or 8–9, and latein the begin grade of the first
  // matching L row.
  std::string sekI, sekI57, sekI89, latein;
  bool nativeLanguageRow = false;  // a row with the language sequence "N" or "P"

  void add(const CheckRow& row) {
    const std::string& s = row.input.StatistikKrz;
    const std::string& k = row.input.FachKrz;
    const std::string& b = row.input.FS_BeginnJg;
    // This is tested before the IstFS test, so a row that is not a language can set the flag too.
    if (row.sprachenfolge == "N" || row.sprachenfolge == "P") nativeLanguageRow = true;
    if (row.istFS != "J") return;
    auto addLanguage = [&](char digit) {
      LAdd(sekI, s.substr(0, 1));
      if (digit >= '5' && digit <= '7') LAdd(sekI57, k);
      if (digit == '8' || digit == '9') LAdd(sekI89, k);
    };
    // A statistics code like "X7" gives grade 7 from its second character, but only when the row
    // has an EF.1 course type or a language sequence. Otherwise the first character of FS_BeginnJg
    // is used.
    if (s.size() == 2 && s[1] >= '5' && s[1] <= '9') {
      if (row.hasE1 || !row.sprachenfolge.empty()) addLanguage(s[1]);
    } else if (!b.empty() && b[0] >= '5' && b[0] <= '9') {
      addLanguage(b[0]);
    }
    // Only the first matching row sets latein; a one-digit grade "6" is stored as "06".
    if (latein.empty() && !s.empty() && s[0] == 'L' && vocab::IsLowerSecondaryBeginGrade(b))
      latein = b.size() == 1 ? "0" + b : b;
  }
};

// Each text column is trimmed, and each number is read as an integer and cast to int.
// Kursart[0..5] come from the six half-year columns.
SubjectInput subjectInput(const RowView& row, const std::string& s, const std::string& k, const std::string& b) {
  SubjectInput f;
  f.Fach_ID = static_cast<int>(row.asInt("Fach_ID"));
  f.StatistikKrz = s;
  f.FachKrz = k;
  f.Bezeichnung = Trim(row.asString("FachBez"));
  f.Fachgruppe = Trim(row.asString("Fachgruppe"));
  f.Unterrichtssprache = Trim(row.asString("USprache"));
  f.IstSprache = Trim(row.asString("IstFS"));
  f.Sprachenfolge = Trim(row.asString("Sprachenfolge"));
  f.Leitfach = Trim(row.asString("LeitfachKrz"));
  f.Leitfach2 = Trim(row.asString("Leitfach2Krz"));
  f.FS_BeginnJg = b;
  for (int n = 1; n <= 6; ++n) f.Kursart[n - 1] = Trim(row.asString(vocab::HalfYearColumn("Kursart_", n)));
  f.E1_WStd = static_cast<int>(row.asInt("E1_WStd"));
  f.E2_WStd = static_cast<int>(row.asInt("E2_WStd"));
  f.Q_WStd = static_cast<int>(row.asInt("Q_WStd"));
  f.AbiturFach = static_cast<int>(row.asInt("AbiturFach"));
  return f;
}

}  // namespace

CheckRow ReadCheckRow(const RowView& row) {
  CheckRow out;
  out.input = subjectInput(row, Trim(row.asString("StatistikKrz")), Trim(row.asString("FachKrz")),
                           Trim(row.asString("FS_BeginnJg")));
  // These two are kept untrimmed, so the exact comparisons in LanguageFacts::add see the stored
  // text.
  out.sprachenfolge = row.asString("Sprachenfolge");
  out.istFS = row.asString("IstFS");
  out.hasE1 = !row.asString("Kursart_E1").empty();
  return out;
}

void RunChecker(TAbiturBelegPruefer& p, const std::string& schulform, int range, const StudentFacts& student,
                const RowWalk& rows) {
  std::vector<CheckRow> read;
  rows([&](const RowView& row) { read.push_back(ReadCheckRow(row)); });
  std::vector<const CheckRow*> all;
  // The pointers point into read, which is not resized after this loop and lives until the call
  // returns.
  for (const CheckRow& row : read) all.push_back(&row);
  RunChecker(p, schulform, range, student, all);
}

void RunChecker(TAbiturBelegPruefer& p, const std::string& schulform, int range, const StudentFacts& student,
                const std::vector<const CheckRow*>& rows) {
  // The first character of BLL_Art, or "K" when it is empty.
  p.NeuePruefung(student.bllArt.empty() ? "K" : student.bllArt.substr(0, 1));
  p.SetPruefOrdnung(student.pruefOrdnung);
  p.SetPruefHalbjahr(range);
  LanguageFacts languages;
  for (const CheckRow* row : rows) {
    languages.add(*row);
    p.AddFach(row->input);
  }
  const bool wb = schulform == vocab::kWeiterbildung;
  // SPP "J" sets it, and so does a Weiterbildung student with any row whose language sequence is
  // "N" or "P".
  const bool feststellung = student.spp == "J" || (wb && languages.nativeLanguageRow);
  p.SetSchuelerDaten(static_cast<int>(student.id), student.fs2SekIManuell == "J", languages.latein,
                     student.sportattest == "J", feststellung, student.bilingual, languages.sekI89, languages.sekI57,
                     languages.sekI);
  if (schulform == vocab::kGymnasium || schulform == vocab::kGesamtschule) p.SetKonfession(student.konfession);
  p.Pruefen();
}

}  // namespace kesta
