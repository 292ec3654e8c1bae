#pragma once
#include <nlohmann/json.hpp>

#include "output/ChoiceForm.h"

namespace kesta {

// The two shapes the choice form takes as JSON. Both hold every text of each student's block;
// they differ in how the school's titles and the subject lines are written.
enum class ChoiceFormShape {
  // For the web app, which prints the form itself: "bezeichnung1".."bezeichnung3" and each
  // subject as an object with named fields.
  Keyed,
  // Between the processes of a collection: the titles as one list "bezeichnung", each subject
  // as a row [bezeichnung, fsBeginnJg, sprachenfolge, kursart, abiturFach], and also the open
  // obligations ("errorMessages"). ChoiceFormFromJson reads it back.
  Compact,
};

nlohmann::json ChoiceFormJson(const ChoiceForm& form, ChoiceFormShape shape);

// The reverse of the compact shape, also of an earlier version's output without
// "errorMessages"; throws nlohmann::json::exception on a malformed object.
ChoiceForm ChoiceFormFromJson(const nlohmann::json& j);

}  // namespace kesta
