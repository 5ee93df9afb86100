#include "orvan/phases/DerivativeRecords.h"

#include <algorithm>
#include <type_traits>

namespace Phase {

namespace {
// The entries each family's record holds: a count above them would read and write past the
// gradient.
constexpr int gergEntries = static_cast<int>(std::extent_v<decltype(DERIV_TYPE_GERG2004::grad)>);
constexpr int iapwsEntries = static_cast<int>(std::extent_v<decltype(DERIV_TYPE_IAPWS::grad)>);
}  // namespace

int ad_grad_size = 0;
int ad_grad_size_iapws = 2;
int ad_grad_size_shadow = 0;

void ad_AD_Init(int n, DerivFamily family) {
  if (n == -1) n = 20;
  if (family == DerivFamily::Gerg2004)
    ad_grad_size = std::clamp(n, 0, gergEntries);
  else
    ad_grad_size_iapws = std::clamp(n, 0, iapwsEntries);
  ad_grad_size_shadow = 0;
}

void ad_AD_Final() { ad_grad_size = 0; }

void adintr_ehsfid(int*, const char*, const char*) {}

}  // namespace Phase

int ad_AD_IncrShadowVar() { return Phase::ad_grad_size_shadow++; }

// More shadow directions than the record holds are clamped as ad_AD_Init clamps its count.
void ad_AD_CommitShadowVar() {
  Phase::ad_grad_size = std::clamp(Phase::ad_grad_size_shadow, 0, Phase::gergEntries);
}

void ad_AD_ResetShadowVar() { Phase::ad_grad_size_shadow = 0; }

void adintr_fabs(int, int, int, GenericActive<double>* d) {
  if (d) *d = 0.0;
}

void adintr_pow(int order, int, int, GenericActive<double>* dx, GenericActive<double>* dy,
                GenericActive<double>* dxx, GenericActive<double>* dxy,
                GenericActive<double>* dyy) {
  for (GenericActive<double>* d : {dx, dy})
    if (d) *d = 0.0;
  if (order == 2)
    for (GenericActive<double>* d : {dxx, dxy, dyy})
      if (d) *d = 0.0;
}
