#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "output/OutputTools.h"
#include "storage/Dataset.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;
using json = nlohmann::json;

namespace fs = std::filesystem;

namespace {

// An office export: its own ID column, an address the program has no place for, Geschlecht
// d and x, a denomination code longer than the file's two characters.
const std::string kList =
    "Schüler-ID;Name;Vorname;Klasse;Geschlecht;Konfession;Straße\r\n"
    "1001;Ähre;Anna;EFa;d;RK;Weg 1\r\n"
    "1002;von der Heyde;Hans;EFa;m;EV;Weg 2\r\n"
    "1003;Zander;Zoe;EFa;w;ISL;Weg 3\r\n"
    "1004;Çelik;Cem;EFb;x;;Weg 4\r\n"
    "1005;Müller;Max;EFb;m;;Weg 5\r\n"
    "1006;Brandt;Ben;EFb;m;;Weg 6\r\n"
    "1007;Huber;Hanna;EFa;w;;Weg 7\r\n";

// What each returning student does to the own file before handing it back.
const std::map<std::string, std::string> kActions = {
    {"1001", "click:E1:E click:E1:BI click:E1:KU copy:E1:E2"},
    {"1002", "click:E1:PH click:E1:GE"},
    {"1003", "click:E1:D click:E1:BI"},
    {"1004", "click:E1:D click:E1:M"},
    {"1005", "click:E1:SP click:E1:M"},
};

constexpr int kCourseSize = 2, kMinSize = 2;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return out;
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == ';')
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

// Students per (subject, half-year, course type) over the files, from their stored rows.
using Counts = std::map<std::tuple<std::string, std::string, std::string>, int>;
Counts countRows(const std::vector<std::string>& files) {
  Counts counts;
  for (const std::string& file : files) {
    auto c = OpenPlanningFile(file);
    Dataset q(*c);
    q.setSql("select * from ABP_SchuelerFaecher");
    q.open();
    for (q.first(); !q.eof(); q.next())
      for (int n = 1; n <= 6; ++n) {
        const std::string k = q.asString(vocab::HalfYearColumn("Kursart_", n));
        if (!k.empty()) ++counts[{q.asString("FachKrz"), vocab::kHalfYears[n - 1].display, k}];
      }
  }
  return counts;
}

// The B and S messages of a file as `kesta-cli check --json` reports them for a copy.
json checkMessages(const std::string& file, const std::string& scratch) {
  fs::copy_file(file, scratch, fs::copy_options::overwrite_existing);
  std::string out, err;
  EXPECT_EQ(RunCli("check " + ShellQuote(scratch) + " --json", &out, &err), 0) << file << "\n" << err;
  const json check = json::parse(out);
  json messages = json::array();
  for (const json& m : check["messages"])
    if (m["group"] == "B" || m["group"] == "S")
      messages.push_back({{"group", m["group"]}, {"code", m["code"]}, {"text", m["text"]}});
  return messages;
}

const json& byId(const json& all, const std::string& id) {
  for (const json& e : all)
    if (e["id"] == id && (e["status"] == "zurückgegeben" || e["status"] == "fehlt")) return e;
  static const json none;
  ADD_FAILURE() << "no row for " << id;
  return none;
}

}  // namespace

