/*
 * Writes the matrix out as text without changing it: to the console as dense rows or as raw
 * compressed-column arrays, depending on the storage, and to a file as row, column, value
 * triplets.
 */
#include "orvan/core/Jacobian.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include <cs.h>

void Jacobian::print() const {
  std::cout << "J = [ ";
  if (n_ > 0 && !isSparse()) {
    for (uint32_t i = 0; i < n_; ++i) {
      if (i > 0) std::cout << "      ";
      std::cout << "[ ";
      for (uint32_t k = 0; k < n_; ++k) {
        if (k > 0) std::cout << ", ";
        std::cout << elem(static_cast<int>(i), static_cast<int>(k));
      }
      std::cout << " ] " << std::endl;
    }
  } else if (n_ > 0 && sparseReady_()) {
    // The lines below go through stdio, so cout is emptied first to keep the heading ahead of
    // them.
    std::cout.flush();
    const cs_di* a = sparse_.get();
    // The last column pointer is the stored entry count: pointers 0, 2, 3 mean two columns and
    // three entries.
    const int nnz = a->p[a->n];
    std::printf("\n--- Matrix: %d-by-%d, nnz: %d %2.2f %% norm: %8.2e\n", a->m, a->n, nnz,
                nnz * 100.0 / a->m / a->n, cs_di_norm(a));
    std::printf("A->i = ");
    for (int q = 0; q < nnz; ++q) std::printf("%d ", a->i[q]);
    std::printf("\nA->p = ");
    // Stops before the final pointer, whose value is already printed as nnz.
    for (int k = 0; k < a->n; ++k) std::printf("%d ", a->p[k]);
    std::printf("\nA->x = ");
    for (int q = 0; q < nnz; ++q) std::printf("%f ", a->x[q]);
    std::printf("\n");
    std::fflush(stdout);
  }
  std::cout << " ] " << std::endl;
}

// Indices start at 0. Dense zeros are skipped, while a sparse entry that is stored with value 0 is
// still written.
void Jacobian::printtripletmatrix(const char* path) const {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path, "wt"), &std::fclose);
  if (!f) return;
  for (uint32_t i = 0; i < n_; ++i)
    for (uint32_t k = 0; k < n_; ++k)
      if (nonzero(static_cast<int>(i), static_cast<int>(k)))
        std::fprintf(f.get(), "%d %d %f\n", static_cast<int>(i), static_cast<int>(k),
                     elem(static_cast<int>(i), static_cast<int>(k)));
}
