#pragma once
#include <string>

#include "storage/Platform.h"

namespace kesta {

class Connection;

struct CompactionResult {
  bool ok = false;
  // The error-box text ("Fehler beim Komprimieren: …") when the backup or the engine failed;
  // empty when the compaction failed silently (the file could not be replaced).
  std::string message;
};

// Rewrites a closed planning file into "TMP<n>.mdb" beside it and puts that in its place,
// keeping "<name>.sav" as a backup until the new file is in place. The backup is written
// completely, flushed and checked by the engine before anything else happens; a backup that
// fails leaves the file and any older backup as they were. The file is replaced by an atomic
// rename with the mode it had, so at every moment either the old or the new file carries the
// name. A read-only or locked file is left unchanged and its backup stays.
// Writes through env (which also checks the backup and opens the file).
CompactionResult CompactPlanningFile(const std::string& fileName, const std::string& password,
                                     platform::Env& env = platform::Env::Default());

// Removes what a killed compaction left beside the file: its "TMP<n>.mdb" copies in the folder
// and the file's unfinished backup "<name>.sav.part"; those a running compaction holds stay.
void RemoveStaleCompactionFiles(const std::string& fileName);

struct SingleStudentResult {
  std::string fileName;  // where the reduced file now lies
  CompactionResult compaction;
};

// Reduces the open file to one student: marks it as a student file of the given mode, sets the
// allowed half-years by kind (1 "123456", 2 "23456", 3 "3456"), deletes counsellors, every other
// student and their rows, the backup rows and all points; then closes the connection, compacts
// the file and, with rename, moves it to "<Name>_<Vorname>_<Klasse>.kst" (sanitised) in the same
// folder unless a file of that name exists. The statements run in one transaction.
SingleStudentResult MakeSingleStudentFile(Connection& connection, long long studentId, int fileMode, int halfYearKind,
                                          const std::string& name, const std::string& firstName,
                                          const std::string& className, bool rename);

}  // namespace kesta
