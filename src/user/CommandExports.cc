/*
 * Each export opens its case for a single call and passes that call's result code back unchanged.
 */
#include "user/CommandExports.h"

#include "user/Case.h"

namespace Orvan::User {

int runTxtCommand(int id, const std::string& idWord, const std::string* file) {
  std::string name = file ? *file : idWord;
  // Id word "12" becomes "12.txt", while "a.txt.bak" stays as given.
  if (name.find(".txt") == std::string::npos) name += ".txt";
  Case opened{Handle(id)};
  return opened.exportTxt(name);
}

int runXmlCommand(int id, const std::string& directory) {
  Case opened{Handle(id)};
  return opened.exportXml(directory);
}

}  // namespace Orvan::User
