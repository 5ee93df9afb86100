/*
 * Writes 24-bit BMP images and uses them to picture a matrix, one pixel per element. Jacobian2bmp
 * turns each element into a colour, and bmp_24_write then emits the file header, the bitmap
 * header, an empty palette and the padded pixel rows, in that order. Everything numeric goes
 * through the 16-bit and 32-bit writers, which share one byte-order flag for the whole process.
 * The print functions show header and palette values handed to them and read no file.
 */
#include "orvan/core/BmpIo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <vector>

namespace bmp_io {

namespace {
// True puts the low byte first, which is the order the BMP format uses.
bool byteSwap = true;
}

bool bmp_byte_swap_get() { return byteSwap; }
void bmp_byte_swap_set(bool value) { byteSwap = value; }

void u_short_int_write(unsigned short value, std::ofstream& out) {
  const char low = static_cast<char>(value & 0xff);
  const char high = static_cast<char>((value >> 8) & 0xff);
  if (byteSwap) {
    out.put(low);
    out.put(high);
  } else {
    out.put(high);
    out.put(low);
  }
}

// Only the low 32 bits are written, whatever the width of unsigned long. The flag orders the
// halves here and the bytes in the 16-bit writer, so with it set, 54 comes out as the bytes 54, 0,
// 0, 0.
void u_long_int_write(unsigned long value, std::ofstream& out) {
  const auto low = static_cast<unsigned short>(value & 0xffffUL);
  const auto high = static_cast<unsigned short>((value >> 16) & 0xffffUL);
  if (byteSwap) {
    u_short_int_write(low, out);
    u_short_int_write(high, out);
  } else {
    u_short_int_write(high, out);
    u_short_int_write(low, out);
  }
}

void long_int_write(long value, std::ofstream& out) {
  // two's complement of the low 32 bits
  u_long_int_write(static_cast<unsigned long>(value) & 0xffffffffUL, out);
}

// Writes 14 bytes (2 + 4 + 2 + 2 + 4). Together with the 40 of the second header they make the
// offset of 54 at which the pixels start.
void bmp_header1_write(std::ofstream& out, unsigned short filetype, unsigned long filesize,
                       unsigned short reserved1, unsigned short reserved2,
                       unsigned long bitmapoffset) {
  u_short_int_write(filetype, out);
  u_long_int_write(filesize, out);
  u_short_int_write(reserved1, out);
  u_short_int_write(reserved2, out);
  u_long_int_write(bitmapoffset, out);
}

// The field widths add up to 40 bytes, the number passed as size by bmp_24_write; changing a
// field's writer would shift everything after it.
void bmp_header2_write(std::ofstream& out, unsigned long size, unsigned long width, long height,
                       unsigned short planes, unsigned short bitsperpixel,
                       unsigned long compression, unsigned long sizeofbitmap,
                       unsigned long horzresolution, unsigned long vertresolution,
                       unsigned long colorsused, unsigned long colorsimportant) {
  u_long_int_write(size, out);
  u_long_int_write(width, out);
  long_int_write(height, out);
  u_short_int_write(planes, out);
  u_short_int_write(bitsperpixel, out);
  u_long_int_write(compression, out);
  u_long_int_write(sizeofbitmap, out);
  u_long_int_write(horzresolution, out);
  u_long_int_write(vertresolution, out);
  u_long_int_write(colorsused, out);
  u_long_int_write(colorsimportant, out);
}

// Each entry is four bytes in the order blue, green, red, then the fourth array.
void bmp_palette_write(std::ofstream& out, unsigned long colorsused, unsigned char* rarray,
                       unsigned char* garray, unsigned char* barray, unsigned char* aarray) {
  for (unsigned long c = 0; c < colorsused; ++c) {
    out.put(static_cast<char>(barray[c]));
    out.put(static_cast<char>(garray[c]));
    out.put(static_cast<char>(rarray[c]));
    out.put(static_cast<char>(aarray[c]));
  }
}

void bmp_24_data_write(std::ofstream& out, unsigned long width, long height, unsigned char* rarray,
                       unsigned char* garray, unsigned char* barray) {
  // The sign of the height only tells the row direction in a BMP file, so the number of rows is
  // its magnitude.
  const unsigned long rows = static_cast<unsigned long>(std::labs(height));
  // Rows must end on a multiple of four bytes: a width of 5 gives 15 colour bytes and 1 byte of
  // padding.
  const unsigned long padding = width % 4;  // 3*width + width is a multiple of 4
  // Runs on across rows without counting padding, so each array must hold rows * width entries in
  // file order.
  std::size_t at = 0;
  for (unsigned long j = 0; j < rows; ++j) {
    for (unsigned long x = 0; x < width; ++x, ++at) {
      out.put(static_cast<char>(barray[at]));
      out.put(static_cast<char>(garray[at]));
      out.put(static_cast<char>(rarray[at]));
    }
    for (unsigned long pad = 0; pad < padding; ++pad) out.put('\0');
  }
}

// Returns true when the file could not be opened and false otherwise, the reverse of a success
// flag. An existing file is overwritten.
bool bmp_24_write(char const* path, unsigned long width, long height, unsigned char* rarray,
                  unsigned char* garray, unsigned char* barray) {
  std::ofstream out(path, std::ios::out | std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cout << "\n"
              << "BMP_24_WRITE - Fatal error!\n"
              << "  Could not open the output file." << std::endl;
    return true;
  }
  const unsigned short filetype = byteSwap ? 19778 : 16973;  // the bytes "BM" either way
  const unsigned long rows = static_cast<unsigned long>(std::labs(height));
  // Pixel rows with their padding plus 54 header bytes: 5 by 2 pixels give (15 + 1) * 2 + 54 = 86.
  const unsigned long filesize = (3 * width + width % 4) * rows + 54;
  bmp_header1_write(out, filetype, filesize, 0, 0, 54);
  bmp_header2_write(out, 40, width, height, 1, 24, 0, 0, 0, 0, 0, 0);
  // With zero colours the loop does not run, so the null arrays are not read.
  bmp_palette_write(out, 0, nullptr, nullptr, nullptr, nullptr);
  bmp_24_data_write(out, width, height, rarray, garray, barray);
  return false;
}

void bmp_header1_print(unsigned short filetype, unsigned long filesize, unsigned short reserved1,
                       unsigned short reserved2, unsigned long bitmapoffset) {
  std::cout << "\n"
            << "  Contents of BMP file header:\n"
            << "\n"
            << "    FILETYPE =     " << filetype << "\n"
            << "    FILESIZE =     " << filesize << "\n"
            << "    RESERVED1 =    " << reserved1 << "\n"
            << "    RESERVED2 =    " << reserved2 << "\n"
            << "    BITMAPOFFSET = " << bitmapoffset << std::endl;
}

void bmp_header2_print(unsigned long size, unsigned long width, long height, unsigned short planes,
                       unsigned short bitsperpixel, unsigned long compression,
                       unsigned long sizeofbitmap, unsigned long horzresolution,
                       unsigned long vertresolution, unsigned long colorsused,
                       unsigned long colorsimportant) {
  std::cout << "\n"
            << "  Contents of BMP file bitmap header:\n"
            << "\n"
            << "    SIZE =            " << size << "\n"
            << "    WIDTH =           " << width << "\n"
            << "    HEIGHT =          " << height << "\n"
            << "    PLANES =          " << planes << "\n"
            << "    BITSPERPIXEL =    " << bitsperpixel << "\n"
            << "    COMPRESSION =     " << compression << "\n"
            << "    SIZEOFBITMAP =    " << sizeofbitmap << "\n"
            << "    HORZRESOLUTION =  " << horzresolution << "\n"
            << "    VERTRESOLUTION =  " << vertresolution << "\n"
            << "    COLORSUSED =      " << colorsused << "\n"
            << "    COLORSIMPORTANT = " << colorsimportant << std::endl;
}

void bmp_palette_print(unsigned long colorsused, unsigned char* rarray, unsigned char* garray,
                       unsigned char* barray, unsigned char* aarray) {
  std::cout << "\n"
            << "  Palette information from BMP file:\n"
            << "\n";
  // Returns before the arrays are touched, so they may be null for an image without a palette.
  if (colorsused == 0) {
    std::cout << "    There are NO colors defined for the palette." << std::endl;
    return;
  }
  std::cout << " Color    Blue   Green     Red   Trans\n\n";
  // The casts to int make the stream print numbers; an unsigned char would be printed as a
  // character.
  for (unsigned long c = 0; c < colorsused; ++c)
    std::cout << std::setw(6) << c << std::setw(8) << static_cast<int>(barray[c]) << std::setw(8)
              << static_cast<int>(garray[c]) << std::setw(8) << static_cast<int>(rarray[c])
              << std::setw(8) << static_cast<int>(aarray[c]) << "\n";
  std::cout.flush();
}

// Zero is white and NaN is red; other elements are shaded by order of magnitude, ignoring the
// sign. The caller decides what counts as zero.
void elementColour(double e, bool isZero, unsigned char& r, unsigned char& g, unsigned char& b) {
  if (isZero) {
    r = g = b = 255;
    return;
  }
  if (std::isnan(e)) {
    r = 255;
    g = b = 0;
    return;
  }
  // Clamped in floating point first: an infinite element (or a stored zero
  // in sparse mode) has an infinite logarithm and saturates its channel.
  const double L = std::log10(std::fabs(e));
  r = 0;
  // Twenty steps per power of ten: 1000 gives green 60, 0.01 gives blue 40, and a magnitude of 1
  // is black. A channel is full from 12.75 powers of ten on.
  g = L > 0 ? static_cast<unsigned char>(std::min(255.0, std::floor(20.0 * L))) : 0;
  b = L < 0 ? static_cast<unsigned char>(std::min(255.0, std::floor(-20.0 * L))) : 0;
}

// Expects a to hold the matrix row by row, with width elements per row and as many rows as the
// magnitude of height.
void Jacobian2bmp(double* a, char* path, long height, unsigned long width) {
  const unsigned long rows = static_cast<unsigned long>(std::labs(height));
  // Widened before the multiplication, as unsigned long has only 32 bits on some platforms.
  const std::size_t count = static_cast<std::size_t>(rows) * width;
  std::vector<unsigned char> r(count), g(count), b(count);
  // file order: the last array row first
  for (unsigned long j = 0; j < rows; ++j) {
    // A BMP with positive height is stored from the bottom up, so writing the last matrix row
    // first shows the first row at the top. With 3 rows, file row 0 takes matrix row 2.
    const std::size_t row = rows - 1 - j;
    for (unsigned long x = 0; x < width; ++x) {
      const double e = a[row * width + x];
      const std::size_t at = static_cast<std::size_t>(j) * width + x;
      elementColour(e, e == 0.0, r[at], g[at], b[at]);
    }
  }
  if (bmp_24_write(path, width, height, r.data(), g.data(), b.data()))
    std::cout << "Jacobian2bmp - Fatal error!" << std::endl;
}

}  // namespace bmp_io
