/*
 * Runs the abitur command: it opens the file through a CliSession, loads the current student's
 * subject rows into qryAbiFaecher of a TDMB built on the session's connection, and writes them
 * either as one JSON object or as a tab-separated table. Both outputs walk the same dataset from
 * first() to eof(). The JSON path turns null cells into JSON null. The text path puts marked
 * half-year points in parentheses and prints the average with two decimals and the separator the
 * checks report. Argument errors return kBadInput, and exceptions raised after parsing return
 * kFileRefused.
 */
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "abitur/AbiturDataModule.h"
#include "app/cli/CliCommands.h"
#include "app/cli/CliSession.h"
#include "storage/FailureText.h"
#include "storage/Vocabulary.h"

namespace kesta::cli {

namespace {

// textOrNull maps only a null value to JSON null; intOrNull decides by isEmpty instead of isNull
// before reading the value with asInt.
nlohmann::json textOrNull(const Value& v) { return v.isNull() ? nlohmann::json() : nlohmann::json(v.asString()); }
nlohmann::json intOrNull(const Value& v) { return v.isEmpty() ? nlohmann::json() : nlohmann::json(v.asInt()); }

nlohmann::json rowJson(const Dataset& d) {
  nlohmann::json row;
  row["FachKrz"] = d.asString("FachKrz");
  row["FachBez"] = textOrNull(d.value("FachBez"));
  // Half-year numbers 3 to 6 give the four columns Punkte_3 to Punkte_6, the same ones the text
  // table heads Q1.1 to Q2.2.
  for (int n = 3; n <= 6; ++n)
    row[vocab::HalfYearColumn("Punkte_", n)] = textOrNull(d.value(vocab::HalfYearColumn("Punkte_", n)));
  for (int n = 3; n <= 6; ++n)
    row[vocab::HalfYearColumn("Markiert_", n)] = textOrNull(d.value(vocab::HalfYearColumn("Markiert_", n)));
  row["AbiturFach"] = intOrNull(d.value("AbiturFach"));
  const Value& ds = d.value("Durchschnitt");
  // The average keeps its full double value here; only the text output rounds it.
  row["Durchschnitt"] = ds.isNull() ? nlohmann::json() : nlohmann::json(ds.asDouble());
  row["Anzahl"] = intOrNull(d.value("Anzahl"));
  row["Punktsumme"] = intOrNull(d.value("Punktsumme"));
  return row;
}

// The page's display format "0.00" with the system's decimal separator.
std::string average(const Value& v, char separator) {
  if (v.isNull()) return {};
  char text[32];
  // Example: 2.5 becomes "2.50", and with ',' as separator "2,50"; a null value yields an empty
  // string before any formatting.
  std::snprintf(text, sizeof text, "%.2f", v.asDouble());
  std::string s = text;
  for (char& c : s)
    if (c == '.') c = separator;
  return s;
}

// A marked course is shown in parentheses, as the page draws a circle around it.
std::string points(const Dataset& d, int n) {
  const std::string p = d.asString(vocab::HalfYearColumn("Punkte_", n));
  // Only the exact code "J" counts as marked, so points "11" with Markiert "J" print as "(11)".
  return d.asString(vocab::HalfYearColumn("Markiert_", n)) == "J" ? "(" + p + ")" : p;
}

void printRows(std::ostream& out, Dataset& d, char separator) {
  out << "Kürzel\tFach\tQ1.1\tQ1.2\tQ2.1\tQ2.2\tAbiturfach\tDurchschnitt\tAnzahl\tPunkte\n";
  // Moves the caller's dataset cursor from the first row to eof; the dataset is left at its end.
  for (d.first(); !d.eof(); d.next()) {
    out << d.asString("FachKrz") << "\t" << d.asString("FachBez");
    for (int n = 3; n <= 6; ++n) out << "\t" << points(d, n);
    out << "\t" << d.asString("AbiturFach") << "\t" << average(d.value("Durchschnitt"), separator) << "\t"
        << d.asString("Anzahl") << "\t" << d.asString("Punktsumme") << "\n";
  }
}

}  // namespace

int Abitur(const std::vector<std::string>& args, platform::Env& env) {
  FileArgs a;
  std::string problem;
  // Also fails when parsing succeeded but words remain; problem is then still empty, so the first
  // leftover word names the error.
  if (!ParseFileArgs(args, a, false, problem) || !a.rest.empty()) {
    if (problem.empty()) problem = "unbekanntes Argument \"" + a.rest.front() + "\"";
    std::cerr << "kesta-cli abitur: " << problem << "\nAufruf: kesta-cli abitur DATEI [--student ID] [--json]\n";
    return kBadInput;
  }
  CliSession session(env);
  try {
    // Open yields an exit code only when opening failed, and that code is returned as it is.
    if (auto failed = session.Open(a)) return *failed;
    // The id written to the JSON is the one the main controller holds as current once Open has
    // finished.
    const long long id = session.main->currentStudentId;
    TDMB dmb(session.dm->conABP);
    dmb.OpenStudentRows(id);
    Dataset& rows = dmb.qryAbiFaecher;
    if (a.json) {
      nlohmann::json out{{"student", id}, {"rows", nlohmann::json::array()}};
      for (rows.first(); !rows.eof(); rows.next()) out["rows"].push_back(rowJson(rows));
      // dump(1) indents each nesting level by one space.
      std::cout << out.dump(1) << "\n";
    } else {
      printRows(std::cout, rows, session.main->Checks().decimalSeparator);
    }
  } catch (const std::exception& e) {
    // FailureText turns the exception into a message that names the file.
    std::cerr << "kesta-cli: " << FailureText(e, a.file, env) << "\n";
    return kFileRefused;
  }
  return kOk;
}

}  // namespace kesta::cli
