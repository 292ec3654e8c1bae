#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace kesta::test {

// Runs a shell command and returns its stdout; the wait status goes to status when given.
std::string RunCommand(const std::string& command, int* status = nullptr);

// The sheets and the non-empty cells of an .xls file as xlrd, the independent reader, reads
// them (read_xls.py beside this file): {"sheets", "rows", "columns", "cells": [[r, c, type, value]]}.
nlohmann::json ReadWithXlrd(const std::string& xls);

// The text of a PDF page (0 = all pages), lines joined as pdftotext gives them.
std::string PdfText(const std::string& pdf, int page = 0);
// One value of pdfinfo ("Pages", "Page size", …); empty when missing.
std::string PdfInfo(const std::string& pdf, const std::string& key);

}  // namespace kesta::test
