#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "api/KestaApi.h"
#include "support/PlanningFiles.h"
#include "support/StudentDescription.h"
#include "support/TempDir.h"

using namespace kesta::test;
using nlohmann::json;

namespace {

// A grammar-school student (G9) whose plan lacks only the fourth Abitur subject, at a school with
// the counsellor's address given.
StudentDescription student(const std::string& address = "") {
  return StudentDescription::LenaErrorFree()
      .plan(R"({"SW":"S S S S S M"})")
      .tables(R"({"ABP_Schuldaten":[{"BeratungslehrerEMail":")" + address + R"("}]})");
}

// One session of the C API; every answer is parsed and its text freed.
class Api {
 public:
  Api() : s_(kesta_session_new()) {}
  ~Api() { kesta_session_free(s_); }
  KestaSession* get() { return s_; }
  static json take(char* text) {
    EXPECT_NE(text, nullptr);
    const json j = json::parse(text);
    kesta_free(text);
    return j;
  }
  json openBytes(const std::string& bytes, const json& request) {
    return take(kesta_open_bytes(s_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                 request.dump().c_str()));
  }
  json act(const json& request) { return take(kesta_act(s_, request.dump().c_str())); }
  std::string save() {
    unsigned char* bytes = nullptr;
    size_t size = 0;
    const json answer = take(kesta_save(s_, &bytes, &size));
    EXPECT_FALSE(answer.contains("error")) << answer.dump();
    std::string out(reinterpret_cast<const char*>(bytes), size);
    kesta_free(bytes);
    return out;
  }

