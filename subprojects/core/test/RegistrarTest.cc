#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "OrvanInitializer.h"
#include "OrvanVersion.h"
#include "Registrar.h"

namespace {
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Restores the product list after a test that changes it.
class RegistrarTest : public testing::Test {
protected:
  void SetUp() override { saved_ = *Registrar::productList_; }
  void TearDown() override { *Registrar::productList_ = saved_; }
  std::vector<Registrar::Product> saved_;
};
}  // namespace

TEST(OrvanVersion, NamesTheLibraryAndItsBuild) {
  const std::string v = orvanVersion;
  EXPECT_EQ(v.rfind("ORVAN 0.1.0 [", 0), 0u) << v;
  EXPECT_EQ(v.back(), ']');
  // "[Www Mmm dd hh:mm:ss yyyy]"
  EXPECT_EQ(v.size(), std::strlen("ORVAN 0.1.0 [Www Mmm dd hh:mm:ss yyyy]")) << v;
}

TEST_F(RegistrarTest, LibraryIsEnteredAtLoadTime) {
  ASSERT_NE(Registrar::productList_, nullptr);
  ASSERT_FALSE(Registrar::productList_->empty());
  EXPECT_EQ(Registrar::productList_->front().name, orvanVersion);
  EXPECT_EQ(Registrar::productList_->front().order, 0);
}

TEST_F(RegistrarTest, BannerCentresNamesAndSortsByOrder) {
  Registrar::productList_->clear();
  Registrar::addProduct("Kernel", "the kernel", 5);
  Registrar::addProduct("ABC", "the library", 1);
  std::ostringstream out;
  Registrar::printBanner(out);
  const std::vector<std::string> l = lines(out.str());
  ASSERT_EQ(l.size(), 8u);
  // 72 - 3 = 69 free: 35 stars before, 36 after.
  EXPECT_EQ(l[0], " * " + std::string(35, '*') + " ABC " + std::string(36, '*'));
  EXPECT_EQ(l[1], " * the library");
  // 72 - 6 = 66 free: 34 on both sides.
  EXPECT_EQ(l[2], " * " + std::string(34, '*') + " Kernel " + std::string(34, '*'));
  EXPECT_EQ(l[3], " * the kernel");
  EXPECT_EQ(l[4], " * " + std::string(76, '*'));
  EXPECT_EQ(l[6], " * " + std::string(76, '*'));
  EXPECT_EQ(l[7], "");
  EXPECT_EQ(l[0].size(), 79u);
  EXPECT_EQ(l[2].size(), 79u);
}

TEST_F(RegistrarTest, NameWiderThanTheBannerKeepsOneStarEachSide) {
  Registrar::productList_->clear();
  const std::string wide(80, 'x');
  Registrar::addProduct(wide.c_str(), "t", 0);
  std::ostringstream out;
  Registrar::printBanner(out);
  EXPECT_EQ(lines(out.str())[0], " * * " + wide + " *");
}

TEST_F(RegistrarTest, PrintBannerWritesToStandardOutput) {
  testing::internal::CaptureStdout();
  Registrar::printBanner();
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find(orvanVersion), std::string::npos);
}
