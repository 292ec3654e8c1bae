#include "output/XdgEmail.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace kesta {

namespace {

int resultOfExit(int status) {
  if (!WIFEXITED(status)) return kMailOtherFailure;
  switch (WEXITSTATUS(status)) {
    case 0:
      return kMailSent;
    case 1:  // bad arguments
    case 4:  // the mail program failed
      return kMailFailure;
    case 2:
      return kMailAttachmentNotFound;
    case 3:    // no way to reach a mail program
    case 127:  // the script could not start its helpers
      return kMailProgramMissing;
    case 5:
      return kMailAttachmentOpenFailure;
    default:
      return kMailOtherFailure;
  }
}

}  // namespace

int XdgEmailHandOff::Send(const MailMessage& message) {
  // Our texts are UTF-8, which --utf8 declares.
  std::vector<std::string> args = {"xdg-email", "--utf8"};
  if (!message.subject.empty()) args.insert(args.end(), {"--subject", message.subject});
  if (!message.text.empty()) args.insert(args.end(), {"--body", message.text});
  for (const std::string& file : message.attachments) args.insert(args.end(), {"--attach", file});
  for (const MailMessage::Recipient& r : message.to) args.push_back(r.address);

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "xdg-email", nullptr, nullptr, argv.data(), environ) != 0) return kMailProgramMissing;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return kMailOtherFailure;
  }
  return resultOfExit(status);
}

}  // namespace kesta
