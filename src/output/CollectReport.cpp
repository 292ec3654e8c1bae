/*
 * Carries returned planning files between processes as JSON and turns them into the counsellor's
 * tables and files. ToJson and ReturnedFileFromJson mirror each other for the fields they share:
 * counts and hours go out as numbers through NumberOrText and come back as box texts through
 * TextOf. The derived columns (advanced courses, Abitur subjects 3 and 4) are written out but not
 * read back, since they follow from the subjects. OverviewGrid and AdminGrid build TextGrids that
 * WriteCsvFile or WriteXlsFile then write, and only the CSV path guards fields with FormulaSafe
 * and csvField.
 */
#include "output/CollectReport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "output/ChoiceFormJson.h"
#include "storage/FailureText.h"
#include "storage/Platform.h"
#include "storage/Text.h"
#include "storage/TextEncoding.h"
#include "storage/Vocabulary.h"

namespace kesta {

using json = nlohmann::json;

namespace {

// Guards against formulas first, then quotes the field when it holds a separator, a quote or a
// line break, or starts or ends with a space; inner quotes are doubled, so a"b becomes "a""b".
std::string csvField(const std::string& text) {
  const std::string t = FormulaSafe(text);
  if (t.find_first_of(";\"\r\n") == std::string::npos && (t.empty() || (t.front() != ' ' && t.back() != ' '))) return t;
  std::string quoted = "\"";
  for (char c : t) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// A count or hours box as a JSON number; text that is no number stays text.
json NumberOrText(const std::string& text) {
  // The decimal comma becomes a point for strtod: "12" gives the integer 12, "1,5" gives 1.5, and
  // "12,0" stays a double because it has a point. Text with other characters, or text strtod does
  // not consume fully such as "-" or "1.2.3", comes back unchanged.
  const std::string c = ReplaceAll(text, ",", ".");
  if (c.empty() || c.find_first_not_of("0123456789.-") != std::string::npos) return text;
  char* end = nullptr;
  const double v = std::strtod(c.c_str(), &end);
  if (end != c.c_str() + c.size()) return text;
  if (v == static_cast<double>(static_cast<long long>(v)) && c.find('.') == std::string::npos)
    return static_cast<long long>(v);
  return v;
}

// The box text of a JSON number or text, with the decimal comma the footer shows.
std::string TextOf(const json& j) {
  if (j.is_string()) return j.get<std::string>();
  if (j.is_number_integer()) return std::to_string(j.get<long long>());
  // A double is dumped with a point, which turns back into a comma, so 1.5 gives "1,5" and 12.0
  // gives "12,0", the texts NumberOrText took in.
  std::string t = j.dump();
  return ReplaceAll(t, ".", ",");
}

}  // namespace

std::string FormulaSafe(const std::string& text) {
  static const char* const kFormulaStarts[] = {"=", "+", "-", "@", "\t", "\r",
                                               // full-width = + - @, which spreadsheets in East Asian settings take too
                                               "\xEF\xBC\x9D", "\xEF\xBC\x8B", "\xEF\xBC\x8D", "\xEF\xBC\xA0"};
  // A plain number ("-3", "+1,5") stays a number.
  const size_t digits = text.find_first_not_of("0123456789,.", 1);
  // A number here is a sign, then a digit, then only digits, commas and points: "-3" and "+1,5"
  // stay, while "-", "-,5" and "-3a" get the quote.
  if (text.size() > 1 && (text[0] == '-' || text[0] == '+') && digits == std::string::npos &&
      std::isdigit(static_cast<unsigned char>(text[1])))
    return text;
  // Each entry is compared as a prefix, so a multi-byte full-width sign matches only as a whole.
  for (const char* start : kFormulaStarts)
    if (StartsWith(text, start)) return "'" + text;
  return text;
}

std::array<std::string, 2> ReturnedFile::AdvancedCourses() const {
  // Collects subjects with "LK" in any half-year from the third on, which skips EF.1 and EF.2.
  std::vector<const ReturnedSubject*> lk;
  for (const ReturnedSubject& s : subjects)
    if (std::find(s.kursart.begin() + 2, s.kursart.end(), "LK") != s.kursart.end()) lk.push_back(&s);
  // Abitur subjects 1 and 2 first, the rest in the order of the offer.
  std::stable_sort(lk.begin(), lk.end(), [](const ReturnedSubject* a, const ReturnedSubject* b) {
    // Abitur subjects 1 and 2 rank by their number and every other advanced course ranks 3, where
    // stable_sort keeps the offer order; M (LK, none), D (LK, 2), E (LK, 1) give E, D, M.
    auto rank = [](const ReturnedSubject* s) { return s->abiturFach == 1 || s->abiturFach == 2 ? s->abiturFach : 3; };
    return rank(a) < rank(b);
  });
  std::array<std::string, 2> out;
  // With fewer than two advanced courses the remaining entries stay empty.
  for (size_t i = 0; i < 2 && i < lk.size(); ++i) out[i] = lk[i]->fachKrz;
  return out;
}

std::string ReturnedFile::AbiturSubject(int number) const {
  for (const ReturnedSubject& s : subjects)
    if (s.abiturFach == number) return s.fachKrz;
  return {};
}

// A student without a file is not Read() but has a name, so the name is shown; only a nameless
// record falls back to its file name.
std::string ReturnedFile::Who() const { return Read() || !name.empty() ? name + ", " + vorname : file; }

std::string ReturnedFile::MessagesText() const {
  std::string text;
  for (const ReturnedMessage& m : messages) text += (text.empty() ? "" : " | ") + m.group + ": " + m.text;
  return text;
}

json ToJson(const ReturnedFile& f, bool withOffer) {
  json subjects = json::array();
  for (const ReturnedSubject& s : f.subjects)
    subjects.push_back(
        {{"fach", s.fachKrz}, {"bezeichnung", s.bezeichnung}, {"kursart", s.kursart}, {"abiturFach", s.abiturFach}});
  json messages = json::array();
  for (const ReturnedMessage& m : f.messages)
    messages.push_back({{"group", m.group}, {"code", m.code}, {"text", m.text}});
  json courses = json::array(), hours = json::array();
  for (int n = 0; n < 6; ++n) {
    courses.push_back(NumberOrText(f.courses[n]));
    hours.push_back(NumberOrText(f.hours[n]));
  }
  json j{{"file", f.file},
         {"problem", f.problem},
         {"status", f.status},
         {"id", f.officeId},
         {"name", f.name},
         {"vorname", f.vorname},
         {"klasse", f.klasse},
         {"geburtsdatum", f.birthDate},
         {"school", f.school},
         {"halfYear", f.halfYear},
         {"stamp", f.stamp},
         {"errors", f.errors},
         {"information", f.information},
         {"messages", messages},
         {"courses", courses},
         {"hours", hours},
         {"creditable", f.creditable},
         {"lastChange", f.lastChange},
         {"subjects", subjects}};
  // These derived values are only written; ReturnedFileFromJson skips them because they follow
  // from the subjects.
  const auto lk = f.AdvancedCourses();
  j["advancedCourses"] = lk;
  j["abitur3"] = f.AbiturSubject(3);
  j["abitur4"] = f.AbiturSubject(4);
  if (!f.changes.empty()) j["changes"] = f.changes;
  if (withOffer) {
    json offer = json::array();
    for (const OfferedSubject& o : f.offer) offer.push_back({o.fachKrz, o.bezeichnung, o.offered});
    j["offer"] = offer;
  }
  // The compact shape is the one ChoiceFormFromJson can read back in ReturnedFileFromJson.
  if (f.form) j["form"] = ChoiceFormJson(*f.form, ChoiceFormShape::Compact);
  return j;
}

ReturnedFile ReturnedFileFromJson(const json& j) {
  ReturnedFile f;
  auto text = [&](const char* key) { return j.value(key, std::string()); };
  f.file = j.at("file");
  f.problem = j.at("problem");
  // An earlier version's output has no status: what it read, it counted.
  f.status = j.contains("status") ? text("status") : f.problem.empty() ? "gelesen" : "";
  f.officeId = text("id");
  f.name = j.at("name");
  f.vorname = j.at("vorname");
  f.klasse = j.at("klasse");
  f.birthDate = text("geburtsdatum");
  f.school = text("school");
  f.halfYear = text("halfYear");
  f.stamp = text("stamp");
  f.errors = j.at("errors");
  f.information = j.at("information");
  for (int n = 0; n < 6; ++n) {
    // TextOf takes both numbers and texts, so counts that an older version wrote as texts still
    // read.
    f.courses[n] = TextOf(j.at("courses").at(n));
    f.hours[n] = TextOf(j.at("hours").at(n));
  }
  f.creditable = j.at("creditable");
  f.lastChange = j.at("lastChange");
  for (const json& s : j.at("subjects"))
    f.subjects.push_back({s.at("fach"), s.at("bezeichnung"), s.at("kursart"), s.at("abiturFach")});
  for (const json& m : j.value("messages", json::array()))
    f.messages.push_back({m.at("group"), m.at("code"), m.at("text")});
  // Offer rows are positional: [fachKrz, bezeichnung, offered].
  for (const json& o : j.value("offer", json::array())) f.offer.push_back({o.at(0), o.at(1), o.at(2)});
  f.changes = j.value("changes", std::vector<std::string>{});
  if (j.contains("form")) f.form = ChoiceFormFromJson(j.at("form"));
  return f;
}

TextGrid OverviewGrid(const std::vector<ReturnedFile>& files, bool withChanges) {
  std::vector<std::string> title{"Datei", "Name", "Vorname", "Klasse", "Status", "Fehler", "Hinweise"};
  for (const auto& hy : vocab::kHalfYears) title.push_back(std::string("Kurse ") + hy.display);
  for (const auto& hy : vocab::kHalfYears) title.push_back(std::string("Wochenstd. ") + hy.display);
  for (const char* t : {"Anrechenbare Kurse", "LK 1", "LK 2", "3. Abiturfach", "4. Abiturfach", "Letzte Änderung",
                        "Schüler-ID", "Meldungen"})
    title.push_back(t);
  if (withChanges) title.push_back("Änderungen");
  TextGrid grid{title};
  for (const ReturnedFile& f : files) {
    std::vector<std::string> row{f.file, f.name, f.vorname, f.klasse};
    // An unreadable file shows its reason in the status column, a file that was not read shows
    // only its status, and a read file without a status shows "gelesen".
    if (!f.Read() && !f.problem.empty()) {
      row.push_back("nicht lesbar: " + f.problem);
    } else if (!f.Read()) {
      row.push_back(f.status);
    } else {
      row.insert(row.end(),
                 {f.status.empty() ? "gelesen" : f.status, std::to_string(f.errors), std::to_string(f.information)});
      row.insert(row.end(), f.courses.begin(), f.courses.end());
      row.insert(row.end(), f.hours.begin(), f.hours.end());
      const auto lk = f.AdvancedCourses();
      for (const std::string& cell :
           {std::to_string(f.creditable), lk[0], lk[1], f.AbiturSubject(3), f.AbiturSubject(4), f.lastChange})
        row.push_back(cell);
    }
    // Pads the short rows of unread files with empty cells, so the ID, the messages and the
    // changes always land under their titles; the last 2 or 3 titles are exactly those columns.
    row.resize(title.size() - (withChanges ? 3 : 2));
    row.push_back(f.officeId);
    row.push_back(f.MessagesText());
    if (withChanges) {
      std::string changes;
      for (const std::string& c : f.changes) changes += (changes.empty() ? "" : " | ") + c;
      row.push_back(changes);
    }
    grid.push_back(std::move(row));
  }
  return grid;
}

TextGrid AdminGrid(const std::vector<ReturnedFile>& files) {
  TextGrid grid{
      {"Schüler-ID", "Name", "Vorname", "Klasse", "Fach", "Bezeichnung", "Halbjahr", "Kursart", "Abiturfach"}};
  for (const ReturnedFile& f : files) {
    // Only counted files give rows: one per subject and half-year with a course type, where an
    // Abitur number of 0 is printed empty.
    if (!f.Counts()) continue;
    for (const ReturnedSubject& s : f.subjects)
      for (int n = 0; n < 6; ++n)
        if (!s.kursart[n].empty())
          grid.push_back({f.officeId, f.name, f.vorname, f.klasse, s.fachKrz, s.bezeichnung,
                          vocab::kHalfYears[n].display, s.kursart[n],
                          s.abiturFach ? std::to_string(s.abiturFach) : ""});
  }
  return grid;
}

void WriteCsvFile(const std::string& path, const TextGrid& grid, platform::Env& env) {
  std::string bytes = "\xEF\xBB\xBF";
  for (const auto& row : grid) {
    // ValidUtf8 runs before csvField, so the formula check and the quoting see the replaced bytes.
    for (size_t c = 0; c < row.size(); ++c) bytes += (c ? ";" : "") + csvField(ValidUtf8(row[c]));
    bytes += "\r\n";
  }
  // Taken before the write so that OutputFailureText learns whether a file of that name was
  // already there.
  const bool existed = platform::FileExists(path);
  try {
    env.WriteFileAtomically(path, bytes);
  } catch (const std::exception& e) {
    throw std::runtime_error(OutputFailureText(e, path, existed));
  }
}

void WriteXlsFile(const std::string& path, const std::vector<XlsSheet>& sheets, platform::Env& env) {
  XlsWorkbook book;
  for (size_t i = 0; i < sheets.size(); ++i) {
    XlsWorkbook sheet;
    // Text cells of a workbook are never read as formulas, so they need no guard.
    const TextGrid& grid = sheets[i].grid;
    FillWorkbook(sheet, grid, "0.0", false, ',');
    sheet.SetSheetName(sheets[i].name);
    for (size_t c = 0; !grid.empty() && c < grid.front().size(); ++c) {
      auto listed = [&](const std::vector<std::string>& titles) {
        return std::find(titles.begin(), titles.end(), grid.front()[c]) != titles.end();
      };
      // Columns are chosen by their title in the first row; a title in both lists is treated as
      // text, because that check comes first.
      const bool dates = listed(sheets[i].dateColumns), texts = listed(sheets[i].textColumns);
      for (size_t r = 1; (dates || texts) && r < grid.size(); ++r) {
        // Empty cells, and cells that a short row lacks, keep what FillWorkbook wrote.
        if (c >= grid[r].size() || grid[r][c].empty()) continue;
        // A cell that DateSerial does not take as a date keeps the cell FillWorkbook made.
        if (texts)
          sheet.SetText(static_cast<int>(r), static_cast<int>(c), grid[r][c]);
        else if (const auto serial = DateSerial(grid[r][c]))
          sheet.SetDate(static_cast<int>(r), static_cast<int>(c), *serial);
      }
    }
    // The first sheet's workbook becomes the book and each later one is appended, so the sheets
    // keep the order of the list; an empty list saves a default-constructed XlsWorkbook.
    if (i == 0)
      book = std::move(sheet);
    else
      book.AppendSheet(sheet);
  }
  book.Save(path, env);
}

}  // namespace kesta
