#pragma once
#include "output/MailHandOff.h"

namespace kesta {

// Hands the message to the desktop's mail program through "xdg-email" (found on PATH) and
// waits for it. Its exit codes map to the hand-off's result codes: 2 (a file is missing) to
// "attachment not found", 5 (a file is not readable) to "attachment could not be opened",
// 3 (no mail program is configured) and a missing xdg-email to kMailProgramMissing, 1 and 4
// to a general failure. A mailto address carries no display name, so only the address is
// passed on.
class XdgEmailHandOff : public MailHandOff {
 public:
  int Send(const MailMessage& message) override;
};

}  // namespace kesta
