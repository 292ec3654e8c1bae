#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "check/CheckResult.h"

namespace kesta {

// The three lists of messages the window, the command line and the web app show: the texts of
// group "B" (obligations), "S" (written obligations) and "I" (information), each in the order of
// the sort keys. Other groups and the direct rows, which have no group, are shown in none.
struct MessageLists {
  std::vector<std::string> obligations, writtenObligations, information;

  // Appends the text to its group's list; a text of any other group is dropped.
  void Add(const std::string& group, const std::string& text);
  bool operator==(const MessageLists& o) const {
    return obligations == o.obligations && writtenObligations == o.writtenObligations && information == o.information;
  }
};

// The lists of a check's messages: the same rows and order the stored message rows give when
// read by sort key and then writing order.
MessageLists ListsOf(const std::vector<CheckMessage>& messages);

// The lists as the command line and the C API answer with them: {"B": […], "S": […], "I": […]}.
nlohmann::json MessageListsJson(const MessageLists& lists);

}  // namespace kesta
