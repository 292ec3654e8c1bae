/*
 * Reads and validates user settings, the suggestion time budget and the form scale, and judges the
 * entries of the password dialog. The result of each check is returned as a value, and nothing is
 * shown on screen.
 */
#include "control/Settings.h"

#include <cctype>
#include <cstdlib>

#include "storage/Text.h"

namespace kesta {

namespace {

// Folds ASCII letters and the letters of the Latin-1 block (Ä, Ö, Ü, É …) to lower case.
std::string foldCase(const std::string& s) {
  // Works on UTF-8 bytes. A 0xC3 lead byte carries U+00C0..U+00FF, so adding 0x20 to a following
  // byte in 0x80..0x9E lowers the letter: Ä (C3 84) becomes C3 A4 (ä). Other multibyte sequences,
  // and ß (C3 9F), are copied unchanged.
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(std::tolower(c));
    } else if (c == 0xC3 && i + 1 < s.size()) {
      const unsigned char n = static_cast<unsigned char>(s[++i]);
      out += static_cast<char>(c);
      // U+00C0..U+00DE map to U+00E0..U+00FE except the multiplication sign U+00D7.
      out += static_cast<char>(n >= 0x80 && n <= 0x9E && n != 0x97 ? n + 0x20 : n);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

double ReadSuggestSeconds(const SettingsStore& store) {
  const std::optional<std::string> text = store.Read(kSuggestSecondsKey);
  if (!text) return kDefaultSuggestSeconds;
  const std::string t = Trim(*text, kSpaceAndControl);
  char* end = nullptr;
  const double seconds = std::strtod(t.c_str(), &end);
  // The whole trimmed text must be a number from 0.1 to 60. An empty text, trailing characters as
  // in "5s", NaN or an out-of-range value gives the default, while " 5 " gives 5.
  if (t.empty() || !end || *end || !(seconds >= 0.1 && seconds <= 60)) return kDefaultSuggestSeconds;
  return seconds;
}

int ScaleFromText(const std::optional<std::string>& text) {
  // At most 9 characters, so the digits cannot overflow an int.
  if (!text || text->empty() || text->size() > 9) return kDefaultScale;
  size_t i = (*text)[0] == '-' || (*text)[0] == '+' ? 1 : 0;
  if (i == text->size()) return kDefaultScale;
  int value = 0;
  for (; i < text->size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>((*text)[i]))) return kDefaultScale;
    value = value * 10 + ((*text)[i] - '0');
  }
  if ((*text)[0] == '-') value = -value;
  // Anything below 50, including every negative value, falls back to the default. For example,
  // "120" gives 120, "40" the default, and a lone sign or any non-digit also the default.
  return value < 50 ? kDefaultScale : value;
}

int ReadFormScaleFactor(const SettingsStore& store) { return ScaleFromText(store.Read(kFormScaleFactorKey)); }

std::optional<double> OwnScaleFactor(int scale, int screenWidth) {
  // The default scale, or a screen narrower than 800 pixels, means no own factor; a scale of 125
  // gives 1.25.
  if (scale == kDefaultScale || screenWidth < 800) return std::nullopt;
  return scale / 100.0;
}

int AcceptScaleDialog(SettingsStore& store, int boxValue) {
  // The box value is stored as typed even below 50. The returned scale matches what ScaleFromText
  // will read from it later.
  store.Write(kFormScaleFactorKey, std::to_string(boxValue));
  return boxValue < 50 ? kDefaultScale : boxValue;
}

PasswordVerdict CheckOldPassword(const PasswordRequest& request, const std::string& oldEntry) {
  PasswordVerdict v;
  // When no old password is set, any entry passes.
  if (!request.oldPassword.empty() && oldEntry != request.oldPassword) {
    v.error = "Das alte Kennwort ist falsch";
    v.focus = PasswordField::Old;
    return v;
  }
  v.accepted = true;
  return v;
}

PasswordVerdict ValidateNewPassword(const PasswordRequest& request, const std::string& newEntry,
                                    const std::string& repeatEntry) {
  // Both entries are trimmed. Only the trimmed new entry becomes the accepted password.
  const std::string a = Trim(newEntry, kSpaceAndControl), b = Trim(repeatEntry, kSpaceAndControl);
  PasswordVerdict v;
  if (a.empty() && b.empty()) {
    if (request.allowEmpty)
      v.accepted = true;
    else
      v.error = "Geben Sie bitte ein Kennwort ein";
  } else if (a.empty()) {
    // A filled repeat with an empty new entry only beeps and focuses the new field, without an
    // error text.
    v.beep = true;
    v.focus = PasswordField::New;
  } else if (b.empty()) {
    // An empty repeat moves the focus there, without a beep or error text, and is not accepted.
    v.focus = PasswordField::Repeat;
  } else if (request.caseInsensitive ? foldCase(a) == foldCase(b) : a == b) {
    v.accepted = true;
  } else {
    v.beep = true;
    v.error = "Die beiden Kennwörter sind nicht identisch.";
    v.focus = PasswordField::New;
  }
  if (v.accepted) v.password = a;
  return v;
}

PasswordVerdict ConfirmPassword(const PasswordRequest& request, const std::string& oldEntry,
                                const std::string& newEntry, const std::string& repeatEntry) {
  // The new entries are looked at only once the old password is accepted.
  PasswordVerdict old = CheckOldPassword(request, oldEntry);
  if (!old.accepted) return old;
  return ValidateNewPassword(request, newEntry, repeatEntry);
}

}  // namespace kesta
