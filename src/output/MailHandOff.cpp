/*
 * Packs the subject, text, optional recipient and optional attachment into a MailMessage, passes
 * it to a MailHandOff and pairs the returned code with its fixed error text.
 */
#include "output/MailHandOff.h"

#include <map>

namespace kesta {

std::string MailErrorText(int code) {
  // Zero and every negative code, kMailProgramMissing included, yield the empty text, so only the
  // code tells these apart.
  if (code <= 0) return {};
  // Built once, on the first call. A code absent from it, such as 4 or kMailOtherFailure, gets
  // "Sonstiger Fehler".
  static const std::map<int, const char*> texts = {
      {1, "Abbruch durch Benutzer"},
      {2, "One or more unspecified errors occurred!"},
      {3,
       "There was no default logon, and the user failed to log on successfully when the logon dialog box was "
       "displayed!"},
      {5, "There was insufficient memory to proceed!"},
      {9, "There were too many file attachments!"},
      {10, "There were too many recipients!"},
      {11, "The specified attachment was not found!"},
      {12, "The specified attachment could not be open!"},
      {14, "A recipient did not appear in the address list!"},
      {15, "The type of a recipient was not MAPI_TO, MAPI_CC, or MAPI_BCC!"},
      {18, "The text in the message was too large to sent!"},
      {21, "A recipient matched more than one of the recipient descriptor structures and MAPI_DIALOG was not set!"},
  };
  auto it = texts.find(code);
  return it == texts.end() ? "Sonstiger Fehler" : it->second;
}

MailResult SendMapiMail(MailHandOff& handOff, const std::string& subject, const std::string& text,
                        const std::string& attachmentPath, const std::string& recipientAddress,
                        const std::string& recipientName) {
  MailMessage message;
  message.subject = subject;
  message.text = text;
  // Without an address there is no recipient at all, whatever name was given.
  if (!recipientAddress.empty())
    message.to.push_back({recipientName.empty() ? recipientAddress : recipientName, recipientAddress});
  if (!attachmentPath.empty()) message.attachments.push_back(attachmentPath);
  const int code = handOff.Send(message);
  return {code, MailErrorText(code)};
}

}  // namespace kesta
