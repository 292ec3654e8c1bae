#pragma once
#include <string>
#include <vector>

#include "check/NMFachKombi.h"
#include "check/Schulprofil.h"
#include "workspace/RowAccess.h"

namespace kesta {

// What the offer of a grid cell depends on besides the subject row.
struct OfferContext {
  std::string schulform;
  const std::vector<std::string>& upperSecondaryGrades;
  TNMFachKombi& kombi;                 // its Spalte is set to the half-year being offered
  TSchulprofil& profil;                // likewise
  std::string zkBeginnGE, zkBeginnSW;  // the school's start settings of the supplementary course
  std::string abiNummern;              // the Abitur-subject numbers the last check found
};

// The offer of the course-type cell of half-year 1..6: entries "M", "S", "L", "Z", " " in
// stepping order. False when Q2.2 follows an advanced course of Q2.1 (Q2.2 becomes "LK"
// without an offer).
bool CourseTypeOffer(const RowView& row, int halfYear, OfferContext& ctx, std::string& offer);
// The default offer of half-year 1..6, narrowed by the school profile or, without a profile
// offer, by the combination rules.
std::string RefineOffer(const RowView& row, const std::string& defaultOffer, int halfYear, OfferContext& ctx);
// "Z" when the row (history or social sciences) may take the supplementary course in
// half-year 1..6, else "".
std::string SupplementaryOffer(const RowView& row, int halfYear, const OfferContext& ctx);
// The offer of the Abitur cell: digits "1".."4" and " ".
std::string AbiturOffer(const RowView& row, const OfferContext& ctx);

// The stepping rule: writes the entry of offer that follows the field's current value
// (wrapping), with the advanced-course skip and the supplementary course of history and
// social sciences. An empty offer clears the field.
void StepValue(RowEdit& row, const std::string& field, const std::string& offer);

}  // namespace kesta
