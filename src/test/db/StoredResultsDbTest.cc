// A case calculated through the command line (kernel new, then kernel calculate in a
// second process that restores the stored case and writes its results back) stores what
// the same case created and calculated through the user API in one process stores: every
// Q, S and I as "kernel txt" prints them. A stale value kept by one write-back (a molar
// enthalpy of 39.388 J/kmol beside h = -150486 J/kg) shows as a line that differs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLineFixture.h"
#include "orvan/user/Handle.h"
#include "user/Case.h"
#include "user/Cases.h"

using kerneltesting::CommandLineFixture;
using kerneltesting::Outcome;
using kerneltesting::read;

namespace {

class StoredResultsDb : public CommandLineFixture {
protected:
  StoredResultsDb() : CommandLineFixture("orvan-stored-results-") {}

  // The case's variables as "kernel txt" writes them, one line each.
  std::vector<std::string> dump(int id) {
    const Outcome o = run(KERNEL_PROGRAM, {"txt", std::to_string(id)});
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<std::string> lines;
    std::istringstream text(read(directory_ / (std::to_string(id) + ".txt")));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
};

// Two lines agree word by word, numbers to a relative 1e-9 (both runs do the same
// arithmetic; the dump rounds to 12 digits).
bool agree(const std::string& a, const std::string& b) {
  std::istringstream wa(a), wb(b);
  std::string x, y;
  while (true) {
    const bool more = static_cast<bool>(wa >> x);
    if (more != static_cast<bool>(wb >> y)) return false;
    if (!more) return true;
    if (x == y) continue;
    char* endx = nullptr;
    char* endy = nullptr;
    const double u = std::strtod(x.c_str(), &endx);
    const double v = std::strtod(y.c_str(), &endy);
    if (*endx != '\0' || *endy != '\0' || endx == x.c_str()) return false;
    if (!same(u, v, 1e-9)) return false;
  }
}

}  // namespace

TEST_F(StoredResultsDb, CommandLineStoresWhatTheUserApiStores) {
  for (const char* type : {"Tovrin2010Fig7b"}) {
    SCOPED_TRACE(type);
    const Outcome created = run(KERNEL_PROGRAM, {"new", type, "plant", "both ways"});
    ASSERT_EQ(created.status, 0) << created.err;
    const int viaCommandLine = std::stoi(created.id);
    const Outcome calculated = run(KERNEL_PROGRAM, {"calculate", std::to_string(viaCommandLine)});
    ASSERT_EQ(std::stoi(calculated.id), viaCommandLine) << calculated.err;

    int error = 1;
    testing::internal::CaptureStdout();
    const Orvan::User::Handle h =
        Orvan::User::createCase(type, "plant", "both ways", {}, {}, error);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, 0);
    {
      Orvan::User::Case c{h};
      testing::internal::CaptureStdout();
      ASSERT_EQ(c.calculateSync(), 0);
      testing::internal::GetCapturedStdout();
    }

    const std::vector<std::string> a = dump(viaCommandLine);
    const std::vector<std::string> b = dump(h.id());
    ASSERT_GT(a.size(), 1000u);
    ASSERT_EQ(a.size(), b.size());
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!agree(a[i], b[i]) && ++differing <= 10)
        ADD_FAILURE() << "line " << i << "\n  command line: " << a[i]
                      << "\n  user API:     " << b[i];
    EXPECT_EQ(differing, 0);
  }
}
