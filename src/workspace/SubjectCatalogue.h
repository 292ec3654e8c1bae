#pragma once
#include <functional>
#include <optional>
#include <string>

#include "storage/Dataset.h"
#include "workspace/DataModule.h"

namespace kesta {

// The key byte of the counsellor password scrambling. Below 0x20, so every character stays in
// its block of 32 code points: ASCII stays ASCII, a UTF-8 text keeps its byte length and stays
// valid, and no printable character turns into NUL.
constexpr unsigned char kPasswordKeyByte = 0x15;

// Combines every character (Unicode code point) of the text with the key byte by exclusive-or.
// Applying it twice gives the text back; bytes that are not valid UTF-8 pass unchanged.
std::string ScramblePassword(const std::string& text);

// Maintenance of the subject offer, the forbidden and required combinations and the
// counsellors: the handlers on the data module's datasets that keep the students' copies of
// subject data in step, fill defaults, build the combination key and scramble passwords.
// They act on every save through these datasets. Boxes go through the data module's prompter.
class SubjectCatalogue {
 public:
  // Binds the handlers to dm.qryFaecher, dm.qryNMFachKombi and dm.qryProfil (making the two
  // combination datasets editable) and prepares qryFaecherLookup and qryLehrer.
  explicit SubjectCatalogue(TDM& dm);

  // Posts the dataset and everything its handlers write as one transaction: when a dependent
  // update fails, nothing of the save stays and the error propagates.
  void Save(Dataset& d);
  // Deletes the current subject of qryFaecher; its students' rows stay and lose their looked-up
  // subject data.
  void DeleteSubject();

  // The choice list of statistic codes (without "PX", "VX", "LI", "IV").
  Dataset qryFaecherLookup;
  // The counsellors, ordered by name.
  Dataset qryLehrer;
  // The counsellor dataset's tag: the password question is asked only while it is 0.
  int qryLehrerTag = 0;

  // Set by an edited subject whose FachKrz, StatistikKrz or Sortierung differs from the stored value.
  bool SubjectKeyChanged = false;

  // The password dialog of the user interface, opened with its caption: the trimmed new
  // password, or nothing when it was cancelled. Unset means no dialog can be shown.
  std::function<std::optional<std::string>(const std::string& caption)> EnterPassword;

 private:
  void qryFaecherBeforePost(Dataset& d);
  void qryFaecherAfterPost(Dataset& d);
  void qryFaecherAfterDelete();
  void qryFaecherNewRecord(Dataset& d);
  void KombiBeforePost(Dataset& d, char typ);
  void qryLehrerNewRecord(Dataset& d);
  void qryLehrerAfterPost(Dataset& d);
  long long SubjectIdOf(const std::string& fachKrz);

  TDM& dm_;
};

}  // namespace kesta