 private:
  KestaSession* s_;
};

const json& rowOf(const json& grid, const std::string& fach) {
  for (const json& row : grid["rows"])
    if (row["fach"] == fach) return row;
  throw std::runtime_error("no row " + fach);
}

// The texts of one group of a check --json answer, in the order of their sort keys.
std::vector<std::string> group(const json& check, const std::string& g) {
  std::vector<std::pair<long long, std::string>> found;
  for (const json& m : check["messages"])
    if (m["group"] == g) found.emplace_back(m["sort"].is_null() ? 0 : m["sort"].get<long long>(), m["text"]);
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

// A planning file driven through the API as the window drives it; the saved bytes then check
// to exactly the lists and counts the API showed.
TEST(Api, PlansSavesAndAgreesWithTheChecker) {
  TempDir dir;
  const std::string bytes = FileBytes(MakePlanningFile(dir.path(), "f.kst", student()));
  Api api;
  json opened = api.openBytes(bytes, {{"name", "Berger_Lena_EF.kst"}});
  ASSERT_TRUE(opened.value("loaded", false)) << opened.dump();
  EXPECT_EQ(opened["state"]["student"]["firstName"], "Lena");
  EXPECT_TRUE(opened["state"]["suggestEnabled"].get<bool>());
  const json& german = rowOf(opened["grid"], "D");
  EXPECT_EQ(german["cells"][0]["text"], "Deutsch");
  EXPECT_EQ(german["cells"][6]["text"], "S");

  // A click steps Q1.1 of physics; undo and redo name it and put it back and forth.
  const std::string before = rowOf(opened["grid"], "PH")["cells"][6]["text"];
  json clicked = api.act({{"action", "click"}, {"fach", "PH"}, {"column", "Q1"}});
  ASSERT_EQ(clicked["outcome"], "done") << clicked.dump();
  const std::string after = rowOf(clicked["grid"], "PH")["cells"][6]["text"];
  EXPECT_NE(after, before);
  EXPECT_TRUE(clicked["state"]["undo"]["enabled"].get<bool>());
  EXPECT_NE(clicked["state"]["undo"]["label"], "");
  json undone = api.act({{"action", "undo"}});
  EXPECT_EQ(rowOf(undone["grid"], "PH")["cells"][6]["text"], before);
  EXPECT_EQ(undone["state"]["redo"]["label"], clicked["state"]["undo"]["label"]);
  EXPECT_EQ(rowOf(api.act({{"action", "redo"}})["grid"], "PH")["cells"][6]["text"], after);
  api.act({{"action", "undo"}});
  json refused = api.act({{"action", "undo"}});
  EXPECT_EQ(refused["outcome"], "refused");
  EXPECT_EQ(refused["reason"], "Es gibt nichts rückgängig zu machen.");

  // The filter hides the rows without a course and shows them again.
  const size_t all = opened["grid"]["rows"].size();
  json filtered = api.act({{"action", "filter"}, {"on", true}});
  EXPECT_LT(filtered["grid"]["rows"].size(), all);
  EXPECT_TRUE(filtered["grid"]["showOnlyChosen"].get<bool>());
  EXPECT_EQ(api.act({{"action", "filter"}, {"on", false}})["grid"]["rows"].size(), all);

  // The search repairs the plan; its proposal shows in the grid until it is taken over.
  volatile int cancel = 0;
  json proposal = Api::take(kesta_suggest(api.get(), R"({"seconds":30})", nullptr, nullptr, &cancel));
  ASSERT_TRUE(proposal["proposal"]["repaired"].get<bool>()) << proposal.dump();
  EXPECT_TRUE(proposal["grid"]["previewing"].get<bool>());
  EXPECT_EQ(rowOf(proposal["grid"], "SW")["cells"][10]["group"], "proposal");
  json refusedWhilePreviewing = api.act({{"action", "click"}, {"fach", "PH"}, {"column", "Q1"}});
  EXPECT_TRUE(refusedWhilePreviewing.contains("error"));
  json accepted = Api::take(kesta_suggestion_accept(api.get()));
  ASSERT_EQ(accepted["outcome"], "done") << accepted.dump();
  EXPECT_TRUE(accepted["state"]["lists"]["B"].empty());
  EXPECT_EQ(rowOf(accepted["grid"], "SW")["cells"][10]["text"], "4");

  // The saved bytes, checked by the command line with the same scope.
  const json state = Api::take(kesta_state(api.get()));
  const std::string saved = dir.file("saved.kst");
  writeFile(saved, api.save());
  std::string out;
  ASSERT_EQ(RunCli("check " + ShellQuote(saved) + " --json --scope " + state["scope"].get<std::string>(), &out), 0);
  const json check = json::parse(out);
  for (const char* g : {"B", "S", "I"})
    EXPECT_EQ(group(check, g), state["lists"][g].get<std::vector<std::string>>()) << g;
  EXPECT_EQ(check["courses"], state["courseCounts"]);
  EXPECT_EQ(check["hours"], state["hourSums"]);
  EXPECT_EQ(check["errors"], state["errors"]);
  EXPECT_EQ(check["heading"], state["heading"]);
}

// A caller that keeps the grid asks an action for the changed rows only: patched into the grid
// it had, they give the grid the session now shows. A change of the rows themselves answers the
// whole grid.
TEST(Api, ActionsAnswerTheChangedRowsOnRequest) {
  TempDir dir;
  Api api;
  const json opened = api.openBytes(FileBytes(MakePlanningFile(dir.path(), "f.kst", student())), {});
  ASSERT_TRUE(opened.value("loaded", false)) << opened.dump();
  json kept = opened["grid"];
  const auto patch = [&kept](const json& answer) {
    EXPECT_FALSE(answer.contains("grid")) << answer.dump();
    for (const json& row : answer["gridChanges"]["rows"]) {
      json whole = row;
      whole.erase("index");
      kept["rows"][row["index"].get<size_t>()] = whole;
    }
    for (const char* flag : {"currentRow", "previewing", "showOnlyChosen"}) kept[flag] = answer["gridChanges"][flag];
  };
  for (const json& action : {json{{"action", "click"}, {"fach", "PH"}, {"column", "Q3"}},
                             json{{"action", "click"}, {"fach", "GE"}, {"column", "Q1"}}, json{{"action", "undo"}},
                             json{{"action", "delete"}, {"fach", "BI"}, {"column", "Q4"}}}) {
    json request = action;
    request["changes"] = true;
    const json answer = api.act(request);
    ASSERT_TRUE(answer.contains("gridChanges")) << answer.dump();
    EXPECT_FALSE(answer["gridChanges"]["rows"].empty()) << action.dump();
    EXPECT_LT(answer["gridChanges"]["rows"].size(), kept["rows"].size()) << action.dump();
    patch(answer);
    EXPECT_EQ(kept, Api::take(kesta_grid(api.get()))) << action.dump();
  }
  // Nothing to redo after a new action: refused, and no row changed.
  const json refused = api.act({{"action", "redo"}, {"changes", true}});
  EXPECT_EQ(refused["outcome"], "refused");
  EXPECT_TRUE(refused["gridChanges"]["rows"].empty()) << refused.dump();

  const json filtered = api.act({{"action", "filter"}, {"on", true}, {"changes", true}});
  EXPECT_FALSE(filtered.contains("gridChanges"));
  EXPECT_LT(filtered["grid"]["rows"].size(), kept["rows"].size());
  EXPECT_EQ(filtered["grid"], Api::take(kesta_grid(api.get())));
}

// Refusals and broken input answer with a German sentence; the session stays usable.
TEST(Api, ErrorsAreGermanSentences) {
  Api api;
  const json notOpen = Api::take(kesta_grid(api.get()));
  EXPECT_EQ(notOpen.value("error", ""), "Es ist kein Schüler geladen: Bitte zuerst eine Beratungsdatei öffnen.");
  const json garbage = api.openBytes("keine Datenbank", {{"name", "kaputt.kst"}});
  ASSERT_TRUE(garbage.contains("error")) << garbage.dump();
  // The file is named, not the session's temporary folder.
  const std::string why = garbage["error"];
  EXPECT_NE(why.find("Datei"), std::string::npos) << why;
  EXPECT_NE(why.find("\"kaputt.kst\""), std::string::npos) << why;
  EXPECT_TRUE(Api::take(kesta_act(api.get(), "{kein json"))["error"] == "Die Anfrage ist kein gültiges JSON-Objekt.");

  TempDir dir;
  const json opened = api.openBytes(FileBytes(MakePlanningFile(dir.path(), "f.kst", student())), {});
  ASSERT_TRUE(opened.value("loaded", false)) << opened.dump();
  EXPECT_EQ(api.act({{"action", "fly"}})["error"], "Die Aktion \"fly\" gibt es nicht.");
  EXPECT_EQ(api.act({{"action", "click"}, {"fach", "XY"}, {"column", "Q1"}})["error"].get<std::string>().rfind(
                "Die Aktion ist nicht möglich", 0),
            0u);
  // A locked cell refuses with its reason, as the window's message line says it.
  const json grid = Api::take(kesta_grid(api.get()));
  bool lockedFound = false;
  for (const json& row : grid["rows"]) {
    const json& cell = row["cells"][4];
    if (!cell["locked"].get<bool>()) continue;
    const json refused = api.act({{"action", "click"}, {"fach", row["fach"]}, {"column", "E1"}});
    EXPECT_EQ(refused["outcome"], "refused");
    EXPECT_EQ(refused["reason"], cell["tip"]);
    EXPECT_NE(cell["tip"], "");
    lockedFound = true;
    break;
  }
  EXPECT_TRUE(lockedFound);
}

// A class file asks for the student's own name; the choice reduces the file to that student.
TEST(Api, ClassFileAsksForTheStudent) {
  TempDir dir;
  const std::string bytes = FileBytes(
      MakePlanningFile(dir.path(), "klasse.kst", student("b@x.de").anotherStudent(R"({"ID":2,"Vorname":"Jonas"})")));
  Api api;
  const json opened = api.openBytes(bytes, {{"name", "klasse.kst"}});
  ASSERT_TRUE(opened.value("needsStudent", false)) << opened.dump();
  ASSERT_EQ(opened["students"].size(), 2u);
  EXPECT_EQ(Api::take(kesta_state(api.get()))["error"],
            "Es ist kein Schüler geladen: Bitte zuerst eine Beratungsdatei öffnen.");
  const json chosen = Api::take(kesta_choose_student(api.get(), R"({"id":2})"));
  ASSERT_TRUE(chosen.value("loaded", false)) << chosen.dump();
  EXPECT_EQ(chosen["state"]["student"]["firstName"], "Jonas");

  const std::string saved = dir.file("own.kst");
  writeFile(saved, api.save());
  EXPECT_EQ(Scalar(*OpenPlanningFile(saved), "select count(*) || ':' || min(Vorname) from ABP_Schueler"), "1:Jonas");

  // The Abitur page: points typed into an open cell are saved with the row.
  const json page = Api::take(kesta_abitur(api.get()));
  ASSERT_FALSE(page.contains("error")) << page.dump();
  std::string fach, column;
  for (const json& row : page["rows"])
    for (size_t c = 0; c < row["cells"].size() && fach.empty(); ++c)
      if (row["cells"][c]["editable"].get<bool>() &&
          page["columns"][c]["key"].get<std::string>().rfind("Punkte_", 0) == 0) {
        fach = row["fach"];
        column = page["columns"][c]["key"];
      }
  ASSERT_FALSE(fach.empty()) << page.dump();
  json typed = Api::take(kesta_abitur_edit(
      api.get(), json{{"edit", "set"}, {"fach", fach}, {"column", column}, {"text", "11"}}.dump().c_str()));
  ASSERT_TRUE(typed["done"].get<bool>()) << typed.dump();
  EXPECT_EQ(typed["abitur"]["editedRow"].get<int>() >= 0, true);
  typed = Api::take(kesta_abitur_edit(api.get(), R"({"edit":"submit"})"));
  EXPECT_EQ(typed["abitur"]["editedRow"], -1);
  writeFile(saved, api.save());
  EXPECT_EQ(
      Scalar(*OpenPlanningFile(saved), "select " + column + " from ABP_SchuelerFaecher where FachKrz='" + fach + "'"),
      "11");

  // The printed form's content and the send-back package of the reduced file.
  const json form = Api::take(kesta_choice_form(api.get(), "{}"));
  ASSERT_EQ(form["students"].size(), 1u) << form.dump();
  EXPECT_EQ(form["students"][0]["nameVorname"], "Berger, Jonas");
  unsigned char* packed = nullptr;
  size_t size = 0;
  const json sent = Api::take(kesta_pack(api.get(), "{}", &packed, &size));
  ASSERT_FALSE(sent.contains("error")) << sent.dump();
  ASSERT_GT(size, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(packed), 2), "PK");
  kesta_free(packed);
  EXPECT_EQ(sent["mail"]["to"][0]["address"], "b@x.de");
}
