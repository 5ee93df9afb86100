#pragma once

#include <fstream>
#include <functional>
#include <string>

namespace Orvan::User {

// Writes one export file through a private directory beside the target: the writer's
// text is checked after closing and renamed over path, so a link found at the target is
// replaced, never followed. false when the file cannot be created (nothing written, no
// message); ErrorRunTime "can not write to <path>" when it cannot be written or moved.
bool writeSingleFile(const std::string& path, const char* function,
                     const std::function<void(std::ofstream&)>& writer);

}  // namespace Orvan::User
