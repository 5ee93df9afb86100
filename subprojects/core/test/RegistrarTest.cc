/*
 * Checks the list of products that is shared through a static pointer, and the banner printed from
 * it. Each product gives two banner lines, a centred name framed by stars and its text, and a
 * closing frame of four lines follows, the last one empty. Most tests clear the shared list and
 * add their own entries, so the fixture saves it before each test and puts it back afterwards;
 * without that, the library's own entry from load time would be lost to later tests.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "orvan/core/OrvanInitializer.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/core/Registrar.h"

namespace {
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  // std::getline() yields no extra line after the final newline, so a text ending in two newlines
  // gives exactly one empty last line.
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
  // With start position 0, rfind() can match only at the beginning, which makes this a prefix
  // test.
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

std::string bannerOf() {
  std::ostringstream out;
  Registrar::printBanner(out);
  return out.str();
}

// 3 + 76 = 79 characters, the width that name lines keep as long as the name fits.
const std::string rule = " * " + std::string(76, '*');

TEST_F(RegistrarTest, SortsByOrderAndEndsWithTheFrame) {
  Registrar::productList_->clear();
  // Added out of order on purpose: the orders 20, 0, 10 must print as 0, 10, 20.
  Registrar::addProduct("Kernel", "the kernel", 20);
  Registrar::addProduct("ABC", "the library", 0);
  Registrar::addProduct("Membranes", "membrane types", 10);
  const std::vector<std::string> l = lines(bannerOf());
  // Three products with two lines each and four lines of frame.
  ASSERT_EQ(l.size(), 10u);
  // 72 - 3 = 69 free: 35 before, 36 after.
  EXPECT_EQ(l[0], " * " + std::string(35, '*') + " ABC " + std::string(36, '*'));
  EXPECT_EQ(l[1], " * the library");
  EXPECT_EQ(l[2], " * " + std::string(32, '*') + " Membranes " + std::string(33, '*'));
  EXPECT_EQ(l[3], " * membrane types");
  // 72 - 6 = 66 free: 34 on both sides.
  EXPECT_EQ(l[4], " * " + std::string(34, '*') + " Kernel " + std::string(34, '*'));
  EXPECT_EQ(l[5], " * the kernel");
  EXPECT_EQ(l[6], rule);
  EXPECT_EQ(l[7], " * ");
  EXPECT_EQ(l[8], rule);
  EXPECT_EQ(l[9], "");
  // The list itself stays sorted.
  const auto& list = *Registrar().productList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].order, 0);
  EXPECT_EQ(list[1].order, 10);
  EXPECT_EQ(list[2].order, 20);
}

TEST_F(RegistrarTest, NameLineCentresTheName) {
  struct Case {
    std::size_t length;
    std::size_t before, after;
  };
  // before = floor((72 - n) / 2) + 1, after = ceil((72 - n) / 2) + 1, none when negative.
  const Case cases[] = {{0, 37, 37}, {3, 35, 36}, {4, 35, 35}, {71, 1, 2}, {72, 1, 1},
                        {73, 0, 1},  {74, 0, 0},  {75, 0, 0},  {100, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Registrar::productList_->clear();
    const std::string name(c.length, 'n');
    Registrar::addProduct(name.c_str(), "t", 0);
    const std::vector<std::string> l = lines(bannerOf());
    ASSERT_EQ(l.size(), 6u);
    EXPECT_EQ(l[0],
              " * " + std::string(c.before, '*') + " " + name + " " + std::string(c.after, '*'));
    // The width is 3 + before + 2 + n + after. For n = 3 that is 3 + 35 + 2 + 3 + 36 = 79. A long
    // name is not cut, so at 100 the line simply grows.
    if (c.length <= 72) {
      EXPECT_EQ(l[0].size(), 79u);
    }
    EXPECT_EQ(l[1], " * t");
  }
}

TEST_F(RegistrarTest, EmptyTextGivesABareLine) {
  Registrar::productList_->clear();
  Registrar::addProduct("", "", 0);
  const std::vector<std::string> l = lines(bannerOf());
  ASSERT_EQ(l.size(), 6u);
  // The two spaces around the empty name remain: 3 + 37 + 2 + 37 = 79.
  EXPECT_EQ(l[0], " * " + std::string(37, '*') + "  " + std::string(37, '*'));
  EXPECT_EQ(l[1], " * ");
}

TEST_F(RegistrarTest, EmptyListPrintsOnlyTheFrame) {
  Registrar::productList_->clear();
  EXPECT_EQ(bannerOf(), rule + "\n * \n" + rule + "\n\n");
}

TEST_F(RegistrarTest, TextsAreCopiedWhenAdded) {
  Registrar::productList_->clear();
  {
    std::string name = "Temporary", text = "gone soon";
    Registrar::addProduct(name.c_str(), text.c_str(), 0);
    // The new contents have the same length as the old, so a list that had kept only the pointers
    // would print x and y here, even before the strings are destroyed.
    name.assign(9, 'x');
    text.assign(9, 'y');
  }
  const std::vector<std::string> l = lines(bannerOf());
  EXPECT_NE(l[0].find(" Temporary "), std::string::npos);
  EXPECT_EQ(l[1], " * gone soon");
}

TEST_F(RegistrarTest, SecondBannerIsTheSame) {
  Registrar::productList_->clear();
  Registrar::addProduct("B", "second", 5);
  Registrar::addProduct("A", "first", 1);
  const std::string first = bannerOf();
  // Printing must leave the entries as they are, neither using them up nor adding to them.
  EXPECT_EQ(bannerOf(), first);
  EXPECT_EQ(Registrar::productList_->front().name, "A");
}

TEST(SmallerProduct, ComparesOrderOnly) {
  const Registrar::Product a{"z", "z", 1}, b{"a", "a", 2}, c{"m", "m", 1};
  EXPECT_TRUE(smallerProduct(a, b));
  EXPECT_FALSE(smallerProduct(b, a));
  // a and c have equal order and different names. Neither may come before the other, as std::sort
  // requires of its comparison.
  EXPECT_FALSE(smallerProduct(a, c));
  EXPECT_FALSE(smallerProduct(c, a));
}

// Leaves the list as it was at load time, so the library's own entry must appear in the output.
TEST_F(RegistrarTest, PrintBannerWritesToStandardOutput) {
  testing::internal::CaptureStdout();
  Registrar::printBanner();
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find(orvanVersion), std::string::npos);
}
