#pragma once
#include <optional>
#include <string>

namespace kesta {

// The per-user settings store. The desktop program backs it with QSettings (organisation
// "Kesta"); tests use a map.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Nothing when the value does not exist.
  virtual std::optional<std::string> Read(const std::string& key) const = 0;
  virtual void Write(const std::string& key, const std::string& value) = 0;
};

inline const char* const kSettingsOrganisation = "Kesta";
inline const char* const kFormScaleFactorKey = "FormScaleFactor";

// --- window scale ---

constexpr int kDefaultScale = 100;
// The bounds and step of the settings dialog's number box.
constexpr int kScaleBoxMinimum = 80;
constexpr int kScaleBoxMaximum = 150;
constexpr int kScaleBoxStep = 5;

// The window scale in percent from a stored text: missing, empty, not a whole number or below
// 50 count as 100.
int ScaleFromText(const std::optional<std::string>& text);
// "FormScaleFactor" from the store by the rule above.
int ReadFormScaleFactor(const SettingsStore& store);
// The factor by which a window scales itself, or nothing when the system's scaling stays:
// at 100 %, and on a screen narrower than 800 pixels.
std::optional<double> OwnScaleFactor(int scale, int screenWidth);
// The settings dialog closed with OK: writes the box value as text and returns the new current
// scale. A dialog closed with "Abbrechen" writes nothing and does not call this.
int AcceptScaleDialog(SettingsStore& store, int boxValue);

// --- proposals ---

inline const char* const kSuggestSecondsKey = "VorschlagSekunden";
constexpr double kDefaultSuggestSeconds = 2.0;
// The time budget of the search for a proposal in seconds: missing, not a number, or outside
// 0.1 .. 60 count as 2.
double ReadSuggestSeconds(const SettingsStore& store);

// --- password dialog ---

// What the caller gives the password dialog.
struct PasswordRequest {
  std::string caption = "Kennwort eingeben";
  std::string oldPassword;       // empty: no old password is asked for
  bool caseInsensitive = false;  // compare the two new entries without regard to case
  bool allowEmpty = false;       // both new entries may stay empty
};

enum class PasswordField { None, Old, New, Repeat };

// The dialog's answer to an entry: whether it is accepted, and otherwise what it shows.
struct PasswordVerdict {
  bool accepted = false;
  bool beep = false;                          // a warning beep
  std::string error;                          // text of an error box, empty when none
  PasswordField focus = PasswordField::None;  // where the focus goes
  std::string password;                       // the trimmed new password when accepted
};

// At most this many characters per box.
constexpr int kPasswordMaxLength = 20;

// Leaving "Altes Kennwort": refused when an old password was given and the entry differs from
// it (exact comparison); the dialog is then blocked until the entry is right.
PasswordVerdict CheckOldPassword(const PasswordRequest& request, const std::string& oldEntry);
// The validation of the two new entries (each trimmed).
PasswordVerdict ValidateNewPassword(const PasswordRequest& request, const std::string& newEntry,
                                    const std::string& repeatEntry);
// OK button and Enter key alike: the old password, then the new entries. The dialog ends with
// OK only when this accepts.
PasswordVerdict ConfirmPassword(const PasswordRequest& request, const std::string& oldEntry,
                                const std::string& newEntry, const std::string& repeatEntry);

}  // namespace kesta