// A year group's list becomes class file and students' files; five come back (one twice, in
// an older version), two do not, and a file of another school and one of another year group
// come along. The counsellor's collection relates them to the roster, shows every student's
// messages, plans the courses, tells what changed and exports for the office.
TEST(YearGroup, CollectsAYearGroupAgainstItsRoster) {
  TempDir dir;
  std::string out, err;
  const std::string list = WriteFile(dir.file("liste.csv"), kList), roster = dir.file("jahrgang.kst");
  const std::string sent = dir.file("ausgegeben"), returned = dir.file("eingang");
  ASSERT_EQ(RunCli("class-file " + ShellQuote(SchoolFile("gy-g9")) + " " + ShellQuote(list) + " " + ShellQuote(roster) +
                       " --split " + ShellQuote(sent),
                   &out, &err),
            0)
      << err;
  // One warning names the ignored column, one the shortened code.
  EXPECT_NE(err.find("nicht übernommen: \"Straße\""), std::string::npos) << err;
  EXPECT_NE(err.find("\"ISL\" als \"IS\""), std::string::npos) << err;
  std::vector<std::string> made = lines(out);
  ASSERT_EQ(made.size(), 8u) << out;
  std::map<std::string, std::string> fileOf;  // office ID → the student's file, in list order
  for (size_t i = 1; i < made.size(); ++i) fileOf[std::to_string(1000 + i)] = made[i];
  {
    auto own = OpenPlanningFile(fileOf["1004"]);
    EXPECT_EQ(Scalar(*own, "select GU_ID || ',' || Geschlecht from ABP_Schueler"), "1004,6");
    auto zoe = OpenPlanningFile(fileOf["1003"]);
    EXPECT_EQ(Scalar(*zoe, "select Konfession from ABP_Schueler"), "IS");
  }

  fs::create_directory(returned);
  for (const auto& [id, actions] : kActions) {
    ASSERT_EQ(RunCli("act " + ShellQuote(fileOf[id]) + " " + actions, &out, &err), 0) << id << err;
    fs::copy_file(fileOf[id], returned + "/" + fs::path(fileOf[id]).filename().string());
  }
  const std::string earlier = dir.file("frueher.json");
  ASSERT_EQ(RunCli("collect " + ShellQuote(returned) + " --class " + ShellQuote(roster) + " --json", &out, &err), 0)
      << err;
  WriteFile(earlier, out);

  // Since then: Zoe chose German for EF.2 too; Max's older file, a file of another school and
  // one of another year group arrived.
  const std::string zoe = returned + "/" + fs::path(fileOf["1003"]).filename().string();
  ASSERT_EQ(RunCli("act " + ShellQuote(zoe) + " click:E2:D", &out, &err), 0) << err;
  MakePlanningFile(returned, "mueller-alt.kst", R"({"base":"gy-g9","students":[{"GU_ID":"1005","Name":"Müller",
      "Vorname":"Max","Klasse":"EFb","Zeitstempel":"2020-01-01 08:00:00","plan":{"D":"S S - - - -"}}]})");
  MakePlanningFile(returned, "fremd.kst", R"({"base":"gy-g9","tables":{"ABP_Schuldaten":[
      {"Bezeichnung1":"Gymnasium am Fluss"}]},"students":[{"Name":"Fremd","Vorname":"Fritz","Klasse":"EF",
      "plan":{"D":"S S - - - -"}}]})");
  MakePlanningFile(returned, "q1.kst", R"({"base":"gy-g9","tables":{"ABP_Schuldaten":[
      {"Beratungshalbjahr":"Q1.1"}]},"students":[{"Name":"Ober","Vorname":"Olga","Klasse":"Q1",
      "plan":{"D":"S S S S - -"}}]})");
  const std::map<std::string, std::string> before = FolderBytes(returned);

  const std::string xls = dir.file("übersicht.xls"), demand = dir.file("bedarf.csv"),
                    admin = dir.file("verwaltung.csv");
  const std::string pdf = dir.file("rücklauf.pdf");
  ASSERT_EQ(RunCli("collect " + ShellQuote(returned) + " --class " + ShellQuote(roster) + " --since " +
                       ShellQuote(earlier) + " --demand " + ShellQuote(demand) + " --course-size " +
                       std::to_string(kCourseSize) + " --min-size " + std::to_string(kMinSize) + " --admin " +
                       ShellQuote(admin) + " --xls " + ShellQuote(xls) + " --pdf " + ShellQuote(pdf) + " --json",
                   &out, &err),
            0)
      << err;
  for (const auto& [file, bytes] : before) EXPECT_EQ(FileBytes(file), bytes) << file << " was changed";
  const json all = json::parse(out);

  // One row per student of the roster, by class and in German order ("von der Heyde" under H,
  // Ä as AE, Ç as C), the older duplicate after its student, the files apart at the end.
  std::vector<std::string> order;
  for (const json& e : all) order.push_back(e["status"].get<std::string>() + ":" + e["name"].get<std::string>());
  const std::vector<std::string> expectedOrder{
      "zurückgegeben:Ähre",  "zurückgegeben:von der Heyde", "fehlt:Huber",          "zurückgegeben:Zander",
      "fehlt:Brandt",        "zurückgegeben:Çelik",         "zurückgegeben:Müller", "doppelt:Müller",
      "andere Schule:Fremd", "anderer Jahrgang:Ober"};
  EXPECT_EQ(order, expectedOrder);

  // Every returned student's messages are those the file's own check gives, with the ID of the list.
  std::vector<std::string> counted;
  for (const auto& [id, actions] : kActions) {
    const json& row = byId(all, id);
    EXPECT_EQ(row["id"], id);
    EXPECT_TRUE(row["courses"][0].is_number()) << "numbers as numbers";
    const std::string file = id == "1003" ? zoe : returned + "/" + fs::path(fileOf[id]).filename().string();
    EXPECT_EQ(row["file"], file);
    const json expected = checkMessages(file, dir.file("kopie.kst"));
    EXPECT_EQ(row["messages"], expected) << id;
    EXPECT_EQ(row["errors"].get<size_t>(), expected.size()) << id;
    counted.push_back(dir.file("zaehlung-" + id + ".kst"));
    fs::copy_file(file, counted.back());
  }
  EXPECT_EQ(byId(all, "1006")["file"], "");
  EXPECT_FALSE(byId(all, "1001")["messages"].empty()) << "a half-chosen EF has open obligations";

  // What changed since the earlier collection, in words.
  auto zoeConnection = OpenPlanningFile(zoe);
  const std::string germanEf2 = fields(ReplaceAll(PlanNotation(*zoeConnection, "D"), " ", ";"))[1];
  ASSERT_NE(germanEf2, "-");
  const std::string words = germanEf2 == "S" ? "GK schriftlich" : germanEf2 == "M" ? "GK mündlich" : germanEf2;
  const json zoeChanges = byId(all, "1003")["changes"];
  EXPECT_NE(std::find(zoeChanges.begin(), zoeChanges.end(), "Deutsch, EF.2: nicht belegt → " + words), zoeChanges.end())
      << zoeChanges.dump();
  EXPECT_FALSE(byId(all, "1002").contains("changes")) << "nothing changed for Hans";

  // The course plan against a count of the counted files' own rows: every subject of the offer,
  // the courses at the given size, the flag below the minimum, the change since then.
  const Counts counts = countRows(counted);
  const std::vector<std::string> demandLines = lines(FileBytes(demand).substr(3));
  ASSERT_FALSE(demandLines.empty());
  const std::vector<std::string> head = fields(demandLines[0]);
  EXPECT_EQ(head, (std::vector<std::string>{"Fach", "Bezeichnung", "Halbjahr", "LK", "schriftlich", "mündlich", "ZK",
                                            "Summe", "LK-Kurse", "GK-Kurse", "ZK-Kurse", "Hinweis", "± LK",
                                            "± schriftlich", "± mündlich", "± ZK"}));
  std::set<std::string> subjects;
  int checkedRows = 0;
  for (size_t i = 1; i < demandLines.size() && !demandLines[i].empty(); ++i) {
    const std::vector<std::string> f = fields(demandLines[i]);
    ASSERT_EQ(f.size(), head.size()) << demandLines[i];
    subjects.insert(f[0]);
    auto n = [&](const char* type) {
      auto it = counts.find({f[0], f[2], type});
      return it == counts.end() ? 0 : it->second;
    };
    const int lk = n("LK"), gk = n("S") + n("M");
    EXPECT_EQ(f[3], std::to_string(lk)) << demandLines[i];
    EXPECT_EQ(f[4], std::to_string(n("S"))) << demandLines[i];
    EXPECT_EQ(f[5], std::to_string(n("M"))) << demandLines[i];
    EXPECT_EQ(f[9], std::to_string((gk + kCourseSize - 1) / kCourseSize)) << demandLines[i];
    const bool small = (gk > 0 && gk / ((gk + kCourseSize - 1) / kCourseSize) < kMinSize) ||
                       (lk > 0 && lk / ((lk + kCourseSize - 1) / kCourseSize) < kMinSize);
    EXPECT_EQ(!f[11].empty(), small) << demandLines[i];
    const bool zoesCell = f[0] == "D" && f[2] == "EF.2";
    EXPECT_EQ(f[germanEf2 == "M" ? 14 : 13], zoesCell ? "+1" : "0") << demandLines[i];
    ++checkedRows;
  }
  EXPECT_GT(checkedRows, 24 * 4);
  EXPECT_EQ(subjects.size(), 24u) << "every subject of the offer, chosen or not";
  EXPECT_NE(FileBytes(demand).find("\r\nKurslisten\r\n"), std::string::npos);

  // The office's export: one row per counted student, subject and half-year, by the list's ID.
  const std::vector<std::string> adminLines = lines(FileBytes(admin).substr(3));
  int cells = 0;
  for (const auto& [key, n] : counts) cells += n;
  EXPECT_EQ(adminLines.size(), static_cast<size_t>(cells) + 1);
  EXPECT_EQ(adminLines[0], "Schüler-ID;Name;Vorname;Klasse;Fach;Bezeichnung;Halbjahr;Kursart;Abiturfach");
  for (size_t i = 1; i < adminLines.size(); ++i) EXPECT_TRUE(kActions.count(fields(adminLines[i])[0])) << adminLines[i];

  // The workbook: the overview named "Übersicht" with dates as dates, then the plan's sheets.
  const json sheet = ReadWithXlrd(xls);
  EXPECT_EQ(sheet["sheets"], json::array({"Übersicht", "Kursbedarf", "LK-Paare", "Abiturfächer", "Kurslisten"}));
  EXPECT_EQ(sheet["rows"], all.size() + 1);
  bool dateSeen = false;
  for (const json& c : sheet["cells"]) {
    dateSeen = dateSeen || (c[1] == 24 && c[0] > 0 && c[2] == 3);  // XL_CELL_DATE
    if (c[1] == 25 && c[0] > 0) {
      EXPECT_EQ(c[2], 1) << "the ID stays text: " << c.dump();
    }
  }
  EXPECT_TRUE(dateSeen);

  // The PDF: the overview by class with the messages under each student, the plan, the forms.
  const std::string text = PdfText(pdf);
  const std::string firstMessage = byId(all, "1001")["messages"][0]["text"];
  for (const std::string& expected :
       {std::string("Klasse EFa"), std::string("Klasse EFb"), std::string("fehlt"),
        std::string("Nicht gezählte Dateien"), std::string("Kursbedarf"), std::string("LK-Paare")})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  EXPECT_NE(ReplaceAll(ReplaceAll(text, "\n", " "), "  ", " ").find(firstMessage.substr(0, 30)), std::string::npos)
      << firstMessage;

  // Only those who still have to clear something.
  ASSERT_EQ(RunCli("collect " + ShellQuote(returned) + " --class " + ShellQuote(roster) + " --only-errors --json", &out,
                   &err),
            0)
      << err;
  std::vector<std::string> withErrors, listed;
  for (const json& e : all)
    if (e["status"] == "zurückgegeben" && e["errors"].get<int>() > 0) withErrors.push_back(e["file"]);
  for (const json& e : json::parse(out)) listed.push_back(e["file"]);
  EXPECT_EQ(listed, withErrors);
}
