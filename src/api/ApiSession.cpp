/*
 * Drives one planning file through the same controllers the desktop window uses, for the C API:
 * each request's JSON is turned into controller calls, and the grid, state and shown messages are
 * read back into a JSON answer. The scripted prompter carries the request's answers in and
 * collects every message box shown; shown() drains that list and throwShownError turns its first
 * error into an ApiError. A file is opened first, then a student is loaded, either directly or
 * through ChooseStudent, and all grid, state and action calls need loaded_. After every change
 * refreshGrid rereads the rows into view_. While a proposal is held, Act is refused until it is
 * accepted or discarded, and the Abitur page's data module and controller are built on first use
 * and torn down by closeFile and Pack.
 */
#include "api/ApiSession.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "api/ApiJson.h"
#include "api/GridChanges.h"
#include "control/SendBack.h"
#include "control/Suggestion.h"
#include "control/UndoHistory.h"
#include "control/UserAction.h"
#include "output/ChoiceForm.h"
#include "output/ChoiceFormJson.h"
#include "output/MailHandOff.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"

namespace kesta::api {

namespace {

using nlohmann::json;

const char* const kNoStudent = "Es ist kein Schüler geladen: Bitte zuerst eine Beratungsdatei öffnen.";

// Reads a required string field; a missing key and a value of another type (a number, null) both
// throw the same ApiError naming the key.
std::string text(const json& request, const char* key) {
  const auto it = request.find(key);
  if (it == request.end() || !it->is_string())
    throw ApiError(std::string("In der Anfrage fehlt die Angabe \"") + key + "\".");
  return it->get<std::string>();
}

// The return after the switch covers a value outside the three enumerators, so every answer still
// carries an outcome name.
const char* outcomeName(Outcome o) {
  switch (o) {
    case Outcome::Done:
      return "done";
    case Outcome::Refused:
      return "refused";
    case Outcome::Failed:
      return "failed";
  }
  return "failed";
}

// Tries each column index from 0 up to kGridColumnCount against ColumnKey; an unknown key is a
// refusal (ApiError), not a failure of the file.
GridColumn columnOf(const std::string& key) {
  for (int c = 0; c < kGridColumnCount; ++c)
    if (key == ColumnKey(static_cast<GridColumn>(c))) return static_cast<GridColumn>(c);
  throw ApiError("Die Spalte \"" + key + "\" gibt es im Kursplan nicht.");
}

// A file name without any folder, so the bytes stay inside the session's folder.
std::string bareName(const json& request) {
  // Only the last path component is kept, e.g. "../x/plan.kst" gives "plan.kst"; an empty name,
  // "." or ".." falls back to the default file name.
  const std::string given = request.value("name", std::string());
  const std::string name = std::filesystem::path(given).filename().string();
  return name.empty() || name == "." || name == ".." ? std::string("Beratungsdatei.kst") : name;
}

std::string readBytes(const std::string& path) {
  // Binary mode, so the bytes come back exactly as stored; a file that cannot be opened becomes an
  // ApiError that names the path.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ApiError("Die Datei \"" + path + "\" kann nicht gelesen werden.");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mail of the send-back button, kept for the caller to hand on.
class KeptMail : public MailHandOff {
 public:
  // The last message passed to Send; Send only stores it and reports kMailSent, so SendAndQuit
  // carries on as after a sent mail.
  MailMessage message;
  int Send(const MailMessage& m) override {
    message = m;
    return kMailSent;
  }
};

// The students of a class file, for the caller to ask for the own name.
json studentsOf(TDM& dm) {
  // One entry per row of qrySchueler, in its order; the id comes from the dataset row, and the
  // names are read through dm.Student while the cursor stands on that row.
  json out = json::array();
  Dataset& s = dm.qrySchueler;
  for (s.first(); !s.eof(); s.next())
    out.push_back({{"id", s.asInt("ID")},
                   {"name", dm.Student("Name")},
                   {"firstName", dm.Student("Vorname")},
                   {"className", dm.Student("Klasse")}});
  return out;
}

}  // namespace

Session::Session(platform::Env& env) : env_(env) {}

Session::~Session() { closeFile(); }

void Session::closeFile() {
  // abitur_ goes before dmb_ because the controller was built on *dmb_; the preview and rows are
  // emptied so no grid of the old file remains, and dm_ is closed only when open, so a second call
  // (the destructor after Pack) does nothing more.
  abitur_.reset();
  dmb_.reset();
  proposal_.reset();
  view_.SetPreview({});
  view_.SetRows({});
  loaded_ = false;
  if (dm_.IsOpen()) dm_.Close();
}

void Session::takeAnswers(const json& request) {
  // Both lists start empty on each request; without an "answers" key the queue stays empty. Any
  // entry that is not "yes", "no" or "cancel", a non-string included, throws ApiError.
  prompter_.shown.clear();
  prompter_.answers.clear();
  const auto it = request.find("answers");
  if (it == request.end()) return;
  for (const json& a : *it) {
    const std::string answer = a.is_string() ? a.get<std::string>() : std::string();
    if (answer == "yes")
      prompter_.answers.push_back(Prompter::Answer::Yes);
    else if (answer == "no")
      prompter_.answers.push_back(Prompter::Answer::No);
    else if (answer == "cancel")
      prompter_.answers.push_back(Prompter::Answer::Cancel);
    else
      throw ApiError("Die Antwort \"" + answer + "\" ist unbekannt: erlaubt sind yes, no und cancel.");
  }
}

std::string Session::tidy(const std::string& text) const {
  // Removes every occurrence of the private folder's path plus slash, e.g.
  // "<folder>/Beratungsdatei.kst" becomes "Beratungsdatei.kst"; until OpenBytes has made a folder
  // the text is returned as it is.
  return folder_ ? ReplaceAll(text, folder_->path() + "/", "") : text;
}

void Session::throwShownError() {
  // Only the first box of kind "error" is thrown; other kinds are left in the list for shown().
  for (const auto& s : prompter_.shown)
    if (s.kind == "error") throw ApiError(tidy(s.text));
}

json Session::shown() {
  json out = json::array();
  for (const auto& s : prompter_.shown) out.push_back({{"kind", s.kind}, {"text", tidy(s.text)}});
  // Draining the list makes each box appear in exactly one answer.
  prompter_.shown.clear();
  return out;
}

void Session::requireStudent() const {
  if (!loaded_) throw ApiError(kNoStudent);
}

void Session::refreshGrid() { view_.SetRows(ReadGridRows(dm_, view_.Rows())); }

json Session::OpenBytes(const std::string& bytes, const json& request) {
  // The old file is closed first; each call makes a new private folder that replaces the previous
  // one. The bytes are written to a temporary file, synced and then put in place with replace
  // before open reads them.
  closeFile();
  folder_ = std::make_unique<platform::PrivateFolder>(env_, "kesta-api");
  const std::string path = folder_->path() + "/" + bareName(request);
  platform::TempFile file(env_, path);
  file.write(bytes.data(), bytes.size());
  file.sync();
  file.replace(path);
  return open(path, request);
}

json Session::OpenPath(const std::string& path, const json& request) {
  // The caller's file is opened where it lies, so later changes and Save go to that file.
  closeFile();
  return open(path, request);
}

json Session::open(const std::string& path, const json& request) {
  takeAnswers(request);
  prompter_.students.clear();
  // A named student is queued for the own-name choice and, unless the request gave answers, one
  // "yes" is queued for the question that follows it.
  if (request.contains("student")) {
    prompter_.students.push_back(request["student"].get<long long>());
    if (prompter_.answers.empty()) prompter_.answers.push_back(Prompter::Answer::Yes);
  }
  // Without a named student the name choice of a class file is cancelled and the file stays
  // open for ChooseStudent.
  const bool started = main_.Start(path);
  loaded_ = started;
  if (started) {
    refreshGrid();
    return {{"loaded", true}, {"shown", shown()}, {"state", StateJson(main_, footer_)}, {"grid", GridJson(view_, dm_)}};
  }
  // Start failed but the file is still open with more than one student row: the caller must pick
  // one, so the list comes back with loaded false rather than an error.
  if (dm_.IsOpen() && dm_.qrySchueler.active() && dm_.qrySchueler.recordCount() > 1)
    return {{"loaded", false}, {"needsStudent", true}, {"students", studentsOf(dm_)}, {"shown", shown()}};
  // Otherwise the first error box shown becomes the error, and only without one the general
  // refusal below.
  throwShownError();
  throw ApiError("Die Datei enthält keinen Schüler oder kein Fächerangebot und kann nicht bearbeitet werden.");
}

json Session::ChooseStudent(const json& request) {
  if (!dm_.IsOpen()) throw ApiError("Es ist keine Datei geöffnet.");
  // Allowed only between an open that answered needsStudent and a loaded student.
  if (loaded_) throw ApiError("Der Schüler ist bereits gewählt.");
  takeAnswers(request);
  // The chosen id replaces any queued ids; a default "yes" is queued as in open.
  prompter_.students = {request.at("id").get<long long>()};
  if (prompter_.answers.empty()) prompter_.answers.push_back(Prompter::Answer::Yes);
  // When SelectOwnName fails, an error box becomes ApiError; without one the answer only reports
  // loaded false with what was shown.
  if (!main_.SelectOwnName()) {
    throwShownError();
    return {{"loaded", false}, {"shown", shown()}};
  }
  // After the selection the controller is marked opened and the student loaded, then the grid is
  // read as after open.
  main_.opened = true;
  main_.LoadStudent();
  loaded_ = true;
  refreshGrid();
  return {{"loaded", true}, {"shown", shown()}, {"state", StateJson(main_, footer_)}, {"grid", GridJson(view_, dm_)}};
}

json Session::Grid() {
  requireStudent();
  return GridJson(view_, dm_);
}

json Session::State() {
  requireStudent();
  return StateJson(main_, footer_);
}

Outcome Session::perform(const json& request, std::string& reason) {
  const std::string action = text(request, "action");
  // Copies grid_'s reason after each grid call, so reason always comes from the controller that
  // acted.
  auto grid = [&](Outcome o) {
    reason = grid_.Reason();
    return o;
  };
  if (action == "click") {
    const GridColumn column = columnOf(text(request, "column"));
    // The Abitur column cycles the Abitur subject; any other column must be a half-year, where the
    // course type cycles; other columns are refused.
    if (column == GridColumn::AbiturFach) return grid(grid_.CycleAbiturFach(text(request, "fach")));
    if (!HalfYearOf(column)) throw ApiError("Angeklickt werden können nur die Halbjahre und die Abiturspalte.");
    return grid(grid_.CycleCourseType(text(request, "fach"), HalfYearOf(column)));
  }
  if (action == "delete") return grid(grid_.DeleteKey(columnOf(text(request, "column")), text(request, "fach")));
  if (action == "pick") {
    const GridColumn column = columnOf(text(request, "column"));
    const std::string fach = text(request, "fach"), code = text(request, "code");
    if (column == GridColumn::Sprachenfolge) return grid(grid_.PickSequence(fach, code));
    if (column == GridColumn::BeginnJg) return grid(grid_.PickBeginGrade(fach, code));
    throw ApiError("Eine Auswahlliste gibt es nur in den Spalten SF und JG.");
  }
  if (action == "remove") return grid(grid_.RemoveChoices(text(request, "fach")));
  if (action == "select") {
    // The pending cell change is committed first, then the row's read-only state applied; the
    // outcome is that of CellChanged and reason stays empty.
    const Outcome o = grid_.CellChanged();
    grid_.ApplyRowReadOnly(text(request, "fach"));
    return o;
  }
  if (action == "copy") {
    const std::string von = text(request, "from"), bis = text(request, "to");
    Outcome o = Outcome::Refused;
    // E1–Q4 and E2–Q4 map to the two Hochschreiben ranges; any other pair, e.g. "E1" to "E2", goes
    // to CopyVonBis.
    if (von == "E1" && bis == "Q4")
      o = footer_.Hochschreiben(FooterController::CopyRange::EF1BisQ22);
    else if (von == "E2" && bis == "Q4")
      o = footer_.Hochschreiben(FooterController::CopyRange::EF2BisQ22);
    else
      o = footer_.CopyVonBis(von, bis);
    reason = footer_.Reason();
    return o;
  }
  if (action == "reset") {
    const std::string range = text(request, "range");
    if (range != "all" && range != "q") throw ApiError("Löschen kennt nur die Bereiche \"all\" und \"q\".");
    const Outcome o = footer_.Loeschen(range == "all" ? FooterController::ResetRange::EF1BisQ22
                                                      : FooterController::ResetRange::Q11BisQ22);
    reason = footer_.Reason();
    return o;
  }
  if (action == "scope") {
    const std::string value = text(request, "value");
    if (value != "E1" && value != "E2" && value != "G") throw ApiError("Geprüft werden kann nur für E1, E2 oder G.");
    // The scope change runs through RunUserAction, which yields the outcome; reason stays empty.
    return RunUserAction(main_, [&] {
      main_.ChooseScope(value);
      return Outcome::Done;
    });
  }
  if (action == "filter") {
    // A pending cell change is committed before the dataset is refiltered; a missing "on" means
    // the filter is off.
    grid_.CellChanged();
    dm_.SetShowOnlyChosen(request.value("on", false));
    dm_.qrySchuelerFaecher.refilter();
    return Outcome::Done;
  }
  if (action == "undo" || action == "redo") {
    const bool redo = action == "redo";
    const Outcome o = redo ? Redo(main_) : Undo(main_);
    // A refused undo or redo gets the fixed text, as nothing was there to undo or redo.
    if (o == Outcome::Refused) reason = redo ? kNothingToRedo : kNothingToUndo;
    return o;
  }
  throw ApiError("Die Aktion \"" + action + "\" gibt es nicht.");
}

json Session::Act(const json& request) {
  requireStudent();
  if (proposal_) throw ApiError("Ein Vorschlag wird gezeigt: Bitte ihn erst übernehmen oder verwerfen.");
  takeAnswers(request);
  // A caller that keeps the grid asks for the changed rows only; writing the whole grid is most
  // of a click's work.
  std::optional<GridRows> before;
  // Rows are copied before the action only when the caller asks for changes; otherwise the whole
  // grid is sent.
  if (request.value("changes", false)) before = view_.Rows();
  std::string reason;
  Outcome outcome;
  try {
    outcome = perform(request, reason);
  } catch (const std::invalid_argument& e) {
    throw ApiError(std::string("Die Aktion ist nicht möglich: ") + e.what());
  }
  refreshGrid();
  // A failed outcome carries an empty reason; its messages are in shown.
  json out{{"outcome", outcomeName(outcome)}, {"reason", outcome == Outcome::Failed ? std::string() : reason}};
  out["shown"] = shown();
  out["state"] = StateJson(main_, footer_);
  // nullopt from ChangedRows (other row count or subjects, e.g. after a filter) also leads to the
  // whole grid.
  const std::optional<std::vector<int>> changed = before ? ChangedRows(*before, view_.Rows()) : std::nullopt;
  if (changed)
    out["gridChanges"] = GridChangesJson(view_, *changed, dm_);
  else
    out["grid"] = GridJson(view_, dm_);
  return out;
}

json Session::Suggest(const json& request, SearchSettings settings) {
  requireStudent();
  // seconds defaults to the settings' value; plans defaults to 0 and always overrides maxPlans.
  settings.seconds = request.value("seconds", settings.seconds);
  settings.maxPlans = request.value("plans", 0LL);
  // The negated test also refuses NaN: 0 and NaN are refused, 3600 is accepted, 3600.5 is refused.
  if (!(settings.seconds > 0) || settings.seconds > 3600)
    throw ApiError("Die Suchzeit muss über 0 und höchstens 3600 Sekunden liegen.");
  // A new search replaces any proposal held; its changes become a preview over the grid, keyed by
  // subject and column.
  proposal_ = FindSuggestion(MemoryPlan::FromLoaded(main_, katalog_), settings);
  CoursePlanView::Preview cells;
  for (const CellChange& c : proposal_->changes) cells[{c.fachKrz, c.column}] = c.after;
  view_.SetPreview(std::move(cells));
  return {{"proposal", ProposalJson(*proposal_)}, {"grid", GridJson(view_, dm_)}};
}

json Session::AcceptSuggestion() {
  requireStudent();
  if (!proposal_) throw ApiError("Es gibt keinen Vorschlag, der übernommen werden könnte.");
  prompter_.shown.clear();
  // The proposal is moved out and the preview cleared before applying, so even if ApplySuggestion
  // throws, no proposal stays shown.
  const SearchResult proposal = std::move(*proposal_);
  proposal_.reset();
  view_.SetPreview({});
  const Outcome outcome = ApplySuggestion(main_, grid_, proposal);
  refreshGrid();
  return {{"outcome", outcomeName(outcome)},
          {"shown", shown()},
          {"state", StateJson(main_, footer_)},
          {"grid", GridJson(view_, dm_)}};
}

json Session::DiscardSuggestion() {
  requireStudent();
  // Without a proposal this only answers the grid again; it is not refused.
  proposal_.reset();
  view_.SetPreview({});
  return {{"grid", GridJson(view_, dm_)}};
}

json Session::Abitur() {
  requireStudent();
  // The first call builds the data module on dm_'s conABP connection and the controller over it,
  // sharing the session's prompter.
  if (!abitur_) {
    dmb_ = std::make_unique<TDMB>(dm_.conABP);
    abitur_ = std::make_unique<AbiturController>(*dmb_, dm_.Grid, prompter_);
  }
  // Reaching the page reads the rows as they are; a row being typed into is kept.
  if (abitur_->EditedRow() < 0) {
    // The student is located first so that the Zulassung field read next belongs to the current
    // student; "J" means admitted.
    dm_.LocateStudent(main_.currentStudentId);
    abitur_->Load(main_.currentStudentId, dm_.Student("Zulassung") == "J");
  }
  return AbiturJson(*abitur_, dm_);
}

json Session::AbiturEdit(const json& request) {
  // If the page was never asked for, Abitur() builds and loads it, which also requires a loaded
  // student.
  if (!abitur_) Abitur();
  takeAnswers(request);
  const std::string edit = text(request, "edit");
  auto rowOf = [&] {
    const std::string fach = text(request, "fach");
    // The first row whose FachKrz matches is taken.
    for (int r = 0; r < abitur_->RowCount(); ++r)
      if (abitur_->Zeile(r).FachKrz == fach) return r;
    throw ApiError("Das Fach \"" + fach + "\" steht nicht auf der Abiturseite.");
  };
  auto columnOfKey = [&] {
    const std::string key = text(request, "column");
    for (const TAbiSpaltenDef& d : AbiSpalten())
      if (key == d.Feld) return d.Spalte;
    throw ApiError("Die Spalte \"" + key + "\" gibt es auf der Abiturseite nicht.");
  };
  // revert reports done true in every case; the other edits report what the controller returned.
  bool done = true;
  if (edit == "set")
    done = abitur_->SetText(rowOf(), columnOfKey(), text(request, "text"));
  else if (edit == "submit")
    done = abitur_->Submit();
  else if (edit == "revert")
    abitur_->Revert();
  else if (edit == "unlock")
    done = abitur_->SperrungAufheben(rowOf(), columnOfKey());
  else
    throw ApiError("Die Änderung \"" + edit + "\" gibt es auf der Abiturseite nicht.");
  return {{"done", done}, {"shown", shown()}, {"abitur", AbiturJson(*abitur_, dm_)}};
}

json Session::ChoiceFormData(const json& request) {
  requireStudent();
  // The default follows the grid's current filter; ReadChoiceForm gets the negation and only the
  // current student's id.
  const bool chosenOnly = request.value("chosenOnly", dm_.ShowOnlyChosen());
  return ChoiceFormJson(ReadChoiceForm(dm_, {main_.currentStudentId}, !chosenOnly), ChoiceFormShape::Keyed);
}

json Session::Save(std::string& bytes) {
  if (!dm_.IsOpen()) throw ApiError("Es ist keine Datei geöffnet.");
  // Only an open file is needed, not a loaded student; pending Abitur edits are submitted first so
  // that the bytes read from disk contain them.
  if (abitur_) abitur_->Submit();
  bytes = readBytes(dm_.FileName());
  return {{"name", std::filesystem::path(dm_.FileName()).filename().string()}, {"size", bytes.size()}};
}

json Session::Pack(const json& request, std::string& bytes) {
  requireStudent();
  // The caption "Beenden" marks a school without a mail address for the advice, so there is
  // nothing to send.
  if (main_.sendButtonCaption == "Beenden")
    throw ApiError("Die Schule hat keine E-Mail-Adresse für die Beratung angegeben; es gibt nichts zu senden.");
  prompter_.shown.clear();
  if (abitur_) abitur_->Submit();
  abitur_.reset();
  dmb_.reset();
  // The file name is kept before SendAndQuit and closeFile, and the bytes are read only after the
  // file is closed.
  const std::string file = main_.fileName;
  KeptMail mail;
  SendAndQuit(main_, mail, request.value("pack", true));
  closeFile();
  // An error box shown while sending wins over returning the bytes.
  throwShownError();
  bytes = readBytes(file);
  json to = json::array();
  for (const auto& r : mail.message.to) to.push_back({{"name", r.name}, {"address", r.address}});
  return {{"name", std::filesystem::path(file).filename().string()},
          {"size", bytes.size()},
          {"mail", {{"to", to}, {"subject", mail.message.subject}, {"text", mail.message.text}}},
          {"shown", shown()}};
}

}  // namespace kesta::api
