#include "check/AbiturBelegPruefer.h"

#include <cstdint>
#include <string_view>

#include "check/FachListe.h"
#include "storage/Dataset.h"
#include "storage/SqlText.h"

namespace kesta {

using namespace std::string_view_literals;

namespace {

char Gross(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool GleichOhneGross(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Gross(a[i]) != Gross(b[i])) return false;
  return true;
}

// A code of up to eight characters as one number, upper-cased; longer codes share kLang.
constexpr std::uint64_t kLang = ~std::uint64_t{0};
std::uint64_t Gepackt(std::string_view krz) {
  if (krz.size() > 8) return kLang;
  std::uint64_t wert = 0;
  for (char c : krz) wert = (wert << 8) | static_cast<unsigned char>(Gross(c));
  return wert;
}

// Half-years outside 1..6 hold no course.
const std::string& Kursart(const FachRow& f, int h) {
  static const std::string leer;
  return (h >= 1 && h <= 6) ? f.KA[h] : leer;
}

bool Belegt(const std::string& ka) { return !ka.empty(); }
bool Schriftlich(const std::string& ka) { return ka == "LK"sv || ka == "GKS"sv; }

// Filter "" any course type, "+XX" exactly XX, "-XX" anything but XX; the half-year must be taken.
bool BelegtMitFilter(const std::string& ka, std::string_view filter) {
  if (!Belegt(ka)) return false;
  if (filter.empty()) return true;
  const std::string_view art = filter.substr(1);
  return filter[0] == '+' ? KrzGleich(ka, art) : filter[0] == '-' ? !KrzGleich(ka, art) : true;
}

// Rows that count as one subject share this key: the statistic code, a language's first letter.
std::string_view MultiSchluessel(const FachRow& f) {
  const std::string_view key = f.FachStatKrz;
  return f.Fremdsprache == "+"sv ? key.substr(0, 1) : key;
}

// Whether every half-year a..b of the subject meets the test; for a multi subject a half-year
// also passes when another row with the same key meets it.
template <typename Test>
bool JedesHalbjahr(const std::vector<FachRow>& faecher, const FachRow* f, int a, int b, bool multi, Test test) {
  if (!f) return false;
  const bool mitMulti = multi && f->Multi == "+"sv;
  const std::string_view schluessel = mitMulti ? MultiSchluessel(*f) : std::string_view();
  for (int h = a; h <= b; ++h) {
    if (test(Kursart(*f, h))) continue;
    bool gedeckt = false;
    if (mitMulti)
      for (const FachRow& r : faecher)
        if (&r != f && KrzGleich(MultiSchluessel(r), schluessel) && test(Kursart(r, h))) {
          gedeckt = true;
          break;
        }
    if (!gedeckt) return false;
  }
  return true;
}

bool SchriftlichZeile(const std::vector<FachRow>& faecher, const FachRow* f, int a, int b) {
  return JedesHalbjahr(faecher, f, a, b, true, Schriftlich);
}

// The multi form asks for an oral course; the single row also passes where nothing is taken.
bool NichtSchriftlichZeile(const std::vector<FachRow>& faecher, const FachRow* f, int a, int b) {
  if (f && f->Multi == "+"sv)
    return JedesHalbjahr(faecher, f, a, b, true, [](const std::string& ka) { return Belegt(ka) && !Schriftlich(ka); });
  return JedesHalbjahr(faecher, f, a, b, false, [](const std::string& ka) { return !Schriftlich(ka); });
}

bool BelegtZeile(const std::vector<FachRow>& faecher, const FachRow* f, int a, const std::string& filter, int b) {
  return JedesHalbjahr(faecher, f, a, b, true,
                       [&filter](const std::string& ka) { return BelegtMitFilter(ka, filter); });
}

bool ZKZeile(const std::vector<FachRow>& faecher, const FachRow* f, int a, int b) {
  return JedesHalbjahr(faecher, f, a, b, false, [](const std::string& ka) { return ka == "ZK"sv; });
}

std::string UnterrichtsspracheZeile(const FachRow* f) {
  if (!f) return "D";
  std::string sprache = f->Unterrichtssprache;
  if (f->Fremdsprache == "+"sv && sprache == "D"sv) sprache = f->FachStatKrz.substr(0, 1);
  return sprache.empty() ? "D" : sprache;
}

}  // namespace

// --- language offers ---

void TAbiturBelegPruefer::LadeSprachAngebot() {
  FSAngebotQ4.clear();
  FSAngebotQ1.clear();
  FSAngebotEF.clear();
  if (!Verbindung) return;
  Dataset faecher(*Verbindung);
  faecher.setSql(SqlFormat("select * from ABP_Faecher where IstSprache=%s", QuotedStr("J")));
  faecher.open();
  for (faecher.first(); !faecher.eof(); faecher.next()) {
    const auto angeboten = [&](const char* spalte) { return faecher.asString(spalte) == "J"sv; };
    if (!angeboten("E1") || !angeboten("E2")) continue;
    const std::string krz = faecher.asString("FachKrz");
    LAdd(FSAngebotEF, krz);
    if (!angeboten("Q1")) continue;
    LAdd(FSAngebotQ1, krz);
    if (angeboten("Q2") && angeboten("Q3") && angeboten("Q4")) LAdd(FSAngebotQ4, krz);
  }
}

// --- sets ---

void TAbiturBelegPruefer::KlassifiziereFaecher() {
  for (std::string* liste : {&LstPX, &LstD, &LstFSFortgef, &LstFSNeu, &LstMS, &LstME, &LstM, &LstNW, &LstWN, &LstRE,
                             &LstSP, &LstVX, &LstGE, &LstSW, &LstGWSonst, &LstPL, &LstAF1, &LstAF2, &LstAF3,
                             &LstFremdUnterricht, &LstBili, &LstAbi, &LstLK, &LstGK})
    liste->clear();

  const std::string jahrgangEF = std::to_string(JahrgangEF);
  const bool gymnasial = Schulform == "GY"sv || Schulform == "GE"sv || Schulform.empty();
  for (const FachRow& f : Faecher) {
    const std::string& F = f.FachInternKrz;
    const std::string& K = f.FachStatKrz;
    const std::string& G = f.Fachgruppe;
    const std::string& B = f.BeginnJahrgang;

    if (K == "PX"sv) LAdd(LstPX, F);
    else if (G == "D"sv) LAdd(LstD, F);
    else if (G == "FS"sv) LAdd((B.empty() || B < "05" || !(B < jahrgangEF)) ? LstFSNeu : LstFSFortgef, F);
    else if (G == "MS"sv) LAdd(LstMS, F);
    else if (G == "ME"sv) LAdd(LstME, F);
    else if (G == "M"sv) LAdd(LstM, F);
    else if (G == "NW"sv) LAdd(LstNW, F);
    else if (G == "WN"sv) LAdd(LstWN, F);
    else if (G == "RE"sv) LAdd(LstRE, F);
    else if (G == "SP"sv) LAdd(LstSP, F);
    else if (K == "VX"sv) LAdd(LstVX, F);

    if (f.Unterrichtssprache != "D"sv) LAdd(LstFremdUnterricht, F);
    if (f.Abiturfach > 0) LAdd(LstAbi, F);

    if (gymnasial) {
      if (K == "GE"sv) LAdd(LstGE, F);
      else if (K == "SW"sv) LAdd(LstSW, F);
      else if (K == "EK"sv || K == "PA"sv || K == "RK"sv || K == "PS"sv) LAdd(LstGWSonst, F);
      else if (K == "PL"sv) LAdd(LstPL, F);
    } else if (Schulform == "WB"sv) {
      if (K == "GW"sv) LAdd(LstGE, F);
      else if (G == "GS"sv) LAdd(LstSW, F);
      else if (K == "PL"sv) LAdd(LstPL, F);
    } else if (Schulform == "BK"sv) {
      if (K == "GL"sv) LAdd(LstGE, F);
    }

    if (f.Unterrichtssprache != "D"sv && f.Fremdsprache == "-"sv) LAdd(LstBili, F);

    for (int h = 3; h <= 6; ++h) {
      const std::string& ka = f.KA[h];
      if (ka == "LK"sv) LAdd(LstLK, F);
      else if (ka == "GKS"sv || ka == "GKM"sv || ka == "ZK"sv) LAdd(LstGK, F);
    }
  }

  LstAF1 = LUnion(LUnion(LUnion(LUnion(LstD, LstFSFortgef), LstFSNeu), LstMS), LstME);
  LstAF2 = LUnion(LUnion(LUnion(LstGE, LstSW), LstGWSonst), LstPL);
  LstAF3 = LUnion(LUnion(LstM, LstNW), LstWN);
}

void TAbiturBelegPruefer::MarkiereMultiFaecher() {
  for (const std::string& krz : LMitglieder(LstBili)) {
    const FachRow* bili = FindeFach(krz);
    if (!bili) continue;
    bool markiert = false;
    for (FachRow& r : Faecher)
      if (&r != bili && r.FachStatKrz == bili->FachStatKrz && r.Multi == "-"sv) {
        r.Multi = "+";
        markiert = true;
      }
    if (markiert) Faecher[bili - Faecher.data()].Multi = "+";
  }
}

// --- queries on one subject ---

const FachRow* TAbiturBelegPruefer::FindeFach(std::string_view F) const {
  if (SuchIndex.size() != Faecher.size()) {
    SuchIndex.clear();
    for (const FachRow& f : Faecher) SuchIndex.push_back(Gepackt(f.FachInternKrz));
  }
  const std::uint64_t gesucht = Gepackt(F);
  for (std::size_t i = 0; i < SuchIndex.size(); ++i)
    if (SuchIndex[i] == gesucht && (gesucht != kLang || GleichOhneGross(Faecher[i].FachInternKrz, F)))
      return &Faecher[i];
  return nullptr;
}

bool TAbiturBelegPruefer::IstLK(const std::string& F, int a, int b) const {
  return JedesHalbjahr(Faecher, FindeFach(F), a, b, false, [](const std::string& ka) { return ka == "LK"sv; });
}

bool TAbiturBelegPruefer::IstGKS(const std::string& F, int a, int b) const {
  return JedesHalbjahr(Faecher, FindeFach(F), a, b, false, [](const std::string& ka) { return ka == "GKS"sv; });
}

bool TAbiturBelegPruefer::IstGKoderZK(const std::string& F, int a, int b) const {
  return JedesHalbjahr(Faecher, FindeFach(F), a, b, false,
                       [](const std::string& ka) { return ka == "GKS"sv || ka == "GKM"sv || ka == "ZK"sv; });
}

bool TAbiturBelegPruefer::IstZK(const std::string& F, int a, int b) const {
  return ZKZeile(Faecher, FindeFach(F), a, b);
}

bool TAbiturBelegPruefer::IstAbiFach(const std::string& F, std::initializer_list<int> menge) const {
  const FachRow* f = FindeFach(F);
  if (!f) return false;
  for (int n : menge)
    if (f->Abiturfach == n) return true;
  return false;
}

bool TAbiturBelegPruefer::IstMulti(const std::string& F) const {
  const FachRow* f = FindeFach(F);
  return f && f->Multi == "+"sv;
}

bool TAbiturBelegPruefer::IstSchriftlich(const std::string& F, int a, int b) const {
  return SchriftlichZeile(Faecher, FindeFach(F), a, b);
}

bool TAbiturBelegPruefer::IstNichtSchriftlich(const std::string& F, int a, int b) const {
  return NichtSchriftlichZeile(Faecher, FindeFach(F), a, b);
}

bool TAbiturBelegPruefer::IstBelegt(const std::string& F, int a, const std::string& filter, int b) const {
  return BelegtZeile(Faecher, FindeFach(F), a, filter, b);
}

bool TAbiturBelegPruefer::IstDurchgehend(const std::string& F, int a, int b) const {
  return JedesHalbjahr(Faecher, FindeFach(F), a, b, false, Belegt);
}

int TAbiturBelegPruefer::AnzahlBelegt(const std::string& F, int a, const std::string& filter, int b) const {
  const FachRow* f = FindeFach(F);
  if (!f) return 0;
  int anzahl = 0;
  for (int h = a; h <= b; ++h)
    if (BelegtMitFilter(Kursart(*f, h), filter)) ++anzahl;
  return anzahl;
}

bool TAbiturBelegPruefer::ZweiFolgende(const std::string& F, int a, int b) const {
  for (int h = a; h < b; ++h)
    if (IstDurchgehend(F, h, h + 1)) return true;
  return false;
}

int TAbiturBelegPruefer::ErstesZKHalbjahr(const std::string& F) const {
  const FachRow* f = FindeFach(F);
  if (!f) return 0;
  for (int h = 3; h <= 6; ++h)
    if (f->KA[h] == "ZK"sv) return h;
  return 0;
}

int TAbiturBelegPruefer::SummeWS(const std::string& F, int a, int b) const {
  const FachRow* f = FindeFach(F);
  if (!f) return 0;
  int summe = 0;
  for (int h = a; h <= b; ++h)
    if (h >= 1 && h <= 6) summe += f->WS[h];
  return summe;
}

std::string TAbiturBelegPruefer::StatKrz(const std::string& F) const {
  const FachRow* f = FindeFach(F);
  return f ? f->FachStatKrz : std::string();
}

std::string TAbiturBelegPruefer::Fachname(const std::string& F) const {
  const FachRow* f = FindeFach(F);
  return f ? f->Fachname : std::string();
}

std::string TAbiturBelegPruefer::Fachgruppe(const std::string& F) const {
  const FachRow* f = FindeFach(F);
  return f ? f->Fachgruppe : std::string();
}

std::string TAbiturBelegPruefer::Unterrichtssprache(const std::string& F) const {
  return UnterrichtsspracheZeile(FindeFach(F));
}

std::string TAbiturBelegPruefer::Halbjahresmuster(const std::string& F) const {
  const FachRow* f = FindeFach(F);
  std::string muster = "------";
  if (f)
    for (int h = 1; h <= 6; ++h)
      if (Belegt(f->KA[h])) muster[h - 1] = '+';
  return muster;
}

// --- queries on a set ---

bool TAbiturBelegPruefer::EinesSchriftlich(const std::string& L, int a, int b) const {
  return LIrgendeines(L, [&](std::string_view F) { return SchriftlichZeile(Faecher, FindeFach(F), a, b); });
}

bool TAbiturBelegPruefer::AlleSchriftlich(const std::string& L, int a, int b) const {
  return !L.empty() &&
         !LIrgendeines(L, [&](std::string_view F) { return !SchriftlichZeile(Faecher, FindeFach(F), a, b); });
}

bool TAbiturBelegPruefer::EinesNichtSchriftlich(const std::string& L, int a, int b) const {
  return LIrgendeines(L, [&](std::string_view F) { return NichtSchriftlichZeile(Faecher, FindeFach(F), a, b); });
}

bool TAbiturBelegPruefer::AlleNichtSchriftlich(const std::string& L, int a, int b) const {
  return !L.empty() && !LIrgendeines(L, [&](std::string_view F) {
    return !NichtSchriftlichZeile(Faecher, FindeFach(F), a, b);
  });
}

bool TAbiturBelegPruefer::EinesBelegt(const std::string& L, int a, const std::string& filter, int b) const {
  return LIrgendeines(L, [&](std::string_view F) { return BelegtZeile(Faecher, FindeFach(F), a, filter, b); });
}

bool TAbiturBelegPruefer::LueckenlosBelegt(const std::string& L, int a, int b) const {
  if (L.empty()) return false;
  for (int d = a; d <= b; ++d)
    if (!EinesBelegt(L, d, "", d)) return false;
  return true;
}

bool TAbiturBelegPruefer::EinesZK(const std::string& L, int a, int b) const {
  return LIrgendeines(L, [&](std::string_view F) { return ZKZeile(Faecher, FindeFach(F), a, b); });
}

int TAbiturBelegPruefer::AnzahlFaecherBelegt(const std::string& L, int a, int b) const {
  int anzahl = 0;
  LIrgendeines(L, [&](std::string_view F) {
    if (BelegtZeile(Faecher, FindeFach(F), a, "", b)) ++anzahl;
    return false;
  });
  return anzahl;
}

std::string TAbiturBelegPruefer::BiliSprachen(bool nurSchriftlich, int a, int b) const {
  std::string sprachen;
  LIrgendeines(LstBili, [&](std::string_view F) {
    const FachRow* f = FindeFach(F);
    if (nurSchriftlich ? SchriftlichZeile(Faecher, f, a, b) : BelegtZeile(Faecher, f, a, "", b)) {
      const std::string sprache = UnterrichtsspracheZeile(f);
      if (sprache != "D"sv) LAdd(sprachen, sprache);
    }
    return false;
  });
  return sprachen;
}

}  // namespace kesta
