#pragma once

#include <fstream>
#include <functional>
#include <string>

#include "orvan/utility/Error.h"

namespace Orvan::User {

// An export's file or folder that cannot be written: the case answers ERROR_FILE, a code
// of its own, so that a user tells a wrong path from a failed calculation or a refused
// write-back (ERROR_SERVER).
class ErrorExportFile : public ErrorRunTime {
public:
  using ErrorRunTime::ErrorRunTime;
};

// Writes one export file through a private directory beside the target: the writer's
// text is checked after closing and renamed over path, so a link found at the target is
// replaced, never followed. ErrorExportFile "can not write to <path>: <why>" when it
// cannot be created, written or moved.
void writeSingleFile(const std::string& path, const char* function,
                     const std::function<void(std::ofstream&)>& writer);

// Inside the catch block of an export: the message on standard error and the case's
// code, ERROR_FILE for ErrorExportFile, ERROR_SERVER for any other failure.
int exportFailure(const char* function);

}  // namespace Orvan::User
