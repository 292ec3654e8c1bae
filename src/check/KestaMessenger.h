#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kesta {

// One catalogue entry: what a rule code means to the user.
struct TKestaMessageRec {
  std::string Code;
  std::string Text;
  std::string Gruppe;  // "B", "S" or "I": the result list the message belongs to
  int Sortierung = 0;  // position within that list; not unique
};

using TKestaMessages = std::vector<TKestaMessageRec>;

// Message catalogue: turns a rule code into text, group and sort key. Holds the table
// of the current planning file's school form; empty until Init.
class TKestaMessenger {
 public:
  // Replaces the table: "WB" (exactly, case-sensitive) loads the college table,
  // anything else the table of the other school forms.
  void Init(const std::string& schulform);

  // First entry whose code equals `code` exactly; a miss yields a readable
  // "not found" entry (group "B", sort key 0) instead of failing the check.
  TKestaMessageRec Suche(const std::string& code) const;
  // Whether the table has an entry for the code.
  bool Contains(const std::string& code) const;

  std::size_t Anzahl() const;

  // Appends one entry from its source form "code|group|phase|text|sort".
  // The phase only documents the source line and is not kept.
  void AddEintrag(const std::string& source);

 private:
  TKestaMessages Messages;
};

}  // namespace kesta
