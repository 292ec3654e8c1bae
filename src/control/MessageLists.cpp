/*
 * Sorts a check's messages by their sort key and collects their texts into three lists by group.
 * MessageListsJson then renders those lists for output.
 */
#include "control/MessageLists.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kesta {

void MessageLists::Add(const std::string& group, const std::string& text) {
  if (group == "B")
    obligations.push_back(text);
  else if (group == "S")
    writtenObligations.push_back(text);
  else if (group == "I")
    information.push_back(text);
}

MessageLists ListsOf(const std::vector<CheckMessage>& messages) {
  // Sorting pointers leaves the caller's vector untouched and copies no texts until Add appends
  // them.
  std::vector<const CheckMessage*> sorted;
  sorted.reserve(messages.size());
  for (const CheckMessage& m : messages) sorted.push_back(&m);
  // Stable: messages with one sort key keep their writing order, as the stored rows' rowid does.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const CheckMessage* a, const CheckMessage* b) { return a->Sortierung < b->Sortierung; });
  MessageLists lists;
  for (const CheckMessage* m : sorted) lists.Add(m->Gruppe, m->Text);
  return lists;
}

nlohmann::json MessageListsJson(const MessageLists& lists) {
  // Each key holds an array of strings, which is empty when no message of that group came in.
  return {{"B", lists.obligations}, {"S", lists.writtenObligations}, {"I", lists.information}};
}

}  // namespace kesta
