/*
 * Turns the controllers' view state into the JSON the web front end reads: the course-plan grid in
 * full or as changed rows, the window state with checks, boxes and undo/redo, a search result, and
 * the Abitur points grid. Grid rows and Abitur rows carry their cells in the same order as the
 * column arrays sent with them, so the client pairs them by index. Colours are sent as "#RRGGBB"
 * text.
 */
#include "api/ApiJson.h"

#include <cstdio>

#include "check/AbiturGrid.h"
#include "control/CellReasons.h"
#include "control/MessageLists.h"
#include "control/SuggestionJson.h"
#include "storage/Text.h"
#include "storage/Vocabulary.h"

namespace kesta::api {

namespace {

using nlohmann::json;

std::string hexColour(unsigned rgb) {
  char text[8];
  // Masks to 24 bits and pads to six upper-case hex digits, so 0x1A2B gives "#001A2B".
  std::snprintf(text, sizeof text, "#%06X", rgb & 0xFFFFFFu);
  return text;
}

unsigned rgbOf(TFarbe farbe) {
  const TRgb rgb = FarbeAlsRgb(farbe);
  // Packs red into the high byte and blue into the low byte, the order in which hexColour writes
  // them.
  return (unsigned{rgb.Rot} << 16) | (unsigned{rgb.Gruen} << 8) | rgb.Blau;
}

json pickList(const PickList& list) {
  json out = json::array();
  // Keeps the list's order, with one {code, text} object per entry.
  for (const auto& [code, text] : list) out.push_back({{"code", code}, {"text", text}});
  return out;
}

json cellJson(const GridCell& c) {
  return {{"text", c.text},
          {"code", c.code},
          {"tip", c.tip},
          {"group", ColourGroupName(c.group)},
          {"background", hexColour(c.background)},
          {"ink", InkName(c.ink)},
          {"bold", c.bold},
          {"centred", c.centred},
          {"pointsMark", c.pointsMark},
          {"rightLine", c.rightLine},
          {"proposed", c.proposed},
          {"locked", c.locked},
          {"conflict", c.conflict},
          {"profile", c.profile},
          {"writable", c.writable}};
}

json boxJson(const CountBox& b) { return {{"text", b.text}, {"colour", BoxColourName(b.colour)}}; }

template <size_t N>
json boxesJson(const std::array<CountBox, N>& boxes) {
  json out = json::array();
  for (const CountBox& b : boxes) out.push_back(boxJson(b));
  return out;
}

json historyJson(bool can, const std::string& label, const char* verb, const char* none) {
  // With an entry, the text joins verb and label, e.g. "Rückgängig: " followed by the label.
  // Without one, the label is empty and the fixed none text is shown.
  return {{"enabled", can}, {"label", can ? label : std::string()}, {"text", can ? verb + label : std::string(none)}};
}

json rowJson(const CoursePlanView& view, int r) {
  const GridRow& row = view.Rows().rows[static_cast<size_t>(r)];
  json cells = json::array();
  // One cell per GridColumn in enum order, matching the columns array of GridJson.
  for (int c = 0; c < kGridColumnCount; ++c) cells.push_back(cellJson(view.Cell(r, static_cast<GridColumn>(c))));
  return {{"fach", row.fachKrz()},    {"name", row.text[static_cast<int>(GridColumn::FachBez)]},
          {"sequence", row.sequence}, {"beginGrade", row.beginGrade},
          {"language", row.language}, {"cells", std::move(cells)}};
}

json gridFlags(const CoursePlanView& view, const TDM& dm) {
  // Shared by the full grid and the change list, so both refresh the current row, the preview
  // state and the only-chosen filter.
  return {
      {"currentRow", view.CurrentRow()}, {"previewing", view.Previewing()}, {"showOnlyChosen", dm.ShowOnlyChosen()}};
}

}  // namespace

json GridJson(const CoursePlanView& view, const TDM& dm) {
  json columns = json::array();
  for (int c = 0; c < kGridColumnCount; ++c) {
    const GridColumn column = static_cast<GridColumn>(c);
    const GridColumnLook& look = ColumnLook(column);
    columns.push_back({{"key", ColumnKey(column)},
                       {"title", look.title},
                       {"group", look.group},
                       {"width", look.widthInCharacters},
                       {"rightLine", look.rightLine}});
  }
  json rows = json::array();
  for (int r = 0; r < view.RowCount(); ++r) rows.push_back(rowJson(view, r));
  // The flags come first, then columns, rows and the two pick lists; the begin-grade list is built
  // from dm.
  json out = gridFlags(view, dm);
  out["columns"] = std::move(columns);
  out["rows"] = std::move(rows);
  out["sequenceList"] = pickList(SequencePickList());
  out["beginGradeList"] = pickList(BeginGradePickList(dm));
  return out;
}

json GridChangesJson(const CoursePlanView& view, const std::vector<int>& rows, const TDM& dm) {
  json changed = json::array();
  // Only the listed rows are sent, each tagged with its index so the client can replace it in
  // place; columns and pick lists are not repeated.
  for (const int r : rows) {
    json row = rowJson(view, r);
    row["index"] = r;
    changed.push_back(std::move(row));
  }
  json out = gridFlags(view, dm);
  out["rows"] = std::move(changed);
  return out;
}

json StateJson(MainController& main, const FooterController& footer) {
  const CheckView& v = main.Checks().View();
  json scopes = json::array();
  for (const auto& [text, value] : main.Checks().ScopeChoices()) scopes.push_back({{"text", text}, {"value", value}});
  const UndoHistory& h = main.history;
  // Labels are read only when an entry exists; otherwise they stay empty.
  const std::string undoLabel = h.CanUndo() ? h.NextUndo().label : std::string();
  const std::string redoLabel = h.CanRedo() ? h.NextRedo().label : std::string();
  // suggestEnabled holds while either obligation list still has messages. sendEnabled is false
  // while the send button reads "Beenden". The counsellor address is read only when data is open.
  return {
      {"caption", main.caption},
      {"student",
       {{"id", main.currentStudentId},
        {"name", main.name},
        {"firstName", main.firstName},
        {"className", main.className},
        {"box", main.studentBox}}},
      {"heading", v.heading},
      {"scope", main.Checks().Scope()},
      {"scopeChoices", scopes},
      {"range", v.range},
      {"lists", MessageListsJson(v.lists)},
      {"courses", boxesJson(v.courses)},
      {"hours", boxesJson(v.hours)},
      {"totalCourses", boxJson(v.totalCourses)},
      {"totalHours", boxJson(v.totalHours)},
      {"averageE", boxJson(v.averageE)},
      {"averageQ", boxJson(v.averageQ)},
      {"detail", v.detail},
      {"errors", v.errors},
      {"courseCounts", v.courseCounts},
      {"hourSums", v.hourSums},
      {"creditable", v.creditable},
      {"annualHours", v.annualHours},
      {"undo", historyJson(h.CanUndo(), undoLabel, "Rückgängig: ", "Nichts rückgängig zu machen")},
      {"redo", historyJson(h.CanRedo(), redoLabel, "Wiederholen: ", "Nichts zu wiederholen")},
      {"suggestEnabled", !v.lists.obligations.empty() || !v.lists.writtenObligations.empty()},
      {"resetEnabled", footer.ResetEnabled()},
      {"resetReason", ResetDisabledReason(main.Data())},
      {"copyRanges", FooterController::CopyRangeItems()},
      {"resetRanges", FooterController::ResetRangeItems()},
      {"abiturTabVisible", main.abiturTabVisible},
      {"sendEnabled", main.sendButtonCaption != "Beenden"},
      {"counsellor", main.Data().IsOpen() ? main.Data().School("BeratungslehrerEMail") : std::string()},
  };
}

json ProposalJson(const SearchResult& r) {
  json out = SearchResultJson(r, "fach");
  // Adds the cancelled flag to the shared search-result JSON.
  out["cancelled"] = r.cancelled;
  return out;
}

json AbiturJson(const AbiturController& abitur, TDM& dm) {
  json columns = json::array();
  // Titles are split into lines at "~", so "Abitur-~fach" becomes "Abitur-" and "fach" on two
  // lines.
  for (const TAbiSpaltenDef& d : AbiSpalten())
    columns.push_back({{"key", d.Feld},
                       {"title", ReplaceAll(d.Titel, "~", "\n")},
                       {"group", d.Gruppe},
                       {"width", d.Breite},
                       {"intermediate", IstZwischenergebnis(d.Spalte)},
                       {"rightLine", HatTrennlinie(d.Spalte)}});
  json rows = json::array();
  for (int r = 0; r < abitur.RowCount(); ++r) {
    json cells = json::array();
    for (const TAbiSpaltenDef& d : AbiSpalten()) {
      // The current-cell highlight is never applied here (false), so every cell is sent with its
      // plain colour.
      const TAbiZellAussehen a = abitur.Aussehen(r, d.Spalte, false);
      // q is -1 outside the points columns, which keeps the HatKreis and PunkteGesperrt calls to
      // indices 0..3.
      const int q = PunkteIndex(d.Spalte);
      cells.push_back({{"text", abitur.Text(r, d.Spalte)},
                       {"background", hexColour(rgbOf(a.Hintergrund))},
                       {"bold", a.Fett},
                       {"red", a.RoteSchrift},
                       {"editable", abitur.Editierbar(r, d.Spalte)},
                       {"circle", q >= 0 && abitur.Zeile(r).HatKreis(q)},
                       {"locked", q >= 0 && abitur.PunkteGesperrt(r, q)}});
    }
    rows.push_back({{"fach", abitur.Zeile(r).FachKrz}, {"cells", cells}});
  }
  // The heading is built as "NameVorname (Klasse)" from the student record.
  return {{"student", dm.Student("NameVorname") + " (" + dm.Student("Klasse") + ")"},
          {"bllPunkte", dm.Student("BLL_Punkte")},
          {"zugelassen", abitur.Zugelassen()},
          {"editedRow", abitur.EditedRow()},
          {"columns", columns},
          {"rows", rows}};
}

}  // namespace kesta::api
