/*
 * Answers the rules' questions about the subject table. FindSubject locates a row through a
 * packed-number index. Every per-half-year test runs through EveryHalfYear, which applies a
 * course-type test to each half-year; for a multi subject, another row with the same key may cover
 * a failing half-year. Set queries walk a list text with AnyMember and apply the same row helpers
 * to each member. An unknown code yields a null row, which fails every test, counts zero and gives
 * empty texts.
 */
#include "check/PlanFacts.h"

#include <cstdint>
#include <string_view>

#include "check/FachListe.h"
#include "storage/Text.h"

namespace kesta {

using namespace std::string_view_literals;

namespace {

// A code of up to eight characters as one number, upper-cased; longer codes share kLongCode.
constexpr std::uint64_t kLongCode = ~std::uint64_t{0};
std::uint64_t PackedCode(std::string_view krz) {
  // Each byte takes 8 of the 64 bits; e.g. "de" packs to 0x4445 like "DE", so equal numbers mean
  // the codes differ at most in case. All longer codes share kLongCode and need a text comparison.
  if (krz.size() > 8) return kLongCode;
  std::uint64_t value = 0;
  // Upper-cased as ToUpper does (ASCII letters only), without building the upper-case copy.
  for (char c : krz) value = (value << 8) | static_cast<unsigned char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
  return value;
}

// Half-years outside 1..6 hold no course.
const std::string& CourseTypeIn(const SubjectRow& f, int h) {
  // Returned by reference, so the empty string must outlive the call; a static does.
  static const std::string none;
  return (h >= 1 && h <= 6) ? f.KA[h] : none;
}

bool IsTaken(const std::string& ka) { return !ka.empty(); }
bool IsWritten(const std::string& ka) { return ka == "LK"sv || ka == "GKS"sv; }

// Filter "" any course type, "+XX" exactly XX, "-XX" anything but XX; the half-year must be taken.
bool TakenWithFilter(const std::string& ka, std::string_view filter) {
  if (!IsTaken(ka)) return false;
  if (filter.empty()) return true;
  // The first character is the operator and the rest the course type; a filter starting with any
  // other character accepts every taken course type.
  const std::string_view type = filter.substr(1);
  return filter[0] == '+' ? KrzGleich(ka, type) : filter[0] == '-' ? !KrzGleich(ka, type) : true;
}

// Rows that count as one subject share this key: the statistic code, a language's first letter.
std::string_view MultiKey(const SubjectRow& f) {
  const std::string_view key = f.FachStatKrz;
  // A language row keyed "E5" gives "E" and so matches one keyed "E9"; other rows keep their whole
  // key.
  return f.Fremdsprache == "+"sv ? key.substr(0, 1) : key;
}

// Whether every half-year a..b of the subject meets the test; for a multi subject a half-year
// also passes when another row with the same key meets it.
template <typename Test>
bool EveryHalfYear(const std::vector<SubjectRow>& rows, const SubjectRow* f, int a, int b, bool multi, Test test) {
  // A null row fails at once; a found row with a > b passes, since no half-year is tested.
  if (!f) return false;
  const bool withMulti = multi && f->Multi == "+"sv;
  const std::string_view key = withMulti ? MultiKey(*f) : std::string_view();
  for (int h = a; h <= b; ++h) {
    if (test(CourseTypeIn(*f, h))) continue;
    bool covered = false;
    if (withMulti)
      for (const SubjectRow& r : rows)
        if (&r != f && KrzGleich(MultiKey(r), key) && test(CourseTypeIn(r, h))) {
          covered = true;
          break;
        }
    if (!covered) return false;
  }
  return true;
}

bool RowWritten(const std::vector<SubjectRow>& rows, const SubjectRow* f, int a, int b) {
  return EveryHalfYear(rows, f, a, b, true, IsWritten);
}

// The multi form asks for an oral course; the single row also passes where nothing is taken.
bool RowNotWritten(const std::vector<SubjectRow>& rows, const SubjectRow* f, int a, int b) {
  // E.g. a single row empty in Q3 passes for 3..3; a multi row passes only if some row with its
  // key is taken orally there.
  if (f && f->Multi == "+"sv)
    return EveryHalfYear(rows, f, a, b, true, [](const std::string& ka) { return IsTaken(ka) && !IsWritten(ka); });
  return EveryHalfYear(rows, f, a, b, false, [](const std::string& ka) { return !IsWritten(ka); });
}

bool RowTaken(const std::vector<SubjectRow>& rows, const SubjectRow* f, int a, const std::string& filter, int b) {
  return EveryHalfYear(rows, f, a, b, true, [&filter](const std::string& ka) { return TakenWithFilter(ka, filter); });
}

bool RowSupplementary(const std::vector<SubjectRow>& rows, const SubjectRow* f, int a, int b) {
  return EveryHalfYear(rows, f, a, b, false, [](const std::string& ka) { return ka == "ZK"sv; });
}

std::string RowTeachingLanguage(const SubjectRow* f) {
  if (!f) return "D";
  std::string language = f->Unterrichtssprache;
  // A foreign language with teaching language "D" reports its key letter, e.g. "E"; an empty
  // stored language gives "D".
  if (f->Fremdsprache == "+"sv && language == "D"sv) language = f->FachStatKrz.substr(0, 1);
  return language.empty() ? "D" : language;
}

}  // namespace

// --- queries on one subject ---

const SubjectRow* PlanFacts::FindSubject(std::string_view F) const {
  // Rebuilt whenever the index size differs from the table's; NeuePruefung clears both, so a
  // freshly loaded table is always reindexed.
  if (codeIndex_.size() != Faecher.size()) {
    codeIndex_.clear();
    for (const SubjectRow& f : Faecher) codeIndex_.push_back(PackedCode(f.FachInternKrz));
  }
  const std::uint64_t wanted = PackedCode(F);
  // A short code matches by number alone; only kLongCode hits are confirmed by a case-insensitive
  // text comparison, and the first matching row wins.
  for (std::size_t i = 0; i < codeIndex_.size(); ++i)
    if (codeIndex_[i] == wanted && (wanted != kLongCode || EqualsIgnoreCase(Faecher[i].FachInternKrz, F)))
      return &Faecher[i];
  return nullptr;
}

bool PlanFacts::IstLK(const std::string& F, int a, int b) const {
  return EveryHalfYear(Faecher, FindSubject(F), a, b, false, [](const std::string& ka) { return ka == "LK"sv; });
}

bool PlanFacts::IstGKS(const std::string& F, int a, int b) const {
  return EveryHalfYear(Faecher, FindSubject(F), a, b, false, [](const std::string& ka) { return ka == "GKS"sv; });
}

bool PlanFacts::IstGKoderZK(const std::string& F, int a, int b) const {
  return EveryHalfYear(Faecher, FindSubject(F), a, b, false,
                       [](const std::string& ka) { return ka == "GKS"sv || ka == "GKM"sv || ka == "ZK"sv; });
}

bool PlanFacts::IstZK(const std::string& F, int a, int b) const {
  return RowSupplementary(Faecher, FindSubject(F), a, b);
}

bool PlanFacts::IstAbiFach(const std::string& F, std::initializer_list<int> menge) const {
  const SubjectRow* f = FindSubject(F);
  if (!f) return false;
  for (int n : menge)
    if (f->Abiturfach == n) return true;
  return false;
}

bool PlanFacts::IstMulti(const std::string& F) const {
  const SubjectRow* f = FindSubject(F);
  return f && f->Multi == "+"sv;
}

bool PlanFacts::IstSchriftlich(const std::string& F, int a, int b) const {
  return RowWritten(Faecher, FindSubject(F), a, b);
}

bool PlanFacts::IstNichtSchriftlich(const std::string& F, int a, int b) const {
  return RowNotWritten(Faecher, FindSubject(F), a, b);
}

bool PlanFacts::IstBelegt(const std::string& F, int a, const std::string& filter, int b) const {
  return RowTaken(Faecher, FindSubject(F), a, filter, b);
}

bool PlanFacts::IstDurchgehend(const std::string& F, int a, int b) const {
  return EveryHalfYear(Faecher, FindSubject(F), a, b, false, IsTaken);
}

int PlanFacts::AnzahlBelegt(const std::string& F, int a, const std::string& filter, int b) const {
  const SubjectRow* f = FindSubject(F);
  if (!f) return 0;
  int count = 0;
  // No multi covering here, and half-years outside 1..6 count nothing; e.g. 1..6 with "-ZK" counts
  // the taken half-years that are not ZK.
  for (int h = a; h <= b; ++h)
    if (TakenWithFilter(CourseTypeIn(*f, h), filter)) ++count;
  return count;
}

bool PlanFacts::ZweiFolgende(const std::string& F, int a, int b) const {
  // Tests the pairs from (a, a+1) to (b-1, b), e.g. 3..6 checks 3–4, 4–5, 5–6; a range of one
  // half-year is never true.
  for (int h = a; h < b; ++h)
    if (IstDurchgehend(F, h, h + 1)) return true;
  return false;
}

int PlanFacts::ErstesZKHalbjahr(const std::string& F) const {
  const SubjectRow* f = FindSubject(F);
  if (!f) return 0;
  // Only Q1..Q4 are searched, so a ZK in EF gives 0.
  for (int h = 3; h <= 6; ++h)
    if (f->KA[h] == "ZK"sv) return h;
  return 0;
}

int PlanFacts::SummeWS(const std::string& F, int a, int b) const {
  const SubjectRow* f = FindSubject(F);
  if (!f) return 0;
  int sum = 0;
  // Clipped to 1..6 because WS leaves index 0 unused and ends at 6.
  for (int h = a; h <= b; ++h)
    if (h >= 1 && h <= 6) sum += f->WS[h];
  return sum;
}

std::string PlanFacts::StatKrz(const std::string& F) const {
  const SubjectRow* f = FindSubject(F);
  return f ? f->FachStatKrz : std::string();
}

std::string PlanFacts::Fachname(const std::string& F) const {
  const SubjectRow* f = FindSubject(F);
  return f ? f->Fachname : std::string();
}

std::string PlanFacts::Fachgruppe(const std::string& F) const {
  const SubjectRow* f = FindSubject(F);
  return f ? f->Fachgruppe : std::string();
}

std::string PlanFacts::Unterrichtssprache(const std::string& F) const { return RowTeachingLanguage(FindSubject(F)); }

std::string PlanFacts::Halbjahresmuster(const std::string& F) const {
  const SubjectRow* f = FindSubject(F);
  std::string pattern = "------";
  if (f)
    for (int h = 1; h <= 6; ++h)
      if (IsTaken(f->KA[h])) pattern[h - 1] = '+';
  return pattern;
}

// --- queries on a set ---

bool PlanFacts::EinesSchriftlich(const std::string& L, int a, int b) const {
  return AnyMember(L, [&](std::string_view F) { return RowWritten(Faecher, FindSubject(F), a, b); });
}

bool PlanFacts::AlleSchriftlich(const std::string& L, int a, int b) const {
  // Without the guard an empty list would pass, having no failing member; a member not in the
  // table fails RowWritten and so fails the whole set.
  return !L.empty() && !AnyMember(L, [&](std::string_view F) { return !RowWritten(Faecher, FindSubject(F), a, b); });
}

bool PlanFacts::EinesNichtSchriftlich(const std::string& L, int a, int b) const {
  return AnyMember(L, [&](std::string_view F) { return RowNotWritten(Faecher, FindSubject(F), a, b); });
}

bool PlanFacts::AlleNichtSchriftlich(const std::string& L, int a, int b) const {
  // Same guard as AlleSchriftlich; an unknown member fails RowNotWritten.
  return !L.empty() && !AnyMember(L, [&](std::string_view F) { return !RowNotWritten(Faecher, FindSubject(F), a, b); });
}

bool PlanFacts::EinesBelegt(const std::string& L, int a, const std::string& filter, int b) const {
  return AnyMember(L, [&](std::string_view F) { return RowTaken(Faecher, FindSubject(F), a, filter, b); });
}

bool PlanFacts::LueckenlosBelegt(const std::string& L, int a, int b) const {
  // Needed because with a > b the loop would return true. Each half-year may be covered by a
  // different member, e.g. D in 1..3 and E in 4..6 make 1..6 gap-free.
  if (L.empty()) return false;
  for (int d = a; d <= b; ++d)
    if (!EinesBelegt(L, d, "", d)) return false;
  return true;
}

bool PlanFacts::EinesZK(const std::string& L, int a, int b) const {
  return AnyMember(L, [&](std::string_view F) { return RowSupplementary(Faecher, FindSubject(F), a, b); });
}

int PlanFacts::AnzahlFaecherBelegt(const std::string& L, int a, int b) const {
  int count = 0;
  // The count is kept in the callback, which answers false for each member; the result of
  // AnyMember is not used.
  AnyMember(L, [&](std::string_view F) {
    if (RowTaken(Faecher, FindSubject(F), a, "", b)) ++count;
    return false;
  });
  return count;
}

std::string PlanFacts::BiliSprachen(bool writtenOnly, int a, int b) const {
  std::string languages;
  AnyMember(LstBili, [&](std::string_view F) {
    const SubjectRow* f = FindSubject(F);
    // With writtenOnly a member must be written in every half-year a..b, multi covering included,
    // otherwise only taken; teaching language "D" is left out.
    if (writtenOnly ? RowWritten(Faecher, f, a, b) : RowTaken(Faecher, f, a, "", b)) {
      const std::string language = RowTeachingLanguage(f);
      if (language != "D"sv) LAdd(languages, language);
    }
    return false;
  });
  return languages;
}

}  // namespace kesta
