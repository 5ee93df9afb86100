#pragma once
// Diagnostic files (DOT graphs, schedule charts) are written to a new file beside the target
// and renamed over it: a link found under the name is replaced, never followed, and a reader
// never sees half a file.
#include <functional>
#include <iosfwd>
#include <string>

// Writes the text that write puts on the stream to fileName. Throws ErrorRunTime
// "can not write to <fileName>" (signature function) when the file cannot be written; no
// temporary file is left behind.
void replaceFile(const char* function, const std::string& fileName,
                 const std::function<void(std::ostream&)>& write);
