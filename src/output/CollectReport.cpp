#include "output/CollectReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "storage/FailureText.h"
#include "storage/Platform.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"

namespace kesta {

using json = nlohmann::json;

namespace {

json formToJson(const ChoiceForm& f) {
  json students = json::array();
  for (const ChoiceFormStudent& s : f.students) {
    json subjects = json::array();
    for (const ChoiceFormSubject& l : s.subjects)
      subjects.push_back({l.bezeichnung, l.fsBeginnJg, l.sprachenfolge, l.kursart, l.abiturFach});
    students.push_back({{"id", s.id},
                        {"pruefOrdnung", s.pruefOrdnung},
                        {"klasse", s.klasse},
                        {"nameVorname", s.nameVorname},
                        {"zeitstempel", s.zeitstempel},
                        {"anzK", s.anzK},
                        {"anzS", s.anzS},
                        {"anzKSumme", s.anzKSumme},
                        {"anzSSumme", s.anzSSumme},
                        {"bemerkungen", s.bemerkungen},
                        {"infotext", s.infotext},
                        {"infoMessages", s.infoMessages},
                        {"belegFehlerMsg", s.belegFehlerMsg},
                        {"beratungslehrer", s.beratungslehrer},
                        {"datumBeratung", s.datumBeratung},
                        {"studentSignature", s.studentSignature},
                        {"subjects", subjects}});
  }
  return {{"bezeichnung", {f.bezeichnung1, f.bezeichnung2, f.bezeichnung3}},
          {"heading", f.heading},
          {"counsellingText", f.counsellingText},
          {"parentSignature", f.parentSignature},
          {"printedAt", f.printedAt},
          {"students", students}};
}

ChoiceForm formFromJson(const json& j) {
  ChoiceForm f;
  f.bezeichnung1 = j.at("bezeichnung").at(0);
  f.bezeichnung2 = j.at("bezeichnung").at(1);
  f.bezeichnung3 = j.at("bezeichnung").at(2);
  f.heading = j.at("heading");
  f.counsellingText = j.at("counsellingText");
  f.parentSignature = j.at("parentSignature");
  f.printedAt = j.at("printedAt");
  for (const json& js : j.at("students")) {
    ChoiceFormStudent s;
    s.id = js.at("id");
    s.pruefOrdnung = js.at("pruefOrdnung");
    s.klasse = js.at("klasse");
    s.nameVorname = js.at("nameVorname");
    s.zeitstempel = js.at("zeitstempel");
    s.anzK = js.at("anzK");
    s.anzS = js.at("anzS");
    s.anzKSumme = js.at("anzKSumme");
    s.anzSSumme = js.at("anzSSumme");
    s.bemerkungen = js.at("bemerkungen");
    s.infotext = js.at("infotext");
    s.infoMessages = js.at("infoMessages").get<std::vector<std::string>>();
    s.belegFehlerMsg = js.at("belegFehlerMsg");
    s.beratungslehrer = js.at("beratungslehrer");
    s.datumBeratung = js.at("datumBeratung");
    s.studentSignature = js.at("studentSignature");
    for (const json& l : js.at("subjects")) s.subjects.push_back({l.at(0), l.at(1), l.at(2), l.at(3), l.at(4)});
    f.students.push_back(std::move(s));
  }
  return f;
}

// The four course types the timetable is built from, in the order of the demand columns.
const char* const kDemandTypes[4] = {"LK", "S", "M", "ZK"};

std::string csvField(const std::string& text) {
  const std::string t = FormulaSafe(text);
  if (t.find_first_of(";\"\r\n") == std::string::npos && (t.empty() || (t.front() != ' ' && t.back() != ' '))) return t;
  std::string quoted = "\"";
  for (char c : t) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::string FormulaSafe(const std::string& text) {
  static const char* const kFormulaStarts[] = {"=", "+", "-", "@", "\t", "\r",
                                               // full-width = + - @, which spreadsheets in East Asian settings take too
                                               "\xEF\xBC\x9D", "\xEF\xBC\x8B", "\xEF\xBC\x8D", "\xEF\xBC\xA0"};
  // A plain number ("-3", "+1,5") stays a number.
  const size_t digits = text.find_first_not_of("0123456789,.", 1);
  if (text.size() > 1 && (text[0] == '-' || text[0] == '+') && digits == std::string::npos &&
      std::isdigit(static_cast<unsigned char>(text[1])))
    return text;
  for (const char* start : kFormulaStarts)
    if (StartsWith(text, start)) return "'" + text;
  return text;
}

std::array<std::string, 2> ReturnedFile::AdvancedCourses() const {
  std::vector<const ReturnedSubject*> lk;
  for (const ReturnedSubject& s : subjects)
    if (std::find(s.kursart.begin() + 2, s.kursart.end(), "LK") != s.kursart.end()) lk.push_back(&s);
  // Abitur subjects 1 and 2 first, the rest in the order of the offer.
  std::stable_sort(lk.begin(), lk.end(), [](const ReturnedSubject* a, const ReturnedSubject* b) {
    auto rank = [](const ReturnedSubject* s) { return s->abiturFach == 1 || s->abiturFach == 2 ? s->abiturFach : 3; };
    return rank(a) < rank(b);
  });
  std::array<std::string, 2> out;
  for (size_t i = 0; i < 2 && i < lk.size(); ++i) out[i] = lk[i]->fachKrz;
  return out;
}

std::string ReturnedFile::AbiturSubject(int number) const {
  for (const ReturnedSubject& s : subjects)
    if (s.abiturFach == number) return s.fachKrz;
  return {};
}

json ToJson(const ReturnedFile& f) {
  json subjects = json::array();
  for (const ReturnedSubject& s : f.subjects)
    subjects.push_back(
        {{"fach", s.fachKrz}, {"bezeichnung", s.bezeichnung}, {"kursart", s.kursart}, {"abiturFach", s.abiturFach}});
  json j{{"file", f.file},
         {"problem", f.problem},
         {"name", f.name},
         {"vorname", f.vorname},
         {"klasse", f.klasse},
         {"errors", f.errors},
         {"information", f.information},
         {"courses", f.courses},
         {"hours", f.hours},
         {"creditable", f.creditable},
         {"lastChange", f.lastChange},
         {"subjects", subjects}};
  const auto lk = f.AdvancedCourses();
  j["advancedCourses"] = lk;
  j["abitur3"] = f.AbiturSubject(3);
  j["abitur4"] = f.AbiturSubject(4);
  if (f.form) j["form"] = formToJson(*f.form);
  return j;
}

ReturnedFile ReturnedFileFromJson(const json& j) {
  ReturnedFile f;
  f.file = j.at("file");
  f.problem = j.at("problem");
  f.name = j.at("name");
  f.vorname = j.at("vorname");
  f.klasse = j.at("klasse");
  f.errors = j.at("errors");
  f.information = j.at("information");
  f.courses = j.at("courses");
  f.hours = j.at("hours");
  f.creditable = j.at("creditable");
  f.lastChange = j.at("lastChange");
  for (const json& s : j.at("subjects"))
    f.subjects.push_back({s.at("fach"), s.at("bezeichnung"), s.at("kursart"), s.at("abiturFach")});
  if (j.contains("form")) f.form = formFromJson(j.at("form"));
  return f;
}

TextGrid OverviewGrid(const std::vector<ReturnedFile>& files) {
  std::vector<std::string> title{"Datei", "Name", "Vorname", "Klasse", "Status", "Fehler", "Hinweise"};
  for (const auto& hy : vocab::kHalfYears) title.push_back(std::string("Kurse ") + hy.display);
  for (const auto& hy : vocab::kHalfYears) title.push_back(std::string("Wochenstd. ") + hy.display);
  for (const char* t : {"Anrechenbare Kurse", "LK 1", "LK 2", "3. Abiturfach", "4. Abiturfach", "Letzte Änderung"})
    title.push_back(t);
  TextGrid grid{title};
  for (const ReturnedFile& f : files) {
    if (!f.Read()) {
      grid.push_back({f.file, "", "", "", "nicht lesbar: " + f.problem});
      grid.back().resize(title.size());
      continue;
    }
    std::vector<std::string> row{
        f.file, f.name, f.vorname, f.klasse, "gelesen", std::to_string(f.errors), std::to_string(f.information)};
    row.insert(row.end(), f.courses.begin(), f.courses.end());
    row.insert(row.end(), f.hours.begin(), f.hours.end());
    const auto lk = f.AdvancedCourses();
    for (const std::string& cell :
         {std::to_string(f.creditable), lk[0], lk[1], f.AbiturSubject(3), f.AbiturSubject(4), f.lastChange})
      row.push_back(cell);
    grid.push_back(std::move(row));
  }
  return grid;
}

TextGrid DemandGrid(const std::vector<ReturnedFile>& files) {
  struct Demand {
    std::string bezeichnung;
    std::array<std::array<int, 4>, 6> counts{};
  };
  std::vector<std::string> order;
  std::map<std::string, Demand> bySubject;
  for (const ReturnedFile& f : files) {
    for (const ReturnedSubject& s : f.subjects) {
      auto [it, fresh] = bySubject.emplace(s.fachKrz, Demand{s.bezeichnung, {}});
      if (fresh) order.push_back(s.fachKrz);
      for (int n = 0; n < 6; ++n)
        for (int t = 0; t < 4; ++t)
          if (s.kursart[n] == kDemandTypes[t]) ++it->second.counts[n][t];
    }
  }
  TextGrid grid{{"Fach", "Bezeichnung", "Halbjahr", "LK", "schriftlich", "mündlich", "ZK", "Summe"}};
  for (const std::string& fach : order) {
    const Demand& d = bySubject[fach];
    for (int n = 0; n < 6; ++n) {
      const auto& c = d.counts[n];
      const int sum = c[0] + c[1] + c[2] + c[3];
      if (sum == 0) continue;
      grid.push_back({fach, d.bezeichnung, vocab::kHalfYears[n].display, std::to_string(c[0]), std::to_string(c[1]),
                      std::to_string(c[2]), std::to_string(c[3]), std::to_string(sum)});
    }
  }
  return grid;
}

void WriteCsvFile(const std::string& path, const TextGrid& grid) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const auto& row : grid) {
    for (size_t c = 0; c < row.size(); ++c) bytes += (c ? ";" : "") + csvField(ValidUtf8(row[c]));
    bytes += "\r\n";
  }
  const bool existed = platform::FileExists(path);
  try {
    platform::WriteFileAtomically(path, bytes);
  } catch (const std::exception& e) {
    throw std::runtime_error(OutputFailureText(e, path, existed));
  }
}

void WriteXlsFile(const std::string& path, const TextGrid& grid) {
  XlsWorkbook book;
  FillWorkbook(book, grid, "0.0", false, ',');
  book.Save(path);
}

}  // namespace kesta
