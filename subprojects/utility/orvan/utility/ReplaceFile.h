#pragma once
// Files whose names the program chooses itself (the result code, DOT graphs, schedule
// charts, drawings, study results) are written to a new file beside the target and renamed
// over it: a link planted under the name is replaced, never followed, and a reader never
// sees half a file.
#include <functional>
#include <iosfwd>
#include <string>

// Writes the text that write puts on the stream to fileName. Throws ErrorRunTime
// "can not write to <fileName>" (signature function) when the file cannot be written; no
// temporary file is left behind.
void replaceFile(const char* function, const std::string& fileName,
                 const std::function<void(std::ostream&)>& write);
// The same, answering false instead of throwing, for writers that only report a failure.
// An exception of write itself passes.
bool tryReplaceFile(const std::string& fileName, const std::function<void(std::ostream&)>& write);
