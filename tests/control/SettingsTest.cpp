/*
 * Tests the settings functions against an in-memory store, without the platform's own settings
 * storage. The scale tests seed the stored text, read it back as a percentage, and show when the
 * window scales itself. The password tests run tables of entries through the validators and
 * compare every field of the returned verdict.
 */
#include <gtest/gtest.h>

#include <map>

#include "control/Settings.h"

using namespace kesta;

namespace {

// Keeps settings in a map so a test can seed and inspect the stored text. Read gives nullopt for
// an absent key, which is how the scale test stands for a setting never written.
class MapStore : public SettingsStore {
 public:
  std::map<std::string, std::string> values;
  std::optional<std::string> Read(const std::string& key) const override {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void Write(const std::string& key, const std::string& value) override { values[key] = value; }
};

}  // namespace

// Missing, empty, non-numeric, trailing text, 40, 49 and negative all fall back to 100. 50 is the
// lowest value kept, and 300 passes unchanged.
TEST(Settings, ScaleFromTheStoredText) {
  struct Case {
    std::optional<std::string> stored;
    int scale;
  } const cases[] = {{std::nullopt, 100}, {"", 100},  {"abc", 100}, {"12x", 100}, {"40", 100}, {"49", 100},
                     {"-120", 100},       {"50", 50}, {"80", 80},   {"120", 120}, {"300", 300}};
  for (const Case& c : cases) {
    MapStore store;
    if (c.stored) store.values["FormScaleFactor"] = *c.stored;
    EXPECT_EQ(ReadFormScaleFactor(store), c.scale) << c.stored.value_or("<missing>");
  }
}

// At 120 percent the factor is 1.2 on screens 1024 and 800 wide, but not on 640. At 100 there is
// no own scaling.
TEST(Settings, WindowScalesItselfOnlyAwayFrom100OnWideScreens) {
  EXPECT_EQ(OwnScaleFactor(100, 1024), std::nullopt);
  EXPECT_EQ(OwnScaleFactor(120, 1024), 1.2);
  EXPECT_EQ(OwnScaleFactor(120, 800), 1.2);
  EXPECT_EQ(OwnScaleFactor(120, 640), std::nullopt);
}

// OK stores the box value as decimal text, so reading it back gives the same 115.
TEST(Settings, DialogWritesTheBoxValueOnOK) {
  MapStore store;
  EXPECT_EQ(AcceptScaleDialog(store, 115), 115);
  EXPECT_EQ(store.values.at("FormScaleFactor"), "115");
  EXPECT_EQ(ReadFormScaleFactor(store), 115);
}

TEST(Settings, PasswordValidation) {
  struct Case {
    const char* name;
    bool allowEmpty, caseInsensitive;
    const char *entry, *repeat;
    bool accepted, beep;
    const char* error;
    PasswordField focus;
    const char* password;
  } const cases[] = {
      {"both empty, allowed", true, false, " ", "", true, false, "", PasswordField::None, ""},
      {"both empty, refused", false, false, "", "  ", false, false, "Geben Sie bitte ein Kennwort ein",
       PasswordField::None, ""},
      {"new entry empty", false, false, "", "abc", false, true, "", PasswordField::New, ""},
      {"repetition empty", false, false, "abc", " ", false, false, "", PasswordField::Repeat, ""},
      {"equal after trimming", false, false, " abc ", "abc", true, false, "", PasswordField::None, "abc"},
      {"case differs", false, false, "Geheim", "geheim", false, true, "Die beiden Kennwörter sind nicht identisch.",
       PasswordField::New, ""},
      {"case differs, allowed", false, true, "GeheimÄ", "geheimä", true, false, "", PasswordField::None, "GeheimÄ"},
      {"different", false, true, "abc", "abd", false, true, "Die beiden Kennwörter sind nicht identisch.",
       PasswordField::New, ""},
  };
  // Entries are trimmed before comparing: " " and "" count as both empty, and " abc " against
  // "abc" yields "abc". An empty entry with a filled repetition, or two different entries, beeps
  // and puts focus on New.
  for (const Case& c : cases) {
    PasswordRequest r;
    r.allowEmpty = c.allowEmpty;
    r.caseInsensitive = c.caseInsensitive;
    const PasswordVerdict v = ValidateNewPassword(r, c.entry, c.repeat);
    EXPECT_EQ(v.accepted, c.accepted) << c.name;
    EXPECT_EQ(v.beep, c.beep) << c.name;
    EXPECT_EQ(v.error, c.error) << c.name;
    EXPECT_EQ(v.focus, c.focus) << c.name;
    EXPECT_EQ(v.password, c.password) << c.name;
  }
}

TEST(Settings, WrongOldPasswordIsRefusedOnLeavingAndOnConfirming) {
  PasswordRequest r;
  r.oldPassword = "alt";
  EXPECT_TRUE(CheckOldPassword(r, "alt").accepted);
  // The old password is compared exactly, so a case change, a trailing space or an empty entry
  // each fail.
  for (const char* wrong : {"Alt", "alt ", ""}) {
    const PasswordVerdict left = CheckOldPassword(r, wrong);
    EXPECT_FALSE(left.accepted) << wrong;
    EXPECT_EQ(left.error, "Das alte Kennwort ist falsch") << wrong;
    EXPECT_EQ(left.focus, PasswordField::Old) << wrong;
    // Enter must not get past a wrong old password.
    EXPECT_FALSE(ConfirmPassword(r, wrong, "neu", "neu").accepted) << wrong;
  }
  EXPECT_EQ(ConfirmPassword(r, "alt", "neu", "neu").password, "neu");
  // A default request has no old password, so any text passes.
  EXPECT_TRUE(CheckOldPassword(PasswordRequest{}, "anything").accepted);
  EXPECT_EQ(PasswordRequest{}.caption, "Kennwort eingeben");
}
