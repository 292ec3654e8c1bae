#include "control/CheckRunner.h"

#include "check/FachListe.h"
#include "control/CountDisplay.h"
#include "storage/SqlText.h"
#include "storage/Vocabulary.h"

namespace kesta {

namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

long long countRows(Connection& c, const char* sql, long long id) {
  Dataset q(c);
  q.setSql(sql);
  q.setParam(":SID", Value(id));
  q.setParam(":ID", Value(id));
  q.open();
  return q.asInt("Anzahl");
}

}  // namespace

CheckRunner::CheckRunner(TDM& dm, TKestaMessenger& katalog)
    : dm_(dm), katalog_(katalog), rows_(dm.conABP), messages_(dm.conABP) {
  rows_.setSql(TDM::StudentRowsSql());
  messages_.setSql("select Fehlertext, Fehlergruppe from ABP_SchuelerFehlermeldungen where Schueler_ID=:ID "
                   "and Fehlergruppe in ('B','S','I') order by Sortierung, rowid");
}

void CheckRunner::SetScopeChoices(const std::string& schulform) {
  if (schulform == vocab::kWeiterbildung)
    scopeChoices_ = {{"nur EF.1", "E1"}, {"nur EF.2 (wenn mögl.)", "E2"}, {"Gesamtlaufbahn (wenn mögl.)", "G"}};
  else
    scopeChoices_ = {{"nur EF.1", "E1"}, {"Gesamtlaufbahn (wenn mögl.)", "G"}};
  SetScope(scope_);
}

void CheckRunner::SetScope(const std::string& value) {
  scope_.clear();
  for (const auto& item : scopeChoices_)
    if (item.second == value) scope_ = value;
}

void CheckRunner::FileOpened() {
  if (pruefer_) pruefer_->LadeSprachAngebot();
}


void CheckRunner::RunCheck(long long studentId) {
  const std::string schulform = dm_.Schulform();
  const bool wb = schulform == vocab::kWeiterbildung;
  const bool hasE2 =
      countRows(dm_.conABP, "select count(*) as Anzahl from ABP_SchuelerFaecher where Schueler_ID=:SID and Kursart_E2 is not null",
                studentId) > 0;
  const bool hasQ1 =
      wb && countRows(dm_.conABP,
                      "select count(*) as Anzahl from ABP_SchuelerFaecher where Schueler_ID=:SID and Kursart_Q1 is not null",
                      studentId) > 0;
  if (!pruefer_) pruefer_ = std::make_unique<TAbiturBelegPruefer>(&dm_.conABP, schulform, katalog_);
  if (dm_.qrySchuelerFaecher.state() == Dataset::State::Edit || dm_.qrySchuelerFaecher.state() == Dataset::State::Insert)
    dm_.qrySchuelerFaecher.post();
  const int range = ChooseRange(wb, scope_, hasE2, hasQ1);
  CheckWithRange(studentId, range);
  view_.detail.clear();
  if (!view_.obligations.empty()) view_.detail = view_.obligations.front() + " ";
  else if (!view_.writtenObligations.empty()) view_.detail = view_.writtenObligations.front() + " ";
}

