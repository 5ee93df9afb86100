#pragma once

// In-place LU decomposition with partial pivoting of a row-major n x n array,
// and the matching solution. Both return 0, or -1 for a zero pivot (decomp)
// or a zero diagonal element (solve). Ties in the pivot search keep the
// earlier row, so the diagonal wins a tie.
int lu_decomp(double* a, int* piv, int n);
int lu_solve(double* a, double* b, int* piv, int n);
