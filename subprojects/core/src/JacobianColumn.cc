#include "Jacobian.h"

#include <cmath>

#include <cs.h>

#include "Value.h"

double Jacobian::setcolumn(const std::vector<Value>& residuals, int k, double s)
{
    double sum = 0.0;
    if (n_ == 0)
        return sum;
    if (!isSparse()) {
        const std::size_t n = n_;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = s * residuals[i].value().der(k);
            dense_[i * n + static_cast<std::size_t>(k)] = v;
            sum += std::fabs(v);
        }
        return sum;
    }
    if (!sparseReady_())
        return 0.0;
    // Column k starts where column k - 1 ended: columns are filled in order after clear().
    int* p = sparse_->p;
    int pos = p[k];
    for (uint32_t i = 0; i < n_; ++i) {
        const double d = residuals[i].value().der(k);
        if (d == 0.0)
            continue;   // NaN is stored
        if (pos >= sparse_->nzmax && !reserve_(static_cast<std::int64_t>(pos) + 1, 2 * static_cast<std::int64_t>(pos)))
            break;      // no room can be made: the rest of the column stays absent
        const double v = s * d;
        sparse_->i[pos] = static_cast<int>(i);
        sparse_->x[pos] = v;
        ++pos;
        sum += std::fabs(v);
    }
    p[k + 1] = pos;
    return sum;
}

void Jacobian::setcolumns(const std::vector<Value>& residuals, const double* s, double* sums)
{
    for (uint32_t k = 0; k < n_; ++k)
        sums[k] = setcolumn(residuals, static_cast<int>(k), s[k]);
}
