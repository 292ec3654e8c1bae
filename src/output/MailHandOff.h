#pragma once
#include <string>
#include <vector>

namespace kesta {

// A prepared message as the mail program receives it; the mail program shows it for
// composing and sends or discards it.
struct MailMessage {
  struct Recipient {
    std::string name;     // display name; the address when no name is known
    std::string address;  // plain mail address
  };
  std::string subject;
  std::string text;
  std::vector<Recipient> to;
  std::vector<std::string> attachments;  // full paths
};

// Result codes of the hand-off, in the numbering of the system mail interface the texts of
// MailErrorText belong to: 0 success, 1 cancelled by the user, 2 general failure, 11
// attachment not found, 12 attachment not readable, and so on.
constexpr int kMailSent = 0;
constexpr int kMailFailure = 2;
constexpr int kMailAttachmentNotFound = 11;
constexpr int kMailAttachmentOpenFailure = 12;
// No mail program could be started at all.
constexpr int kMailProgramMissing = -1;
// A failure the numbering has no code for.
constexpr int kMailOtherFailure = 1000;

// Hands a message to the user's mail program; tests replace it.
class MailHandOff {
 public:
  virtual ~MailHandOff() = default;
  // Returns one of the result codes above.
  virtual int Send(const MailMessage& message) = 0;
};

// The error text of a result code: empty for 0 and below, else the fixed text of the code
// ("Abbruch durch Benutzer", …, "Sonstiger Fehler").
std::string MailErrorText(int code);

struct MailResult {
  int code;
  std::string errorText;  // empty on success
};

// Builds the message (subject and text; one recipient when an address is given, named by the
// recipient name or else the address; one attachment when a path is given) and hands it on.
MailResult SendMapiMail(MailHandOff& handOff, const std::string& subject, const std::string& text,
                        const std::string& attachmentPath, const std::string& recipientAddress,
                        const std::string& recipientName);

}  // namespace kesta
