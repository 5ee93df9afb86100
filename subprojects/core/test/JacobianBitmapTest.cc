/*
 * Writes Jacobians as 24-bit BMP files into the test's temporary directory and reads the raw bytes
 * back, so header, row padding, colours and orientation are checked in the file itself. Small
 * helpers decode little-endian numbers and locate the pixel of a matrix element. The last two
 * tests call bmp_io directly, for a picture made from a plain array and for the global byte-order
 * flag, which has to be restored after use.
 */
#include "orvan/core/BmpIo.h"
#include "orvan/core/Jacobian.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps line-end bytes unchanged. A file that can't be opened yields an empty string,
// which then fails the size comparisons.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lowest byte first: 3a 00 00 00 is 58. Each char goes through unsigned char, because where char
// is signed a byte of 0x80 or more would be sign-extended and spoil the upper bits.
uint32_t u32(const std::string& s, std::size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

uint16_t u16(const std::string& s, std::size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                               static_cast<unsigned char>(s[at + 1]) << 8);
}

struct Pixel {
  int b, g, r;
};

// Pixel of element (row, column) of an n x n Jacobian picture: image row k
// from the top shows column k, stored bottom-up.
Pixel pixelOf(const std::string& file, unsigned n, unsigned row, unsigned column) {
  // BMP rows are padded to a multiple of 4 bytes. 3n + n % 4 does this: n = 5 gives 15 + 1 = 16,
  // and n = 3 gives 9 + 3 = 12.
  const std::size_t stride = 3 * n + n % 4;
  const std::size_t fileRow = n - 1 - column;
  // The matrix row runs along the picture's x axis, so the picture is transposed. For n = 5,
  // element (0, 1) is in file row 3 and starts at byte 54 + 3 * 16 = 102.
  const std::size_t at = 54 + fileRow * stride + 3 * row;
  return {static_cast<unsigned char>(file[at]), static_cast<unsigned char>(file[at + 1]),
          static_cast<unsigned char>(file[at + 2])};
}

TEST(JacobianBitmap, OneByOneHeaderIsByteExact) {
  Jacobian J;
  J.resize(1);
  J.setelem(0, 0, 1.0);
  const std::string path = testing::TempDir() + "jacobian_1x1.bmp";
  J.bmpout(path.c_str());
  const std::string f = readFile(path);
  ASSERT_EQ(f.size(), 58u);
  EXPECT_EQ(f.substr(0, 2), "BM");
  EXPECT_EQ(u32(f, 2), 58u);  // file size
  EXPECT_EQ(u16(f, 6), 0u);
  EXPECT_EQ(u16(f, 8), 0u);
  EXPECT_EQ(u32(f, 10), 54u);  // bitmap offset
  EXPECT_EQ(u32(f, 14), 40u);  // header size
  EXPECT_EQ(u32(f, 18), 1u);   // width
  EXPECT_EQ(u32(f, 22), 1u);   // height
  EXPECT_EQ(u16(f, 26), 1u);   // planes
  EXPECT_EQ(u16(f, 28), 24u);  // bits per pixel
  // The six remaining header fields, at offsets 30 to 50, are all zero.
  for (std::size_t at = 30; at < 54; at += 4) EXPECT_EQ(u32(f, at), 0u) << at;
  // one black pixel and one padding byte
  EXPECT_EQ(f.substr(54), std::string(4, '\0'));
}

TEST(JacobianBitmap, RowPaddingAndFileSize) {
  struct Case {
    unsigned n;
    std::size_t size;
  };
  // Size 4 needs no padding, 3 needs three bytes per row and 5 needs one: 54 + 5 * 16 = 134.
  for (const Case c : {Case{4, 54 + 4 * 12}, Case{5, 134}, Case{3, 54 + 3 * 12}}) {
    Jacobian J;
    J.resize(c.n);
    const std::string path = testing::TempDir() + "jacobian_pad.bmp";
    J.bmpout(path.c_str());
    const std::string f = readFile(path);
    EXPECT_EQ(f.size(), c.size) << c.n;
    EXPECT_EQ(u32(f, 2), c.size) << c.n;
  }
}

