/*
 * Tests SendAndQuit, which hands the student's planning file, packed or not, to a MailHandOff
 * addressed to the counsellor, and XdgEmailHandOff, which passes the message to the xdg-email
 * program. The SendBack fixture opens a generated planning file through the controller's Start and
 * clears its prompts, so each test sees only what sending shows. RecordingHandOff captures the
 * messages and answers with a chosen result code. The XdgEmail fixture puts a script named
 * xdg-email first on PATH that writes its arguments to a file and exits with a chosen code.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "check/KestaMessenger.h"
#include "control/MainController.h"
#include "control/SendBack.h"
#include "output/SendBackPackage.h"
#include "output/XdgEmail.h"
#include "support/LoadedStudent.h"
#include "support/PlanningFiles.h"
#include "support/TempDir.h"

using namespace kesta;
using namespace kesta::test;
namespace fs = std::filesystem;

namespace {

std::string studentFile(const std::string& counsellorAddress, const std::string& counsellorName) {
  // The address and name are pasted into the JSON unescaped, so they must hold no quote or
  // backslash.
  return std::string(R"({"base":"gy-g9","tables":{"ABP_Schuldaten":[{"BeratungslehrerEMail":")") + counsellorAddress +
         R"(","Beratungslehrer":")" + counsellorName +
         R"("}]},"students":[{"ID":1,"Name":"Berger","Vorname":"Lena","Klasse":"EF","plan":{"D":"S S S S S S"}}]})";
}

// Records every message and answers with a prepared result code.
class RecordingHandOff : public MailHandOff {
 public:
  // Keeps a copy of each message and returns code, which is kMailSent unless a test sets it.
  int Send(const MailMessage& message) override {
    messages.push_back(message);
    return code;
  }
  std::vector<MailMessage> messages;
  int code = kMailSent;
};

// The window's state after the student's file was opened and loaded.
class SendBack : public ::testing::Test {
 protected:
  // A second call replaces the window objects; prompts from loading are cleared so that only those
  // of sending are checked.
  void open(const std::string& description) {
    file = MakePlanningFile(dir.path(), "Berger_Lena_EF.kst", description);
    w = std::make_unique<WindowObjects>();
    ASSERT_TRUE(w->main.Start(file));
    w->prompter.shown.clear();
  }

  TempDir dir;
  std::string file;
  std::unique_ptr<WindowObjects> w;
};

// Puts a stand-in "xdg-email" first on PATH that records its arguments and exits with the
// code written to its "code" file; PATH is restored after each test.
class XdgEmail : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset PATH is saved as empty.
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    std::ofstream script(bin.file("xdg-email"));
    // The script writes each argument on its own line to "args" beside itself and exits with the
    // number in "code".
    script << "#!/bin/sh\n"
              "here=$(dirname \"$0\")\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$here/args\"\n"
              "exit $(cat \"$here/code\")\n";
    script.close();
    // owner_all makes the script executable.
    fs::permissions(bin.file("xdg-email"), fs::perms::owner_all);
    // The script succeeds unless a test changes the code.
    exitWith(0);
    ::setenv("PATH", (bin.path() + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }

  void exitWith(int code) { std::ofstream(bin.file("code")) << code << "\n"; }
  std::vector<std::string> arguments() const {
    std::vector<std::string> lines;
    std::ifstream in(bin.file("args"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  TempDir bin;

 private:
  std::string oldPath_;
};

}  // namespace

// Packs the file, mails it and closes; the stale zip must be gone afterwards.
TEST_F(SendBack, PacksTheFileAndMailsItToTheCounsellor) {
  open(studentFile("beratung@example.org", "Frau Beispiel"));
  { std::ofstream(dir.file("Berger_Lena_EF.zip")) << "leftover"; }
  RecordingHandOff mail;
  // true asks for packing.
  SendAndQuit(w->main, mail, true);

  // After a successful send the data is closed, the student box is empty and no prompt was shown.
  EXPECT_FALSE(w->dm.IsOpen());
  EXPECT_EQ(w->main.studentBox, "");
  EXPECT_TRUE(w->prompter.shown.empty());
  ASSERT_EQ(mail.messages.size(), 1u);
  const MailMessage& m = mail.messages[0];
  EXPECT_EQ(m.subject, "Fächerbelegung von Lena Berger, EF");
  EXPECT_EQ(m.text, "Anbei meine Fächerbelegung");
  ASSERT_EQ(m.to.size(), 1u);
  EXPECT_EQ(m.to[0].name, "Frau Beispiel");
  EXPECT_EQ(m.to[0].address, "beratung@example.org");
  // The attachment is the planning file's own absolute path, which now holds the package.
  EXPECT_EQ(m.attachments, std::vector<std::string>{fs::absolute(file).string()});

  EXPECT_EQ(FileNames(dir.path()), std::set<std::string>{"Berger_Lena_EF.kst"});
  const std::string out = dir.file("out");
  // The package opens with its password and gives a planning database with the student table.
  ASSERT_EQ(std::system(("unzip -qq -P 'tAzR#Kq' " + ShellQuote(file) + " -d " + ShellQuote(out)).c_str()), 0);
  EXPECT_EQ(OpenPlanningFile(out + "/Berger_Lena_EF.kst")->columnNames("ABP_Schueler").empty(), false);
}

TEST_F(SendBack, WithoutPackingTheDatabaseItselfIsAttached) {
  open(studentFile("beratung@example.org", ""));
  RecordingHandOff mail;
  SendAndQuit(w->main, mail, false);
  ASSERT_EQ(mail.messages.size(), 1u);
  EXPECT_EQ(mail.messages[0].to[0].name, "beratung@example.org") << "the address stands in for a missing name";
  EXPECT_EQ(mail.messages[0].attachments, std::vector<std::string>{fs::absolute(file).string()});
  // false attaches the database as it is, not packed.
  EXPECT_EQ(UnpackFile(file).outcome, UnpackOutcome::NotAPackage);
}

TEST_F(SendBack, WithoutACounsellorAddressTheButtonOnlyEnds) {
  open(studentFile("", "Frau Beispiel"));
  // Without an address the send button reads "Beenden" and the packing box is hidden.
  ASSERT_EQ(w->main.sendButtonCaption, "Beenden");
  EXPECT_FALSE(w->main.compressBoxVisible);
  w->dm.Close();
  const std::string before = FileBytes(file);
  RecordingHandOff mail;
  SendAndQuit(w->main, mail, true);
  EXPECT_TRUE(mail.messages.empty());
  EXPECT_TRUE(w->prompter.shown.empty());
  // Ending without an address mails nothing, shows nothing and leaves the file's bytes unchanged.
  EXPECT_EQ(FileBytes(file), before);
}

TEST_F(SendBack, MailProblemsAreShownAndTheFileStaysPacked) {
  struct Case {
    int code;
    const char* kind;
    std::string text;
  };
  const std::string path = fs::absolute(dir.file("Berger_Lena_EF.kst")).string();
  // Handoff failures show an error with the reason; a missing mail program shows a warning telling
  // the user to send the file at its absolute path by hand.
  const Case cases[] = {
      {1, "error", "Fehler beim E-Mail-Versand: Abbruch durch Benutzer"},
      {kMailAttachmentNotFound, "error", "Fehler beim E-Mail-Versand: The specified attachment was not found!"},
      {kMailOtherFailure, "error", "Fehler beim E-Mail-Versand: Sonstiger Fehler"},
      {kMailProgramMissing, "warning",
       "Es konnte kein E-Mail-Programm gestartet werden. Bitte senden Sie die Datei \"" + path +
           "\" selbst an beratung@example.org."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Each case opens afresh, which makes a new planning file and packs it again.
    open(studentFile("beratung@example.org", "Frau Beispiel"));
    RecordingHandOff mail;
    mail.code = c.code;
    SendAndQuit(w->main, mail, true);
    ASSERT_EQ(w->prompter.shown.size(), 1u);
    EXPECT_EQ(w->prompter.shown[0].kind, c.kind);
    EXPECT_EQ(w->prompter.shown[0].text, c.text);
    // The failed mail leaves the file packed, so a second pack is refused.
    EXPECT_EQ(PackFile(file), "Die Datei \"" + file + "\" ist bereits verpackt.");
    // The window objects go before the file, so the next case starts with neither.
    w.reset();
    fs::remove(file);
  }
}

TEST_F(SendBack, AFailedPackingSendsNothingAndKeepsTheFile) {
  open(studentFile("beratung@example.org", "Frau Beispiel"));
  // A folder at the temporary zip name makes packing fail before any mail.
  fs::create_directories(dir.file("Berger_Lena_EF.zip/blocked"));
  RecordingHandOff mail;
  SendAndQuit(w->main, mail, true);
  EXPECT_TRUE(mail.messages.empty());
  ASSERT_EQ(w->prompter.shown.size(), 1u);
  EXPECT_EQ(w->prompter.shown[0].kind, "error");
  EXPECT_NE(w->prompter.shown[0].text.find("konnte nicht verpackt werden"), std::string::npos)
      << w->prompter.shown[0].text;
  // The file is still a plain planning database.
  EXPECT_EQ(UnpackFile(file).outcome, UnpackOutcome::NotAPackage);
  EXPECT_EQ(OpenPlanningFile(file)->columnNames("ABP_Schueler").empty(), false);
}

// Runs the real handoff against the script and checks the exact argument order: UTF-8 flag,
// subject, body, attachment, then the address.
TEST_F(XdgEmail, TheMessageArrivesAsArguments) {
  TempDir dir;
  const std::string file =
      MakePlanningFile(dir.path(), "Berger_Lena_EF.kst", studentFile("beratung@example.org", "Frau Beispiel"));
  WindowObjects w;
  ASSERT_TRUE(w.main.Start(file));
  XdgEmailHandOff mail;
  SendAndQuit(w.main, mail, true);
  EXPECT_TRUE(w.prompter.shown.empty());
  EXPECT_EQ(arguments(), (std::vector<std::string>{"--utf8", "--subject", "Fächerbelegung von Lena Berger, EF",
                                                   "--body", "Anbei meine Fächerbelegung", "--attach",
                                                   fs::absolute(file).string(), "beratung@example.org"}));
}

// xdg-email exit codes 1 and 4 both map to kMailFailure, 3 to kMailProgramMissing with no text,
// and 6 to kMailOtherFailure.
TEST_F(XdgEmail, ExitCodesMapToTheResultTexts) {
  struct Case {
    int exitCode;
    int result;
    const char* text;
  };
  const Case cases[] = {
      {0, kMailSent, ""},
      {1, kMailFailure, "One or more unspecified errors occurred!"},
      {2, kMailAttachmentNotFound, "The specified attachment was not found!"},
      {3, kMailProgramMissing, ""},
      {4, kMailFailure, "One or more unspecified errors occurred!"},
      {5, kMailAttachmentOpenFailure, "The specified attachment could not be open!"},
      {6, kMailOtherFailure, "Sonstiger Fehler"},
  };
  XdgEmailHandOff mail;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitCode);
    exitWith(c.exitCode);
    // The address is given and the name is left empty.
    const MailResult r = SendMapiMail(mail, "Betreff", "Text", "/tmp/a.kst", "x@example.org", "");
    EXPECT_EQ(r.code, c.result);
    EXPECT_EQ(r.errorText, c.text);
  }
  // A code that no exit code maps to still has a text; an unknown code such as -1 gives none.
  EXPECT_EQ(MailErrorText(18), "The text in the message was too large to sent!");
  EXPECT_EQ(MailErrorText(-1), "");

  // An empty folder as the whole PATH hides xdg-email, which counts as a missing mail program;
  // TearDown restores PATH.
  TempDir empty;
  ::setenv("PATH", empty.path().c_str(), 1);
  EXPECT_EQ(SendMapiMail(mail, "Betreff", "Text", "", "", "").code, kMailProgramMissing);
}
