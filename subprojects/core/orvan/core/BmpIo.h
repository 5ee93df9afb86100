#pragma once

#include <iosfwd>

// Writer of uncompressed 24-bit BMP files, used to draw Jacobians one pixel
// per element. Multi-byte fields follow a module-wide byte-order flag: true
// (the default) writes little-endian, the BMP order.
namespace bmp_io {

bool bmp_byte_swap_get();
void bmp_byte_swap_set(bool value);

// Writes the file from three channel arrays of width*|height| bytes, rows in
// file order (bottom row of the picture first). Returns true on failure.
bool bmp_24_write(char const* path, unsigned long width, long height, unsigned char* rarray,
                  unsigned char* garray, unsigned char* barray);

void bmp_header1_write(std::ofstream& out, unsigned short filetype, unsigned long filesize,
                       unsigned short reserved1, unsigned short reserved2,
                       unsigned long bitmapoffset);
void bmp_header2_write(std::ofstream& out, unsigned long size, unsigned long width, long height,
                       unsigned short planes, unsigned short bitsperpixel,
                       unsigned long compression, unsigned long sizeofbitmap,
                       unsigned long horzresolution, unsigned long vertresolution,
                       unsigned long colorsused, unsigned long colorsimportant);
void bmp_palette_write(std::ofstream& out, unsigned long colorsused, unsigned char* rarray,
                       unsigned char* garray, unsigned char* barray, unsigned char* aarray);
void bmp_24_data_write(std::ofstream& out, unsigned long width, long height, unsigned char* rarray,
                       unsigned char* garray, unsigned char* barray);

void u_short_int_write(unsigned short value, std::ofstream& out);
void u_long_int_write(unsigned long value, std::ofstream& out);
void long_int_write(long value, std::ofstream& out);

void bmp_header1_print(unsigned short filetype, unsigned long filesize, unsigned short reserved1,
                       unsigned short reserved2, unsigned long bitmapoffset);
void bmp_header2_print(unsigned long size, unsigned long width, long height, unsigned short planes,
                       unsigned short bitsperpixel, unsigned long compression,
                       unsigned long sizeofbitmap, unsigned long horzresolution,
                       unsigned long vertresolution, unsigned long colorsused,
                       unsigned long colorsimportant);
void bmp_palette_print(unsigned long colorsused, unsigned char* rarray, unsigned char* garray,
                       unsigned char* barray, unsigned char* aarray);

// Colour of one matrix element: white for zero, red for NaN, else black at
// magnitude 1, green above and blue below, one step per factor 10^0.05.
void elementColour(double e, bool isZero, unsigned char& r, unsigned char& g, unsigned char& b);

// Picture of a row-major array of height rows and width columns, in its own layout.
void Jacobian2bmp(double* a, char* path, long height, unsigned long width);

}  // namespace bmp_io
