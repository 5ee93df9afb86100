#pragma once

#include <string>

// The two export commands of the `kernel` command line.
namespace Orvan::User {

// "txt": the text dump of case id into file, or else into a file named by the id word
// itself; ".txt" is appended unless the name holds ".txt" anywhere. The export's result:
// 0 on success.
int runTxtCommand(int id, const std::string& idWord, const std::string* file);

// "xml": one XML file per object of case id and "toc.xml" into directory, made (with its
// parents) when it does not exist. The export's result: 0 on success, -85 when the folder
// cannot be made or written.
int runXmlCommand(int id, const std::string& directory);

}  // namespace Orvan::User
