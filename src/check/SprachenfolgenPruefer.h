#pragma once
#include <string>
#include <utility>
#include <vector>

namespace kesta {

class Connection;

// One row of the student's language sequence as the school recorded it.
struct TSprachenFolge {
  std::string FachKrz;
  std::string StatistikKrz;
  std::string Buchstabe;         // first character of StatistikKrz, empty when that is empty
  int BeginnJg = 0;              // JahrgangVon, 0 when none
  std::string Reihenfolge;       // "1".."4", "N", "P"
  std::string ZugeordnetesFach;  // FachKrz of the matched language subject, empty when none
};

// One language subject of the school, as registered while the student's rows were created.
struct TSprachFach {
  std::string FachKrz;
  std::string StatistikKrz;
  std::string Buchstabe;  // first character of StatistikKrz, empty when that is empty
  int BeginnJg = 0;       // from the digit of a two-character statistic code ("0" = 10, "1" = 11), else 0
};

// Moves a student's recorded language sequence onto the student's subject rows: each sequence
// entry is matched to a registered language subject, its begin grade and position are written
// into the student's row of that subject, and the transferred sequence row is deleted.
// One instance lives for the whole program; the registry of language subjects only grows.
class TSprachenfolgenPruefer {
 public:
  // The planning file written by Zuordnen; not owned, null until the data module sets it.
  void VerbindungSetzen(Connection* verbindung) { verbindung_ = verbindung; }
  Connection* Verbindung() const { return verbindung_; }

  // Starts a transfer for the student: empties the entries and the subject array; the
  // registry is kept.
  void Zuruecksetzen(int schuelerID);
  // Registers a language subject (statistic code and subject code) unless it is registered already.
  void SprachfachMerken(const std::string& fachKrz, const std::string& statistikKrz);
  // Appends a sequence entry (begin grade 0 = none) with no matched subject yet.
  void FolgeHinzufuegen(const std::string& fachKrz, const std::string& statistikKrz, int beginnJg,
                        const std::string& reihenfolge);
  // Matches every entry to a registered subject, writes FS_BeginnJg and Sprachenfolge of the
  // matched rows and deletes the transferred sequence rows; returns how many were transferred.
  // Returns 0 at once without entries. Needs a connection otherwise (std::logic_error);
  // database errors propagate.
  int Zuordnen();

  // The entries in the order they were added, with the matches of the last Zuordnen.
  const std::vector<TSprachenFolge>& Folgen() const { return folgen_; }

 private:
  void SprachfaecherAufbauen();
  int FachSuchen(int modus, const TSprachenFolge& folge) const;
  int FolgeSchreiben();

  Connection* verbindung_ = nullptr;
  int schuelerID_ = 0;
  // Statistic code and subject code of every language subject registered since the start.
  std::vector<std::pair<std::string, std::string>> registry_;
  std::vector<TSprachenFolge> folgen_;
  std::vector<TSprachFach> faecher_;
};

}  // namespace kesta