void CheckRunner::CheckWithRange(long long studentId, int range) {
  const std::string schulform = dm_.Schulform();
  const bool wb = schulform == vocab::kWeiterbildung;
  if (!pruefer_) pruefer_ = std::make_unique<TAbiturBelegPruefer>(&dm_.conABP, schulform, katalog_);
  TAbiturBelegPruefer& p = *pruefer_;

  view_.range = range;
  if (range == 6) {
    view_.scope = "G";
    view_.heading = "Ergebnisse der Prüfung für die Gesamtlaufbahn";
  } else {
    view_.scope = "E";
    view_.heading = wb ? "Ergebnisse der Prüfung für die Einführungsphase, " + std::to_string(range) + ". Sem."
                       : "Ergebnisse der Prüfung für EF.1";
  }

  dm_.LocateStudent(studentId);
  std::string bll = dm_.Student("BLL_Art");
  p.NeuePruefung(bll.empty() ? "K" : bll.substr(0, 1), 0);
  p.SetPruefOrdnung(dm_.Student("PruefOrdnung"));
  p.SetPruefHalbjahr(range);

  Dataset& rows = rows_;
  rows.setParam(":ID", Value(studentId));
  rows.requery();
  std::string sekI, sekI57, sekI89, latein;
  for (rows.first(); !rows.eof(); rows.next()) {
    const std::string s = trim(rows.asString("StatistikKrz"));
    const std::string k = trim(rows.asString("FachKrz"));
    const std::string b = trim(rows.asString("FS_BeginnJg"));
    const bool isLanguage = rows.asString("IstFS") == "J";
    if (isLanguage) {
      auto addLanguage = [&](char digit) {
        LAdd(sekI, s.substr(0, 1));
        if (digit >= '5' && digit <= '7') LAdd(sekI57, k);
        if (digit == '8' || digit == '9') LAdd(sekI89, k);
      };
      if (s.size() == 2 && s[1] >= '5' && s[1] <= '9') {
        if (!rows.asString("Kursart_E1").empty() || !rows.asString("Sprachenfolge").empty()) addLanguage(s[1]);
      } else if (!b.empty() && b[0] >= '5' && b[0] <= '9') {
        addLanguage(b[0]);
      }
      if (latein.empty() && !s.empty() && s[0] == 'L' && vocab::IsLowerSecondaryBeginGrade(b))
        latein = b.size() == 1 ? "0" + b : b;
    }
    SubjectInput f;
    f.Fach_ID = static_cast<int>(rows.asInt("Fach_ID"));
    f.StatistikKrz = s;
    f.FachKrz = k;
    f.Bezeichnung = trim(rows.asString("FachBez"));
    f.Fachgruppe = trim(rows.asString("Fachgruppe"));
    f.Unterrichtssprache = trim(rows.asString("USprache"));
    f.IstSprache = trim(rows.asString("IstFS"));
    f.Sprachenfolge = trim(rows.asString("Sprachenfolge"));
    f.Leitfach = trim(rows.asString("LeitfachKrz"));
    f.Leitfach2 = trim(rows.asString("Leitfach2Krz"));
    f.FS_BeginnJg = b;
    for (int n = 1; n <= 6; ++n) f.Kursart[n - 1] = trim(rows.asString(vocab::HalfYearColumn("Kursart_", n)));
    f.E1_WStd = static_cast<int>(rows.asInt("E1_WStd"));
    f.E2_WStd = static_cast<int>(rows.asInt("E2_WStd"));
    f.Q_WStd = static_cast<int>(rows.asInt("Q_WStd"));
    f.AbiturFach = static_cast<int>(rows.asInt("AbiturFach"));
    p.AddFach(f);
  }

  bool feststellung = dm_.Student("SPP") == "J";
  if (wb && !feststellung)
    feststellung = countRows(dm_.conABP,
                             "select count(ID) as Anzahl from ABP_SchuelerFaecher where Schueler_ID=:ID and Sprachenfolge in ('N','P')",
                             studentId) > 0;
  p.SetSchuelerDaten(static_cast<int>(studentId), dm_.Student("FS2_SekI_manuell") == "J", latein,
                     dm_.Student("Sportattest") == "J", feststellung, dm_.Student("Bilingual"), sekI89, sekI57, sekI);
  if (schulform == vocab::kGymnasium || schulform == vocab::kGesamtschule) p.SetKonfession(dm_.Student("Konfession"));
  p.Pruefen();
  ReadMessages(studentId);

  const CheckResult& result = p.Ergebnis();
  for (int n = 1; n <= 6; ++n) {
    view_.courseCounts[n - 1] = result.KursAnzahl[n];
    view_.hourSums[n - 1] = result.StundenSumme[n];
  }
  view_.creditable = result.AnrechenbareKurse;
  view_.annualHours = result.StundenSumme[7];
  view_.errors = result.FehlerAnzahl;
  if (wb) showCountsWB(studentId, view_.scope);
  else showCountsGOSt(studentId, view_.scope);
}

void CheckRunner::ReadMessages(long long studentId) {
  view_.obligations.clear();
  view_.writtenObligations.clear();
  view_.information.clear();
  Dataset& q = messages_;
  q.setParam(":ID", Value(studentId));
  q.requery();
  for (q.first(); !q.eof(); q.next()) {
    const std::string g = q.asString("Fehlergruppe");
    auto& list = g == "B" ? view_.obligations : g == "S" ? view_.writtenObligations : view_.information;
    list.push_back(q.asString("Fehlertext"));
  }
}

