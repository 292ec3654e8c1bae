/*
 * Converts a ChoiceForm to JSON in either ChoiceFormShape and reads the compact shape back.
 * ChoiceFormJson passes each student to studentJson, which passes each subject to subjectJson, and
 * the same shape goes down every level, so one call gives one consistent layout.
 * ChoiceFormFromJson expects exactly what the compact branches write: the titles and subject rows
 * by position, every other field by key.
 */
#include "output/ChoiceFormJson.h"

namespace kesta {

using json = nlohmann::json;

namespace {

json subjectJson(const ChoiceFormSubject& l, ChoiceFormShape shape) {
  // These five values are not key/value pairs, so nlohmann::json makes this an array, which
  // ChoiceFormFromJson reads back by position 0..4 in this order.
  if (shape == ChoiceFormShape::Compact) return {l.bezeichnung, l.fsBeginnJg, l.sprachenfolge, l.kursart, l.abiturFach};
  // Each element is a two-element list with a string first, so nlohmann::json turns the whole list
  // into an object with these keys.
  return {{"bezeichnung", l.bezeichnung},
          {"fsBeginnJg", l.fsBeginnJg},
          {"sprachenfolge", l.sprachenfolge},
          {"kursart", l.kursart},
          {"abiturFach", l.abiturFach}};
}

json studentJson(const ChoiceFormStudent& s, ChoiceFormShape shape) {
  json subjects = json::array();
  for (const ChoiceFormSubject& l : s.subjects) subjects.push_back(subjectJson(l, shape));
  json out{{"id", s.id},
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
           {"subjects", subjects}};
  // The web app's printed form shows belegFehlerMsg only; the list stays out of its answer.
  if (shape == ChoiceFormShape::Compact) out["errorMessages"] = s.errorMessages;
  return out;
}

}  // namespace

json ChoiceFormJson(const ChoiceForm& f, ChoiceFormShape shape) {
  json students = json::array();
  for (const ChoiceFormStudent& s : f.students) students.push_back(studentJson(s, shape));
  json out{{"heading", f.heading},
           {"counsellingText", f.counsellingText},
           {"parentSignature", f.parentSignature},
           {"printedAt", f.printedAt},
           {"students", students}};
  if (shape == ChoiceFormShape::Compact) {
    // The three titles become one list, which ChoiceFormFromJson reads back with at(0)..at(2).
    out["bezeichnung"] = {f.bezeichnung1, f.bezeichnung2, f.bezeichnung3};
  } else {
    out["bezeichnung1"] = f.bezeichnung1;
    out["bezeichnung2"] = f.bezeichnung2;
    out["bezeichnung3"] = f.bezeichnung3;
  }
  return out;
}

ChoiceForm ChoiceFormFromJson(const json& j) {
  ChoiceForm f;
  // Only the compact shape can be read: a keyed object has no "bezeichnung" key, so at() throws
  // here.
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
    // value() makes this key optional, so compact output without "errorMessages" gives an empty
    // list, while every key read with at() throws when it is missing.
    s.errorMessages = js.value("errorMessages", std::vector<std::string>{});
    s.beratungslehrer = js.at("beratungslehrer");
    s.datumBeratung = js.at("datumBeratung");
    s.studentSignature = js.at("studentSignature");
    // Subject rows are read by position, so a keyed subject object fails at at(0).
    for (const json& l : js.at("subjects")) s.subjects.push_back({l.at(0), l.at(1), l.at(2), l.at(3), l.at(4)});
    f.students.push_back(std::move(s));
  }
  return f;
}

}  // namespace kesta
