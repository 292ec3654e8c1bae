#pragma once
#include <string>
#include <vector>

namespace kesta {

class RowView;

// Tests on one subject row of the student (with its subject's looked-up values).
bool IsSekIBeginGrade(const std::string& grade);
bool HasSekIStatDigit(const std::string& code);   // two characters, the second "5".."9"
bool HasSekIIStatDigit(const std::string& code);  // two characters, the second "0" or "1"
// A foreign language needs a begin grade the program knows, or one its code implies.
bool IsBeginGradePlausible(const RowView& row, const std::vector<std::string>& upperSecondaryGrades);
// A foreign language begun in the upper stage (for "WB": one that is not the first language).
bool IsNewForeignLanguage(const RowView& row, const std::string& schulform);
// German, a continued language, mathematics or a science may be the first advanced subject.
bool CanBeFirstAdvancedSubject(const RowView& row, const std::string& schulform);

}  // namespace kesta