std::vector<MessageRow> CheckRunner::AllMessages(long long studentId) {
  std::vector<MessageRow> rows;
  Dataset q(dm_.conABP);
  q.setSql("select Fehlercode, Fehlertext, Fehlergruppe, Sortierung from ABP_SchuelerFehlermeldungen where Schueler_ID=:ID "
           "order by case Fehlergruppe when 'B' then 0 when 'S' then 1 when 'I' then 2 else 3 end, Sortierung, rowid");
  q.setParam(":ID", Value(studentId));
  q.open();
  for (q.first(); !q.eof(); q.next()) {
    MessageRow r;
    r.code = q.asString("Fehlercode");
    r.text = q.asString("Fehlertext");
    r.hasGroup = !q.isNull("Fehlergruppe");
    r.group = q.asString("Fehlergruppe");
    r.hasSort = !q.isNull("Sortierung");
    r.sort = q.asInt("Sortierung");
    rows.push_back(r);
  }
  return rows;
}

void CheckRunner::showCountsGOSt(long long studentId, const std::string& scope) {
  const bool g8 = vocab::DeriveGliederung(dm_.Schulform(), dm_.Student("PruefOrdnung")) == "G8";
  for (int n = 1; n <= 6; ++n) {
    view_.hours[n - 1].colour = HoursColourGOSt(g8, n, view_.hourSums[n - 1]);
    view_.courses[n - 1].colour = CountColourGOSt(g8, n, view_.courseCounts[n - 1]);
  }
  storeCounts(studentId, scope);
  storeTotals(studentId);
  view_.totalCourses.colour = TotalCoursesColourGOSt(g8, view_.creditable);
  view_.totalHours.colour = TotalHoursColourGOSt(g8, view_.annualHours);

  const auto& hs = view_.hourSums;
  const double e = ShownAverageE((hs[0] + hs[1]) / 2);
  const double q = ShownAverageQ((hs[2] + hs[3] + hs[4] + hs[5]) / 4);
  view_.averageE = {"E-Phase: " + AverageText(e, decimalSeparator), AverageColourGOSt(g8, e)};
  view_.averageQ = {"Q-Phase: " + AverageText(q, decimalSeparator), AverageColourGOSt(g8, q)};
}

void CheckRunner::showCountsWB(long long studentId, const std::string& scope) {
  const CollegeThresholds t = ThresholdsFor(dm_.Student("PruefOrdnung"));
  for (int n = 1; n <= 6; ++n) {
    view_.hours[n - 1].colour = HoursColourWB(t, view_.hourSums[n - 1]);
    view_.courses[n - 1].colour = CountColourWB(t, n, view_.courseCounts[n - 1]);
  }
  storeCounts(studentId, scope);
  storeTotals(studentId);
  // An unknown regulation leaves the total boxes as they were.
  if (t.known) {
    view_.totalCourses.colour = TotalCoursesColourWB(t, view_.creditable);
    view_.totalHours.colour = BoxColour::Neutral;
  }
}

void CheckRunner::storeCounts(long long studentId, const std::string& scope) {
  std::string pieces;
  for (int n = 1; n <= 6; ++n) {
    const double h = view_.hourSums[n - 1];
    view_.hours[n - 1].text = HoursText(h);
    view_.courses[n - 1].text = std::to_string(view_.courseCounts[n - 1]);
    const std::string hy = vocab::OfferedColumn(n);
    if (!pieces.empty()) pieces += ",";
    // The box texts are whole numbers; they are written as numbers, never as spliced text.
    pieces += SqlFormat("%s=%d,%s=%d", SqlIdent("AnzK_" + hy), Value(view_.courses[n - 1].text).asInt(),
                        SqlIdent("AnzS_" + hy), Value(view_.hours[n - 1].text).asInt());
  }
  dm_.conABP.execute(
      SqlFormat("update ABP_Schueler set %s, PruefPhase=%s where ID=%d", SqlPiece::trusted(pieces), QuotedStr(scope), studentId));
}

void CheckRunner::storeTotals(long long studentId) {
  view_.totalHours.text = TotalHoursText(view_.annualHours, decimalSeparator);
  view_.totalCourses.text = std::to_string(view_.creditable);
  dm_.conABP.execute(SqlFormat("update ABP_Schueler set AnzK_Summe=%s, AnzS_Summe=%s where ID=%d",
                               QuotedStr(view_.totalCourses.text), QuotedStr(view_.totalHours.text), studentId));
}

}  // namespace kesta
