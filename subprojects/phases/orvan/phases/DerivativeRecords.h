#pragma once
// The derivative records of the multi-parameter models (GERG-2004, IAPWS-95): a value and
// its gradient along a few local directions that the caller seeds (V, T and the amounts for
// GERG-2004; delta and tau for IAPWS-95). Every entry is itself an automatic-derivative
// number, so a caller gets a local partial derivative and, through its outer derivatives,
// that partial's slope along every solver unknown.
//
// Each family has its own direction count: building a water model never shortens the
// gradients of a natural-gas model, and the reverse. Gradient loops run over the entries
// below their family's count and leave the others as they were.
#include "orvan/value/GenericActive.h"

namespace Phase {

struct DERIV_TYPE_GERG2004 {
  GenericActive<double> value;
  GenericActive<double> grad[20];
};

struct DERIV_TYPE_IAPWS {
  GenericActive<double> value;
  GenericActive<double> grad[2];
};

// The family whose direction count an initialisation sets.
enum class DerivFamily { Gerg2004, Iapws };

// Direction counts in force: GERG-2004 (20 once its tables are built, 0 after unload) and
// IAPWS-95 (2 once a water model is built).
extern int ad_grad_size;
extern int ad_grad_size_iapws;
// Counter of directions handed out one by one by the shadow operations.
extern int ad_grad_size_shadow;

// The family's count := n (20 for n == -1), never more than its record holds; resets the
// shadow counter.
void ad_AD_Init(int n, DerivFamily family = DerivFamily::Gerg2004);
// GERG-2004's count := 0.
void ad_AD_Final();

// Announces a derivative routine's source; nothing is kept.
void adintr_ehsfid(int* fileId, const char* source, const char* routine);

}  // namespace Phase

// The shadow operations of the derivative run-time, under their bare names. A commit sets
// GERG-2004's count to the shadow counter, never more than the record holds (20).
int ad_AD_IncrShadowVar();
void ad_AD_CommitShadowVar();
void ad_AD_ResetShadowVar();

// The partial derivatives the derivative code uses where an elementary function has none:
// |x| at x = 0 (or not a number), and x^y at x <= 0. Both deliver 0. Order 2 would fill
// the three second-order partials as well; the models always pass 1.
void adintr_fabs(int order, int fileId, int site, GenericActive<double>* d);
void adintr_pow(int order, int fileId, int site, GenericActive<double>* dx,
                GenericActive<double>* dy, GenericActive<double>* dxx = nullptr,
                GenericActive<double>* dxy = nullptr, GenericActive<double>* dyy = nullptr);
