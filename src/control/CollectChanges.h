#pragma once
#include <string>
#include <vector>

#include "output/CollectReport.h"

namespace kesta {

// Reads the output of an earlier `collect --json`. Throws std::runtime_error (German) when the
// file cannot be read or is no such output.
std::vector<ReturnedFile> ReadEarlierCollection(const std::string& path);

// Gives every row of a student the changes since the earlier collection, cell by cell in words:
// the status, the number of errors, each subject's course type per half-year and its Abitur
// number. Rows of files apart (not a student's) get none.
void DescribeChanges(std::vector<ReturnedFile>& rows, const std::vector<ReturnedFile>& earlier);

}  // namespace kesta
