#include "check/SprachenfolgenPruefer.h"

#include <algorithm>
#include <stdexcept>

#include "storage/Connection.h"
#include "storage/SqlText.h"

namespace kesta {

namespace {

std::string ErsterBuchstabe(const std::string& statistikKrz) { return statistikKrz.substr(0, 1); }

// Begin grade named by the digit of a two-character statistic code: "5".."9", "0" = 10, "1" = 11.
int BeginnAusStatistikKrz(const std::string& statistikKrz) {
  if (statistikKrz.size() != 2) return 0;
  const char ziffer = statistikKrz[1];
  if (ziffer >= '5' && ziffer <= '9') return ziffer - '0';
  if (ziffer == '0') return 10;
  if (ziffer == '1') return 11;
  return 0;
}

// The digit a statistic code uses for a begin grade. Grades 10 and 11 are written "0" and "1"
// there, so "S" with grade 10 must compare as "S0"; the decimal "S10" would never match a code.
std::string BeginnZiffer(int beginnJg) {
  if (beginnJg == 10) return "0";
  if (beginnJg == 11) return "1";
  return std::to_string(beginnJg);
}

// Modes 4 and 5 compare letters; an empty letter is no language and matches nothing there.
bool GleicherBuchstabe(const TSprachFach& fach, const TSprachenFolge& folge) {
  return !fach.Buchstabe.empty() && fach.Buchstabe == folge.Buchstabe;
}

}  // namespace

void TSprachenfolgenPruefer::Zuruecksetzen(int schuelerID) {
  schuelerID_ = schuelerID;
  folgen_.clear();
  faecher_.clear();
}

void TSprachenfolgenPruefer::SprachfachMerken(const std::string& fachKrz, const std::string& statistikKrz) {
  const std::pair<std::string, std::string> eintrag{statistikKrz, fachKrz};
  if (std::find(registry_.begin(), registry_.end(), eintrag) == registry_.end()) registry_.push_back(eintrag);
}

void TSprachenfolgenPruefer::FolgeHinzufuegen(const std::string& fachKrz, const std::string& statistikKrz, int beginnJg,
                                              const std::string& reihenfolge) {
  folgen_.push_back({fachKrz, statistikKrz, ErsterBuchstabe(statistikKrz), beginnJg, reihenfolge, ""});
}

int TSprachenfolgenPruefer::Zuordnen() {
  if (folgen_.empty()) return 0;
  if (faecher_.empty()) SprachfaecherAufbauen();
  for (TSprachenFolge& folge : folgen_) {
    folge.ZugeordnetesFach.clear();
    for (int modus = 1; modus <= 5; ++modus) {
      const int i = FachSuchen(modus, folge);
      if (i >= 0) {
        folge.ZugeordnetesFach = faecher_[i].FachKrz;
        break;
      }
    }
  }
  return FolgeSchreiben();
}

void TSprachenfolgenPruefer::SprachfaecherAufbauen() {
  // Text order of "StatistikKrz|FachKrz" with the separator before every character: by
  // statistic code, then subject code, so "F" comes before "F6".
  std::vector<std::pair<std::string, std::string>> sortiert = registry_;
  std::sort(sortiert.begin(), sortiert.end());
  faecher_.clear();
  for (const auto& [statistikKrz, fachKrz] : sortiert)
    faecher_.push_back({fachKrz, statistikKrz, ErsterBuchstabe(statistikKrz), BeginnAusStatistikKrz(statistikKrz)});
}

int TSprachenfolgenPruefer::FachSuchen(int modus, const TSprachenFolge& e) const {
  for (size_t i = 0; i < faecher_.size(); ++i) {
    const TSprachFach& s = faecher_[i];
    bool passt = false;
    switch (modus) {
      case 1:
        passt = s.FachKrz == e.FachKrz;
        break;
      case 2:
        passt = s.StatistikKrz.size() == 1 && s.StatistikKrz + BeginnZiffer(e.BeginnJg) == e.StatistikKrz;
        break;
      case 3:
        passt = e.StatistikKrz.size() == 1 && e.StatistikKrz + BeginnZiffer(e.BeginnJg) == s.StatistikKrz;
        break;
      case 4:
        passt = GleicherBuchstabe(s, e) && s.BeginnJg > e.BeginnJg;
        break;
      case 5:
        passt = GleicherBuchstabe(s, e) && s.BeginnJg < e.BeginnJg;
        break;
    }
    if (passt) return static_cast<int>(i);
  }
  return -1;
}

int TSprachenfolgenPruefer::FolgeSchreiben() {
  if (!verbindung_) throw std::logic_error("TSprachenfolgenPruefer: keine Verbindung");
  int uebertragen = 0;
  for (const TSprachenFolge& folge : folgen_) {
    if (folge.ZugeordnetesFach.empty()) continue;
    const SqlPiece beginn = folge.BeginnJg == 0 ? SqlNull() : QuotedStr(std::to_string(folge.BeginnJg));
    verbindung_->execute(
        SqlFormat("update ABP_SchuelerFaecher set FS_BeginnJg=%s, Sprachenfolge=%s where Schueler_ID=%d and FachKrz=%s",
                  beginn, QuotedStr(folge.Reihenfolge), schuelerID_, QuotedStr(folge.ZugeordnetesFach)));
    // A row that reached no subject row stays, so a later transfer can try it again.
    if (verbindung_->changes() < 1) continue;
    verbindung_->execute(SqlFormat("delete from ABP_SchuelerSprachenfolge where Schueler_ID=%d and FachKrz=%s",
                                   schuelerID_, QuotedStr(folge.FachKrz)));
    ++uebertragen;
  }
  return uebertragen;
}

}  // namespace kesta
