#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "check/CheckResult.h"
#include "check/KestaMessenger.h"

namespace kesta {

class Connection;
class Dataset;

// Writes the messages of one check: looks the text up in the catalogue, counts the errors and
// stores one row per message in ABP_SchuelerFehlermeldungen (at Finish). Every row is also kept in the
// result's Messages, so a check without a connection (verbindung null) still yields them.
// The catalogue and the result must outlive the writer. Database errors propagate.
class MessageWriter {
 public:
  MessageWriter(Connection* verbindung, const std::string& schulform, const TKestaMessenger& katalog,
                CheckResult& ergebnis);
  ~MessageWriter();
  MessageWriter(const MessageWriter&) = delete;
  MessageWriter& operator=(const MessageWriter&) = delete;

  // Starts a student's messages: empties Messages and FehlerAnzahl.
  void Start(int schuelerID);
  // Stores the messages of the check: the student's rows in ABP_SchuelerFehlermeldungen become
  // the rows of Messages, in their order. Rows that are already right are not written again, so
  // a check whose messages did not change writes nothing; a changed row is rewritten in place,
  // so the row numbers keep the writing order.
  void Finish();
  // Catalogue text, group and sort key for "GY", "GE", "WB" (not-found text on a miss);
  // the fallback text with group "B" and sort key 0 for every other school form.
  void SchreibeMeldung(const std::string& code, const std::string& fallback);
  // A text of the rule's own (it names subjects) with the catalogue's group and sort key for
  // "GY", "GE", "WB", and with group "B" and sort key 0 for every other school form.
  void SchreibeMeldungMitText(const std::string& code, const std::string& text);
  // Records and writes one message row as given; counts it in FehlerAnzahl unless the group is
  // "I" or the code is "WST_20"/"WST_21".
  void SchreibeZeile(const std::string& code, const std::string& text, const std::string& gruppe, int sortierung);
  // A row whose text names subjects: no group, no sort key, not counted.
  void SchreibeDirekt(const std::string& code, const std::string& text);

  int SchuelerID = 0;  // the student the rows belong to

  // A stored message row and its row number.
  struct StoredRow {
    long long rowId;
    CheckMessage message;
  };
  // The kept rows of the student while they are current, else null (for the verifying mode).
  const std::vector<StoredRow>* KeptRows(long long studentId) const;

 private:
  Connection* const verbindung_;
  const std::string schulform_;
  const TKestaMessenger& katalog_;
  CheckResult& ergebnis_;
  // The student's stored rows in writing order: those kept from the last Finish while nothing
  // else wrote the table since, else read from the file.
  const std::vector<StoredRow>& storedRows();
  // Makes the stored rows from position `same` on the rows of Messages.
  void rewriteFrom(size_t same);
  // The school forms whose messages take text, group and sort key from the catalogue.
  bool usesCatalogue() const;

  // The read of the stored rows; kept, so its statement is prepared once.
  std::unique_ptr<Dataset> stored_;
  // Kept message rows: the student's stored rows as the last Finish left them.
  // Keyed by: student and the write count of ABP_SchuelerFehlermeldungen after that Finish.
  // Invalidated by: any other write to the table, a rollback, another student.
  struct Kept {
    long long studentId = -1;
    std::uint64_t writes = 0;  // the table's write count when the rows were current
    std::vector<StoredRow> rows;
  } kept_;
};

}  // namespace kesta
