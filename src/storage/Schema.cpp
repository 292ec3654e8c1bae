/*
 * Describes every table and column of a planning file in memory and turns that description into
 * SQLite table definitions. buildSchema assembles the TableDef list with small column helpers.
 * PlanningSchema builds it once and caches it, so FindTable and TableDef::column return pointers
 * into one vector that lives until the program ends. ColumnDeclaration renders a single column.
 * CreatePlanningTables walks the cached list in order to issue the create statements, leaving out
 * added columns and upgrade-made tables for a legacy file, and then creates two indexes.
 */
#include "storage/Schema.h"

#include <strings.h>

#include "storage/Connection.h"
#include "storage/SqlText.h"

namespace kesta {

namespace {

// With isKey, the column is marked both required and key; ColumnDeclaration then emits only
// PRIMARY KEY, because key is checked before required.
ColumnDef column(const char* name, ColumnType type, int width = 0, bool required = false, bool isKey = false) {
  ColumnDef c;
  c.name = name;
  c.type = type;
  c.width = width;
  c.required = required;
  c.key = isKey;
  return c;
}
// Shorthands: req is a required Text, num an Int, key a required Int key, date a DateTime and memo
// a Memo. Width is used only by Text, and is 0 for the others.
ColumnDef txt(const char* name, int width) { return column(name, ColumnType::Text, width); }
ColumnDef req(const char* name, int width) { return column(name, ColumnType::Text, width, true); }
ColumnDef num(const char* name) { return column(name, ColumnType::Int); }
ColumnDef key(const char* name) { return column(name, ColumnType::Int, 0, true, true); }
ColumnDef date(const char* name) { return column(name, ColumnType::DateTime); }
ColumnDef memo(const char* name) { return column(name, ColumnType::Memo); }
// Takes the column by value and returns a marked copy. A legacy file lacks the column, and a given
// value is what the upgrade writes into rows that already exist (for example, "N" for
// FS_NurMitSF).
ColumnDef added(ColumnDef c, std::optional<std::string> value = std::nullopt) {
  c.added = true;
  c.upgradeValue = std::move(value);
  return c;
}

// The order of these codes fixes the order of every per-half-year column generated below, in four
// tables.
const char* const kHalfYears[] = {"E1", "E2", "Q1", "Q2", "Q3", "Q4"};

// Each table's columns appear in the created table in the order they are pushed here, because
// CreatePlanningTables iterates them in sequence.
std::vector<TableDef> buildSchema() {
  std::vector<TableDef> tables;

  tables.push_back({"ABP_Schuldaten",
                    {txt("Schulnr", 6),
                     txt("SchulformKrz", 3),
                     txt("SchulformBez", 50),
                     txt("Bezeichnung1", 50),
                     txt("Bezeichnung2", 50),
                     txt("Bezeichnung3", 50),
                     txt("PruefOrdnung", 20),
                     txt("Kennwort", 20),
                     txt("PruefPhase", 1),
                     txt("BilingualSprachen", 10),
                     txt("Beratungslehrer", 50),
                     txt("BeratungslehrerEMail", 100),
                     txt("ZK_Beginn_GE", 2),
                     txt("ZK_Beginn_SW", 2),
                     txt("AusdruckAlleFaecher", 1),
                     txt("Beratungshalbjahr", 5),
                     added(memo("BeratungsText")),
                     added(memo("MailText")),
                     added(txt("FS_NurMitSF", 1), "N"),
                     added(txt("Komprimieren", 1), "N"),
                     added(txt("AenderungenErlauben", 6)),
                     added(txt("AutoPruefModus", 1), "J")}});

  TableDef schueler{"ABP_Schueler",
                    {key("ID"),
                     req("Name", 50),
                     req("Vorname", 30),
                     txt("Klasse", 15),
                     date("Geburtsdatum"),
                     column("Geschlecht", ColumnType::Byte),
                     txt("GU_ID", 40),
                     num("Verdex_ID"),
                     txt("PruefOrdnung", 20),
                     added(txt("Gliederung", 3)),
                     added(txt("PruefPhase", 1)),
                     date("DatumBeratung"),
                     date("DatumRuecklauf"),
                     added(date("Zeitstempel")),
                     txt("Beratungslehrer", 50),
                     txt("EMail", 100),
                     memo("Kommentar"),
                     txt("Bilingual", 1),
                     txt("SPP", 1),
                     txt("Latein", 1),
                     txt("Sportattest", 1),
                     added(txt("Konfession", 2)),
                     added(txt("Einsprachler_S1", 1), "N"),
                     added(txt("FS2_SekI_manuell", 1), "N"),
                     added(txt("BLL_Art", 1), "K"),
                     added(num("BLL_Punkte")),
                     added(txt("Zulassung", 1), "?")}};
  // Gives AnzK_E1 through AnzK_Q4, then AnzS_E1 through AnzS_Q4: twelve added Int columns, none of
  // them with an upgrade value.
  for (const char* prefix : {"AnzK_", "AnzS_"})
    for (const char* hy : kHalfYears) schueler.columns.push_back(added(num((std::string(prefix) + hy).c_str())));
  schueler.columns.push_back(added(txt("AnzK_Summe", 5)));
  schueler.columns.push_back(added(txt("AnzS_Summe", 5)));
  tables.push_back(schueler);

  TableDef faecher{"ABP_Faecher",
                   {key("ID"), req("FachKrz", 20), req("Bezeichnung", 80), req("StatistikKrz", 2), num("Sortierung"),
                    txt("IstSprache", 1), txt("Unterichtssprache", 1), txt("LK_Moegl", 1), txt("Abi_Moegl", 1)}};
  // Adds one 1-character Text column named exactly after each half-year code (E1, E2, Q1 and so
  // on).
  for (const char* hy : kHalfYears) faecher.columns.push_back(txt(hy, 1));
  // The loop variable is a copy taken from the initializer list, which is then copied into the
  // vector.
  for (ColumnDef c : {txt("AlsNeueFSInSII", 1), txt("Leitfach", 2), txt("Leitfach2", 2), added(num("E1_WStd")),
                      added(num("E2_WStd")), added(num("Q_WStd")), added(txt("E1_S_M", 1)), added(txt("E2_S_M", 1)),
                      added(txt("E_ExportKursart", 5)), added(txt("NurMuendlich", 1), "N")})
    faecher.columns.push_back(c);
  tables.push_back(faecher);

  tables.push_back(
      {"ABP_Fachgruppen",
       {txt("Fach", 2), txt("Bezeichnung", 80), txt("FachgruppeKrz", 2), num("Aufgabenfeld"), num("Sortierung")}});
  tables.push_back({"ABP_Kursarten", {txt("Kursart", 5), txt("Klartext", 50), txt("E1", 1), num("Sortierung")}});

  TableDef sf{"ABP_SchuelerFaecher",
              {key("ID"), num("Schueler_ID"), num("Fach_ID"), txt("FachKrz", 20), num("Sortierung"),
               txt("Fachgruppe", 5), num("Aufgabenfeld"), txt("Kursart_E1", 1), txt("Kursart_E2", 1),
               txt("Kursart_Q1", 2), txt("Kursart_Q2", 2), txt("Kursart_Q3", 2), txt("Kursart_Q4", 2),
               num("AbiturFach"), txt("Sprachenfolge", 1), txt("FS_BeginnJg", 2), txt("Bemerkungen", 50)}};
  // Seven Konflikt_ columns, because AF is listed together with the six half-year codes.
  for (const char* c : {"E1", "E2", "Q1", "Q2", "Q3", "Q4", "AF"})
    sf.columns.push_back(txt(("Konflikt_" + std::string(c)).c_str(), 1));
  for (const char* hy : kHalfYears) sf.columns.push_back(txt(("Punkte_" + std::string(hy)).c_str(), 2));
  for (const char* hy : {"Q1", "Q2", "Q3", "Q4"})
    sf.columns.push_back(added(txt(("Markiert_" + std::string(hy)).c_str(), 1)));
  for (const char* hy : kHalfYears) sf.columns.push_back(added(txt(("Aendern_" + std::string(hy)).c_str(), 1)));
  sf.columns.push_back(added(num("AbiPruefErgebnis")));
  sf.columns.push_back(added(txt("MdlPflichtPruefung", 1), "?"));
  sf.columns.push_back(added(num("MdlPruefErgebnis")));
  tables.push_back(sf);

  // The trailing true sets createdByUpgrade, so a legacy file is created without this table;
  // addBackupTable in the upgrade creates it later.
  TableDef backup{"ABP_SchuelerFaecherSicherung",
                  {num("ID"), num("Schueler_ID"), num("Fach_ID"), txt("FachKrz", 20), txt("FS_BeginnJg", 2),
                   txt("Sprachenfolge", 1)},
                  true};
  for (const char* hy : kHalfYears) {
    backup.columns.push_back(txt(("Kursart_" + std::string(hy)).c_str(), 5));
    backup.columns.push_back(txt(("Punkte_" + std::string(hy)).c_str(), 2));
  }
  for (ColumnDef c : {num("AbiturFach"), num("Sortierung"), txt("Fachgruppe", 5), num("Aufgabenfeld")})
    backup.columns.push_back(c);
  // Aendern_ has width 2 here but width 1 in ABP_SchuelerFaecher, matching the STRING(2) that the
  // upgrade gives this table.
  for (const char* hy : kHalfYears) backup.columns.push_back(txt(("Aendern_" + std::string(hy)).c_str(), 2));
  tables.push_back(backup);

  tables.push_back({"ABP_SchuelerSprachenfolge",
                    {num("Schueler_ID"), txt("FachKrz", 20), txt("StatistikKrz", 2), txt("Reihenfolge", 1),
                     num("JahrgangVon"), num("AbschnittVon")}});
  tables.push_back({"ABP_NichtMoeglAbiFachKombi",
                    {req("Fach1_Krz", 20), req("Fach2_Krz", 20), num("Fach1_ID"), num("Fach2_ID"), txt("Kursart1", 5),
                     txt("Kursart2", 5), txt("Phase", 10), txt("Typ", 1), txt("PK", 30)}});
  tables.push_back({"ABP_SchuelerFehlermeldungen",
                    {num("Schueler_ID"), txt("Fehlercode", 20), memo("Fehlertext"), added(txt("Fehlergruppe", 2)),
                     added(num("Sortierung"))}});
  tables.push_back({"ABP_Lehrer", {req("Name", 50), txt("Kennwort", 20)}});
  // CreatePlanningTables creates this table or skips it by withVersion alone; legacy plays no part
  // for ABP_Version.
  tables.push_back({"ABP_Version", {txt("Version", 8)}, true});
  return tables;
}

}  // namespace

// Linear scan with strcasecmp; the first match wins. The pointer refers into columns, so for
// schema tables it stays valid for the program's lifetime.
const ColumnDef* TableDef::column(const std::string& n) const {
  for (const ColumnDef& c : columns)
    if (strcasecmp(c.name.c_str(), n.c_str()) == 0) return &c;
  return nullptr;
}

// A function-local static, initialised once on the first call; every later call returns the same
// vector.
const std::vector<TableDef>& PlanningSchema() {
  static const std::vector<TableDef> schema = buildSchema();
  return schema;
}

// Case-insensitive linear search, so "abp_schueler" finds ABP_Schueler; an unknown name gives
// nullptr.
const TableDef* FindTable(const std::string& name) {
  for (const TableDef& t : PlanningSchema())
    if (strcasecmp(t.name.c_str(), name.c_str()) == 0) return &t;
  return nullptr;
}

// SqlIdent throws std::invalid_argument for any name that is not letters, digits and underscores.
// Examples: txt("Klasse", 15) becomes "Klasse VARCHAR(15) COLLATE NOCASE", and key("ID") becomes
// "ID INTEGER PRIMARY KEY".
std::string ColumnDeclaration(const ColumnDef& c) {
  std::string decl = SqlIdent(c.name).text() + " ";
  switch (c.type) {
    case ColumnType::Int:
    case ColumnType::Byte:
      decl += "INTEGER";
      break;
    case ColumnType::Text:
      // SQLite gives a VARCHAR declaration TEXT affinity and does not enforce the width. NOCASE
      // makes comparisons on the column ignore ASCII case.
      decl += "VARCHAR(" + std::to_string(c.width) + ") COLLATE NOCASE";
      break;
    case ColumnType::Memo:
      decl += "TEXT COLLATE NOCASE";
      break;
    case ColumnType::DateTime:
      decl += "DATETIME";
      break;
  }
  // A key column gets PRIMARY KEY instead of NOT NULL. In SQLite, an INTEGER PRIMARY KEY column is
  // the rowid alias.
  if (c.key)
    decl += " PRIMARY KEY";
  else if (c.required)
    decl += " NOT NULL";
  return decl;
}

// No statement uses "if not exists", so the database must not already hold any of these tables or
// indexes.
void CreatePlanningTables(Connection& connection, bool legacy, bool withVersion) {
  for (const TableDef& t : PlanningSchema()) {
    bool isVersion = t.name == "ABP_Version";
    // With legacy=true, ABP_SchuelerFaecherSicherung is skipped; with legacy=false, every table is
    // created. ABP_Version follows withVersion in both cases.
    if (isVersion ? !withVersion : (legacy && t.createdByUpgrade)) continue;
    std::string sql = "create table " + SqlIdent(t.name).text() + " (";
    // first tracks the comma, because skipped added columns mean the first emitted column need not
    // be columns[0].
    bool first = true;
    for (const ColumnDef& c : t.columns) {
      if (legacy && c.added) continue;
      sql += (first ? "" : ", ") + ColumnDeclaration(c);
      first = false;
    }
    connection.execute(sql + ")");
  }
  // Both indexed tables are never createdByUpgrade, so they exist in both modes when the indexes
  // are built.
  connection.execute("create index IX_SchuelerFaecher_Schueler on ABP_SchuelerFaecher (Schueler_ID)");
  connection.execute("create index IX_Fehlermeldungen_Schueler on ABP_SchuelerFehlermeldungen (Schueler_ID)");
}

}  // namespace kesta
