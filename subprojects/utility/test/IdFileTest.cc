#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "orvan/utility/Error.h"
#include "orvan/utility/IdFile.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh directory, since the result file goes to the working directory.
class IdFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("orvan-idfile-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  static std::string content() {
    std::ifstream in("id.txt", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

private:
  fs::path previous_, dir_;
};

TEST_F(IdFileTest, WritesCodeAndReplacesContent) {
  setIdFile(1234567);
  EXPECT_EQ(content(), "1234567\n");
  setIdFile(-81);
  EXPECT_EQ(content(), "-81\n");
}

TEST_F(IdFileTest, QuitWritesAndReturnsZero) {
  EXPECT_EQ(quit(-92), 0);
  EXPECT_EQ(content(), "-92\n");
}

// A link planted at "id.txt" is replaced by the result file; the file it points to, outside
// the working directory, keeps its text.
TEST_F(IdFileTest, ALinkAtTheNameIsReplacedNotFollowed) {
  const fs::path outside =
      fs::temp_directory_path() / ("orvan-idfile-victim-" + std::to_string(::getpid()));
  std::ofstream(outside) << "keep me";
  fs::create_symlink(outside, "id.txt");
  setIdFile(-84);
  EXPECT_FALSE(fs::is_symlink("id.txt"));
  EXPECT_EQ(content(), "-84\n");
  std::ifstream in(outside);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "keep me");
  fs::remove(outside);
  EXPECT_EQ(std::distance(fs::directory_iterator("."), fs::directory_iterator()), 1);
}

TEST_F(IdFileTest, UnwritableFileThrows) {
  fs::create_directory("id.txt");  // a directory cannot be opened as the result file
  try {
    setIdFile(5);
    FAIL() << "nothing thrown";
  } catch (Error& e) {
    EXPECT_EQ(e.message(),
              "Error was thrown by function: setIdFile\n"
              "Generic Run-Time error: cannot write id.txt file\n");
  }
}

}  // namespace
