#pragma once

// A private working directory for a test that writes files (drawings, schedules): made under
// the system's temporary folder (TMPDIR when set), entered, and on destruction left for the
// directory the test started in and removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace orvantesting {

class ScratchDirectory {
public:
  // stem: the start of the directory's name, e.g. "orvan-flowsheet".
  explicit ScratchDirectory(const std::string& stem) : previous_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch directory " << pattern;
      return;
    }
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The working directory the test started in.
  const std::filesystem::path& previous() const { return previous_; }

private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace orvantesting
