/*
 * Sorts the plan's subject rows into the named lists the rule families read, and marks rows that
 * share a statistic key with a bilingual row. KlassifiziereFaecher must run before
 * MarkiereMultiFaecher, which reads LstBili. Every list is cleared first, so a rerun rebuilds the
 * lists instead of adding to them.
 */
#include "check/PlanFacts.h"

#include <string_view>

#include "check/FachListe.h"

namespace kesta {

using namespace std::string_view_literals;

void PlanFacts::KlassifiziereFaecher() {
  for (std::string* list : {&LstPX,   &LstD,   &LstFSFortgef, &LstFSNeu, &LstMS,
                            &LstME,   &LstM,   &LstNW,        &LstWN,    &LstRE,
                            &LstSP,   &LstVX,  &LstGE,        &LstSW,    &LstGWSonst,
                            &LstPL,   &LstAF1, &LstAF2,       &LstAF3,   &LstFremdUnterricht,
                            &LstBili, &LstAbi, &LstLK,        &LstGK})
    list->clear();

  const std::string gradeEF = std::to_string(JahrgangEF);
  // An empty school form is handled like GY and GE.
  const bool gymnasial = Schulform == "GY"sv || Schulform == "GE"sv || Schulform.empty();
  for (const SubjectRow& f : Faecher) {
    const std::string& F = f.FachInternKrz;
    const std::string& K = f.FachStatKrz;
    const std::string& G = f.Fachgruppe;
    const std::string& B = f.BeginnJahrgang;

    // This chain puts a row into at most one of these lists. PX is tested before the subject
    // groups, and VX only when no group matched; the lists below are filled independently.
    if (K == "PX"sv)
      LAdd(LstPX, F);
    else if (G == "D"sv)
      LAdd(LstD, F);
    else if (G == "FS"sv)
      LAdd((B.empty() || B < "05" || !(B < gradeEF)) ? LstFSNeu : LstFSFortgef, F);
    else if (G == "MS"sv)
      LAdd(LstMS, F);
    else if (G == "ME"sv)
      LAdd(LstME, F);
    else if (G == "M"sv)
      LAdd(LstM, F);
    else if (G == "NW"sv)
      LAdd(LstNW, F);
    else if (G == "WN"sv)
      LAdd(LstWN, F);
    else if (G == "RE"sv)
      LAdd(LstRE, F);
    else if (G == "SP"sv)
      LAdd(LstSP, F);
    else if (K == "VX"sv)
      LAdd(LstVX, F);

    if (f.Unterrichtssprache != "D"sv) LAdd(LstFremdUnterricht, F);
    if (f.Abiturfach > 0) LAdd(LstAbi, F);

    if (gymnasial) {
      if (K == "GE"sv)
        LAdd(LstGE, F);
      else if (K == "SW"sv)
        LAdd(LstSW, F);
      else if (K == "EK"sv || K == "PA"sv || K == "RK"sv || K == "PS"sv)
        LAdd(LstGWSonst, F);
      else if (K == "PL"sv)
        LAdd(LstPL, F);
    } else if (Schulform == "WB"sv) {
      if (K == "GW"sv)
        LAdd(LstGE, F);
      else if (G == "GS"sv)
        LAdd(LstSW, F);
      else if (K == "PL"sv)
        LAdd(LstPL, F);
    } else if (Schulform == "BK"sv) {
      if (K == "GL"sv) LAdd(LstGE, F);
    }

    if (f.Unterrichtssprache != "D"sv && f.Fremdsprache == "-"sv) LAdd(LstBili, F);

    // A row taken as LK in one Q half-year and as a basic course in another ends up in both LstLK
    // and LstGK.
    for (int h = 3; h <= 6; ++h) {
      const std::string& ka = f.KA[h];
      if (ka == "LK"sv)
        LAdd(LstLK, F);
      else if (ka == "GKS"sv || ka == "GKM"sv || ka == "ZK"sv)
        LAdd(LstGK, F);
    }
  }

  // The field lists are unions of the group lists built above. Field II draws only on lists filled
  // per school form, so under BK it receives only rows with key "GL".
  LstAF1 = LUnion(LUnion(LUnion(LUnion(LstD, LstFSFortgef), LstFSNeu), LstMS), LstME);
  LstAF2 = LUnion(LUnion(LUnion(LstGE, LstSW), LstGWSonst), LstPL);
  LstAF3 = LUnion(LUnion(LstM, LstNW), LstWN);
}

void PlanFacts::MarkiereMultiFaecher() {
  for (const std::string& krz : LMitglieder(LstBili)) {
    const SubjectRow* bili = FindSubject(krz);
    if (!bili) continue;
    bool marked = false;
    for (SubjectRow& r : Faecher)
      if (&r != bili && r.FachStatKrz == bili->FachStatKrz && r.Multi == "-"sv) {
        r.Multi = "+";
        marked = true;
      }
    // The bilingual row is marked only when some other row was marked. Its mutable element is
    // reached by index, because bili points to const.
    if (marked) Faecher[bili - Faecher.data()].Multi = "+";
  }
}

}  // namespace kesta
