#include "orvan/utility/ReplaceFile.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "orvan/utility/Error.h"

bool tryReplaceFile(const std::string& fileName, const std::function<void(std::ostream&)>& write) {
  std::ostringstream text;
  write(text);
  const std::string content = text.str();
  // mkstemp creates the temporary exclusively, so nothing that already exists is opened.
  std::vector<char> name(fileName.begin(), fileName.end());
  const std::string suffix = ".XXXXXX";
  name.insert(name.end(), suffix.begin(), suffix.end());
  name.push_back('\0');
  const int fd = fileName.empty() ? -1 : ::mkstemp(name.data());
  if (fd < 0) return false;
  std::size_t written = 0;
  bool ok = true;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n <= 0) {
      ok = false;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  // A created file gets the usual mode rather than mkstemp's private 0600, set on the open
  // descriptor: by name, a link put there meanwhile would pass the mode on to its target.
  if (ok) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0;
  }
  if (::close(fd) != 0) ok = false;
  if (ok) ok = std::rename(name.data(), fileName.c_str()) == 0;
  if (!ok) ::unlink(name.data());
  return ok;
}

void replaceFile(const char* function, const std::string& fileName,
                 const std::function<void(std::ostream&)>& write) {
  if (!tryReplaceFile(fileName, write))
    throw ErrorRunTime(function, "can not write to " + fileName);
}
