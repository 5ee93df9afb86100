#include "orvan/core/Jacobian.h"

#include "orvan/core/BmpIo.h"

#include <iostream>
#include <vector>

void Jacobian::bmpout(const char* path) const {
  bmp_io::bmp_byte_swap_set(true);
  const std::size_t n = n_;
  std::vector<unsigned char> r(n * n), g(n * n), b(n * n);
  // Image row k from the top shows column k; the file starts with the bottom row.
  for (std::size_t j = 0; j < n; ++j) {
    const int column = static_cast<int>(n - 1 - j);
    for (std::size_t x = 0; x < n; ++x) {
      const int row = static_cast<int>(x);
      const std::size_t at = j * n + x;
      bmp_io::elementColour(elem(row, column), !nonzero(row, column), r[at], g[at], b[at]);
    }
  }
  if (bmp_io::bmp_24_write(path, n_, static_cast<long>(n_), r.data(), g.data(), b.data()))
    std::cout << "Jacobian2bmp - Fatal error!" << std::endl;
}
