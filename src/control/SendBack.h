#pragma once
#include "control/MainController.h"
#include "output/MailHandOff.h"

namespace kesta {

// The send-back button (btnSendMailClick). With the caption "Beenden" nothing happens.
// Otherwise the student box is cleared, the connection closed, the planning file packed when
// compressFile is set, and a prepared mail to the counsellor with the file attached handed to
// the mail program. Failures are shown through the data module's prompter: a failed packing
// (the mail is then not sent and the file stays as it was), a mail error, or no mail program
// (with where the file lies and to whom it goes). The window hides its work area and
// minimises itself before the call and ends the program after it, whatever happened.
void SendAndQuit(MainController& main, MailHandOff& mail, bool compressFile);

}  // namespace kesta
