/*
 * Builds the offers of the course plan's cells and steps a cell through its offer. An offer is a
 * string of entries in stepping order, and a blank entry stands for no course, so only an offer
 * holding a blank lets the cell be emptied. CourseTypeOffer picks a default offer by subject and
 * half-year, RefineOffer narrows it by the school profile or the combination rules, and StepValue
 * writes the entry that follows the cell's current value. AbiturOffer builds the Abitur cell's
 * offer from the Q-phase course types and the numbers other subjects already hold.
 */
#include "control/CellOffers.h"

#include <cctype>

#include "storage/Text.h"
#include "storage/Vocabulary.h"
#include "workspace/RowPredicates.h"

namespace kesta {

namespace {

// Case-insensitive, so an "l" in a profile offer counts as "L".
bool hasLetter(const std::string& offer, char upper) {
  return offer.find(upper) != std::string::npos ||
         offer.find(static_cast<char>(std::tolower(static_cast<unsigned char>(upper)))) != std::string::npos;
}

// What an offer entry stores: "L" advanced course, "Z" supplementary course, " " no course.
Value storedForm(const std::string& field, char entry) {
  if (entry == ' ') return Value();
  // The Abitur cell stores its digit as a number: '3' becomes 3.
  if (field == "AbiturFach") return Value(static_cast<long long>(entry - '0'));
  if (entry == 'L') return Value(vocab::kAdvanced);
  if (entry == 'Z') return Value(vocab::kSupplementary);
  return Value(std::string(1, entry));
}

std::string introductoryOffer(const RowView& row, int h, OfferContext& ctx) {
  const std::string s = row.asString("StatistikKrz");
  // An oral-only subject at a Weiterbildung school gets "M " before any other rule applies.
  const bool oralOnly = ctx.schulform == vocab::kWeiterbildung && row.asString("NurMuendlich") == "J";
  if (oralOnly) return RefineOffer(row, "M ", h, ctx);
  if (row.asString(h == 1 ? "E1_S_M" : "E2_S_M") == "J") return RefineOffer(row, "S ", h, ctx);
  // German and mathematics have no blank entry, so their cells cannot be emptied.
  if (s == vocab::kGerman || s == vocab::kMathematics) return RefineOffer(row, "S", h, ctx);
  if (s == vocab::kDeepeningCourse) return "M ";
  // An empty offer makes StepValue clear the cell.
  if (s == vocab::kProjectCourse) return "";
  if (row.asString("IstFS") == "J")
    return IsBeginGradePlausible(row, ctx.upperSecondaryGrades) ? RefineOffer(row, "S ", h, ctx) : "";
  return RefineOffer(row, "SM ", h, ctx);
}

std::string qualificationOffer(const RowView& row, int h, OfferContext& ctx) {
  const std::string s = row.asString("StatistikKrz");
  const bool wb = ctx.schulform == vocab::kWeiterbildung;
  if (s == vocab::kGerman || s == vocab::kMathematics) {
    // Weiterbildung: Q1.1 offers "S" then "L", Q1.2 only "S", Q2 "M" and "S". Otherwise Q1.1
    // offers "L" then "S", Q2.2 adds "M", and the rest offer only "S".
    if (wb) return RefineOffer(row, h == 3 ? "SL" : h == 4 ? "S" : "MS", h, ctx);
    return RefineOffer(row, h == 3 ? "LS" : h == 6 ? "MS" : "S", h, ctx);
  }
  if (wb && row.asString("NurMuendlich") == "J") return RefineOffer(row, "M ", h, ctx);
  if (s == vocab::kDeepeningCourse || s == vocab::kProjectCourse || s == vocab::kLiterature ||
      s == vocab::kInstrumental)
    return RefineOffer(row, "M ", h, ctx);
  // A new foreign language is not refined, and an implausible begin grade leaves it no offer at
  // all.
  if (IsNewForeignLanguage(row, ctx.schulform))
    return IsBeginGradePlausible(row, ctx.upperSecondaryGrades) ? (wb ? "MS " : "S ") : "";
  if (s == vocab::kHistory || s == vocab::kSocialSciences) {
    // The refined offer loses its blanks, the supplementary "Z" is appended, then one blank. In
    // Q2.1 and Q2.2 a "Z" the profile gives appears twice: "MSZ" + "Z" + " " is "MSZZ ", which
    // becomes "MSZ ".
    std::string offer = Trim(RefineOffer(row, h == 3 ? "MSL" : "MS", h, ctx)) + SupplementaryOffer(row, h, ctx) + " ";
    if (h == 5 || h == 6) {
      const size_t zz = offer.find("ZZ");
      if (zz != std::string::npos) offer.replace(zz, 2, "Z");
    }
    return offer;
  }
  // Only a subject marked "J" in AF12_Moegl gets "L", and only in Q1.1.
  if (row.asString("AF12_Moegl") == "J") return RefineOffer(row, h == 3 ? "MSL " : "MS ", h, ctx);
  if (row.asString("AF14_Moegl") == "J") return RefineOffer(row, "MS ", h, ctx);
  return RefineOffer(row, "M ", h, ctx);
}

}  // namespace

bool CourseTypeOffer(const RowView& row, int h, OfferContext& ctx, std::string& offer) {
  if (h <= 2) {
    offer = introductoryOffer(row, h, ctx);
    return true;
  }
  if (h == 6 && row.asString("Kursart_Q3") == vocab::kAdvanced) return false;
  offer = qualificationOffer(row, h, ctx);
  return true;
}

std::string RefineOffer(const RowView& row, const std::string& defaultOffer, int halfYear, OfferContext& ctx) {
  const std::string s = row.asString("StatistikKrz");
  const std::string fach = row.asString("FachKrz");
  // Both rule sets keep this half-year as their Spalte after the call.
  ctx.profil.Spalte = halfYear;
  ctx.kombi.Spalte = halfYear;
  std::string p = ctx.profil.ErlaubteKursarten(fach);
  // The combination rules get the half-year only for religion codes, 0 otherwise.
  if (p.empty()) p = ctx.kombi.ErlaubteKursarten(fach, s, vocab::IsReligionCode(s) ? halfYear : 0);
  if (p.empty()) return defaultOffer;
  const bool defaultHasL = hasLetter(defaultOffer, 'L');
  // An "L" the default does not offer is removed, and outside Q1.1 no "L" survives; removing every
  // entry leaves " ". Example: default "MS " with profile "LS" gives "S".
  if ((!defaultHasL && hasLetter(p, 'L')) || (defaultHasL && halfYear != 3)) {
    std::string withoutL;
    for (char c : p)
      if (c != 'L' && c != 'l') withoutL += c;
    p = withoutL.empty() ? " " : withoutL;
  }
  // A default holding a blank keeps the cell emptiable: "S" becomes "S ".
  if (defaultOffer.find(' ') != std::string::npos && p.find(' ') == std::string::npos) p += ' ';
  return p;
}

std::string SupplementaryOffer(const RowView& row, int halfYear, const OfferContext& ctx) {
  const std::string s = row.asString("StatistikKrz");
  if (s != vocab::kHistory && s != vocab::kSocialSciences) return "";
  const std::string& start = s == vocab::kHistory ? ctx.zkBeginnGE : ctx.zkBeginnSW;
  // A start setting "N", a teaching language other than "D", a half-year other than Q2.1 or Q2.2,
  // or a course type in Kursart_Q2 each rule out the supplementary course.
  if (start == "N" || row.asString("USprache") != "D" || (halfYear != 5 && halfYear != 6) ||
      !Trim(row.asString("Kursart_Q2")).empty())
    return "";
  return "Z";
}

void StepValue(RowEdit& row, const std::string& field, const std::string& offer) {
  if (offer.empty()) {
    row.setValue(field, Value());
  } else {
    const std::string current = row.asString(field);
    // The current value's first character is looked up, a blank when empty; the entry after it is
    // written, wrapping past the end. Example: offer "MS " with "S" gives the blank, so the field
    // is cleared; an empty field finds the blank at 2, wraps to 0 and gets "M". A character not in
    // the offer steps to entry 1.
    size_t p = offer.find(current.empty() ? ' ' : current[0]);
    p = (p == std::string::npos ? 0 : p) + 1;
    if (p >= offer.size()) p = 0;
    char e = offer[p];
    bool supplementary = e == 'Z';
    if (e == 'L') {
      // A subject marked "N" in AF12_Moegl skips "L" to the entry after it, without wrapping; when
      // "L" is the last entry, the field is cleared.
      if (row.asString("AF12_Moegl") != "N") {
        row.setValue(field, Value(vocab::kAdvanced));
      } else if (p + 1 < offer.size()) {
        // A subject that may not be an advanced course skips "L".
        e = offer[p + 1];
        row.setValue(field, storedForm(field, e));
        supplementary = e == 'Z';
      } else {
        row.setValue(field, Value());
      }
    } else if (!supplementary) {
      row.setValue(field, storedForm(field, e));
    }
    const std::string s = row.asString("StatistikKrz");
    if (supplementary && (s == vocab::kHistory || s == vocab::kSocialSciences)) {
      // The supplementary course always covers Q2.1 and Q2.2.
      row.setValue("Kursart_Q2", Value());
      if (row.asString("USprache") == "D") {
        row.setValue("Kursart_Q3", Value(vocab::kSupplementary));
        row.setValue("Kursart_Q4", Value(vocab::kSupplementary));
      }
    }
  }
  // A value made only of blanks is stored as null.
  if (Trim(row.asString(field)).empty() && !row.isNull(field)) row.setValue(field, Value());
}

std::string AbiturOffer(const RowView& row, const OfferContext& ctx) {
  const std::string s = row.asString("StatistikKrz");
  const std::string v = row.asString("AbiturFach");
  // Outside a Weiterbildung school, a subject without an EF.1 course gets only the blank.
  if (ctx.schulform != vocab::kWeiterbildung && row.asString("Kursart_E1").empty()) return " ";
  std::string pattern;
  for (int n = 3; n <= 6; ++n) {
    const std::string k = row.asString(vocab::HalfYearColumn("Kursart_", n));
    // The pattern takes the first character of each filled Q-phase course type, so an empty
    // half-year gives a shorter pattern that matches none of the cases below.
    if (!k.empty()) pattern += k[0];
  }
  // The given numbers, in their order, that no other subject holds at the last check.
  auto free = [&](const std::string& digits) {
    std::string used = ctx.abiNummern;
    // The row's own number is removed from the used list first, so the subject can keep it.
    // Example: abiNummern "1234" with own "3" leaves "124", and free("34") gives "3".
    const size_t own = v.empty() ? std::string::npos : used.find(v);
    if (own != std::string::npos) used.erase(own, v.size());
    std::string out;
    for (char d : digits)
      if (used.find(d) == std::string::npos) out += d;
    return out;
  };
  const bool sport = s == vocab::kSport;
  // Four advanced courses give "12", or "2" for sport, with no blank and no check of the numbers
  // already used.
  if (pattern == "LLLL") return sport ? "2" : "12";
  // Sport gets "4 " without the check; other subjects get whichever of 3 and 4 are free.
  if (pattern == "SSSS") return sport ? "4 " : free("34") + " ";
  if (pattern == "SSSM") return sport ? free("4") + " " : free("43") + " ";
  return " ";
}

}  // namespace kesta
