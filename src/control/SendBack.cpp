/*
 * Sends the student's planning file to the counsellor by mail, after packing it when asked, and
 * reports failures through the prompter.
 */
#include "control/SendBack.h"

#include <filesystem>

#include "output/SendBackPackage.h"

namespace kesta {

void SendAndQuit(MainController& main, MailHandOff& mail, bool compressFile) {
  // The caption "Beenden" means there is nothing to send.
  if (main.sendButtonCaption == "Beenden") return;
  main.studentBox.clear();
  TDM& dm = main.Data();
  // The counsellor's address and name are read before dm.Close(); after that only the prompter and
  // env of the data module are used.
  const std::string address = dm.School("BeratungslehrerEMail");
  const std::string counsellor = dm.School("Beratungslehrer");
  dm.Close();

  // The mail program needs the full path; the file keeps its name whether packed or not.
  const std::string file = std::filesystem::absolute(main.fileName).string();
  Prompter& prompt = dm.prompter();
  if (compressFile) {
    const std::string problem = PackFile(file, dm.env());
    if (!problem.empty()) {
      prompt.error("Die Datei \"" + file + "\" konnte nicht verpackt werden: " + problem +
                   "\nDie Datei ist unverändert; es wurde keine E-Mail erstellt.");
      // A packing failure stops here, before any mail is prepared.
      return;
    }
  }
  const MailResult result =
      SendMapiMail(mail, "Fächerbelegung von " + main.firstName + " " + main.name + ", " + main.className,
                   "Anbei meine Fächerbelegung", file, address, counsellor);
  // A missing mail program is a warning that says where the file is and to whom to send it.
  // Another failure is shown only when it carries an error text.
  if (result.code == kMailProgramMissing)
    prompt.warning("Es konnte kein E-Mail-Programm gestartet werden. Bitte senden Sie die Datei \"" + file +
                   "\" selbst an " + address + ".");
  else if (!result.errorText.empty())
    prompt.error("Fehler beim E-Mail-Versand: " + result.errorText);
}

}  // namespace kesta