TEST(JacobianBitmap, ColoursAndOrientation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    unsigned row, column;
    double value;
    Pixel expected;
  };
  // Colour follows the magnitude, with 20 steps per power of ten away from 1: 10 gives green 20
  // and 0.001 gives blue 60. 1e300 would need 6000 and is clipped to 255.
  const Case cases[] = {
      {0, 1, 10.0, {0, 20, 0}},     // green 20
      {1, 0, 0.001, {60, 0, 0}},    // blue 60
      {2, 3, 1e300, {0, 255, 0}},   // green saturates
      {3, 2, nan, {0, 0, 255}},     // red
      {4, 4, -1.0, {0, 0, 0}},      // magnitude 1: black
      {0, 4, 1e-300, {255, 0, 0}},  // blue saturates
  };
  Jacobian J;
  J.resize(5);
  for (const auto& c : cases)
    J.setelem(static_cast<int>(c.row), static_cast<int>(c.column), c.value);
  const std::string path = testing::TempDir() + "jacobian_colours.bmp";
  J.bmpout(path.c_str());
  const std::string f = readFile(path);
  ASSERT_EQ(f.size(), 134u);
  for (const auto& c : cases) {
    const Pixel p = pixelOf(f, 5, c.row, c.column);
    EXPECT_EQ(p.b, c.expected.b) << c.row << "," << c.column;
    EXPECT_EQ(p.g, c.expected.g) << c.row << "," << c.column;
    EXPECT_EQ(p.r, c.expected.r) << c.row << "," << c.column;
  }
  // Element (1, 1) was never set, and absent elements are white.
  const Pixel white = pixelOf(f, 5, 1, 1);
  EXPECT_EQ(white.b, 255);
  EXPECT_EQ(white.g, 255);
  EXPECT_EQ(white.r, 255);
}

TEST(JacobianBitmap, SparseStoredZeroIsNotWhite) {
  Jacobian J;
  J.resize(100);
  // Storing a zero still creates an entry, and the picture must show it apart from elements that
  // are absent.
  J.setelem(5, 6, 0.0);
  const std::string path = testing::TempDir() + "jacobian_sparse.bmp";
  J.bmpout(path.c_str());
  const std::string f = readFile(path);
  ASSERT_EQ(f.size(), 54u + 100u * 300u);
  const Pixel stored = pixelOf(f, 100, 5, 6);
  EXPECT_FALSE(stored.b == 255 && stored.g == 255 && stored.r == 255);
  // The mirrored element was not stored, so a picture with rows and columns swapped would fail
  // here.
  const Pixel absent = pixelOf(f, 100, 6, 5);
  EXPECT_EQ(absent.b + absent.g + absent.r, 3 * 255);
}

TEST(JacobianBitmap, UnwritablePathReportsAndWritesNothing) {
  Jacobian J;
  J.resize(2);
  testing::internal::CaptureStdout();
  J.bmpout("/nonexistent-dir/j.bmp");
  // Two layers report the failure in turn, first the file writer and then its caller, while bmpout
  // itself returns normally.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nBMP_24_WRITE - Fatal error!\n  Could not open the output file.\n"
            "Jacobian2bmp - Fatal error!\n");
}

TEST(JacobianBitmap, ArrayPictureKeepsItsOwnLayout) {
  // 2 rows x 3 columns: top row is array row 0
  double a[6] = {1, 0, 0, 0, 0, 10};
  std::string path = testing::TempDir() + "array.bmp";
  bmp_io::Jacobian2bmp(a, path.data(), 2, 3);
  const std::string f = readFile(path);
  ASSERT_EQ(f.size(), 54u + 2u * 12u);
  EXPECT_EQ(u32(f, 18), 3u);
  EXPECT_EQ(u32(f, 22), 2u);
  // first file row is array row 1: white, white, green 20
  EXPECT_EQ(static_cast<unsigned char>(f[54]), 255);
  EXPECT_EQ(static_cast<unsigned char>(f[54 + 6 + 1]), 20);
  // second file row is array row 0: black first pixel
  EXPECT_EQ(f.substr(66, 3), std::string(3, '\0'));
}

TEST(JacobianBitmap, ByteOrderFlagWritesBigEndianFields) {
  // The flag is global to bmp_io and affects later writes, so its value is saved before it is
  // changed.
  const bool saved = bmp_io::bmp_byte_swap_get();
  EXPECT_TRUE(saved);
  bmp_io::bmp_byte_swap_set(false);
  const std::string path = testing::TempDir() + "big.bmp";
  {
    // The inner scope closes the stream, so the bytes are in the file before it is read.
    std::ofstream out(path, std::ios::binary);
    bmp_io::u_short_int_write(0x0102, out);
    bmp_io::u_long_int_write(0x01020304UL, out);
    bmp_io::long_int_write(-2, out);
  }
  bmp_io::bmp_byte_swap_set(saved);
  // 2 + 4 + 4 bytes with the highest first; -2 in two's complement is ff ff ff fe.
  EXPECT_EQ(readFile(path), std::string("\x01\x02\x01\x02\x03\x04\xff\xff\xff\xfe", 10));
  unsigned char r[1] = {1}, g[1] = {2}, b[1] = {3};
  bmp_io::bmp_byte_swap_set(false);
  ASSERT_FALSE(bmp_io::bmp_24_write(path.c_str(), 1, 1, r, g, b));
  bmp_io::bmp_byte_swap_set(saved);
  // The two signature letters keep their order whichever way the flag is set.
  EXPECT_EQ(readFile(path).substr(0, 2), "BM");
}

}  // namespace
