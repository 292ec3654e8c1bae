#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "control/StudentList.h"
#include "storage/Platform.h"

namespace kesta {

// What the counsellor hands over to make class files.
struct ClassFileOrder {
  std::string schoolJson;   // the school's settings and subject offer: "base", "version", "tables" as in data/schools
  std::string studentList;  // the student list's bytes (see StudentList.h)
  std::string outFile;      // the class file with every student; empty for none
  std::string splitDir;     // a folder for one file per student; empty for none
};

struct ClassFileResult {
  std::vector<StudentListProblem> problems;  // bad lines of the list; then nothing was written
  std::vector<std::string> written;          // the files made, class file first
  std::string notice;                        // German, how the list was read when that was a guess
  std::vector<std::string> warnings;         // German: columns ignored, values shortened
  int takenBack = 0;                         // files of a killed earlier split run that were removed
};

// A file or folder that cannot be written; nothing of the order is left behind.
class ClassFileWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Makes the class file and/or one file per student, named as the reduction of a class file
// names them ("Name_Vorname_Klasse.kst", cut to the file system's limit with a counter where
// cut names meet). Every file is built through the planning-file builder; the per-student
// files are built in a work folder inside the split folder (created 0700) and put in place
// all or none: a failure, also of the class file, takes them back, and a run killed during the
// moves is taken back by the next run in that folder. An existing per-student file is never
// overwritten. The column "BeratungslehrerEMail" of the
// list becomes the school's counsellor address (with the student's "Beratungslehrer" as the
// name) in that student's own file; a class file needs one address for all. Throws BuildError
// for a bad school description, ClassFileWriteError or DbError when writing fails. Everything is
// written through env.
ClassFileResult MakeClassFiles(const ClassFileOrder& order, platform::Env& env = platform::Env::Default());

}  // namespace kesta
