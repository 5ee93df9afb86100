#include <gtest/gtest.h>

#include "orvan/utility/Shorten.h"

namespace {

struct ShortenCase {
  const char* signature;
  const char* name;
};

const ShortenCase shortenCases[] = {
    {"void setIdFile(int)", "setIdFile"},
    {"virtual void StreamIapwsLiquidVapor::updateFlash()", "StreamIapwsLiquidVapor::updateFlash"},
    // constructors have no return type, so no blank before the name
    {"Error::Error(const char*)", "Error::Error"},
    {"Orvan::Utility::Direction FlowPatternSimple<NX, NY>::operator()(int, int) const [with int NX "
     "= 6; int NY = 4]",
     "FlowPatternSimple<NX, NY>::operator()"},
    {"GenericValue<valuetype> GenericValue<valuetype>::operator+(const GenericValue<valuetype>&) "
     "const [with valuetype = GenericActive<double>]",
     "GenericValue<valuetype>::operator+"},
    // a return type with a blank inside its template list is dropped
    {"std::map<int, int> Table<A, B>::rows(int) const", "Table<A, B>::rows"},
    // no "(" at all: everything after the last blank
    {"static thing", "thing"},
    {"plain", "plain"},
    {"", ""},
    // the brackets of operator[] are not a template suffix
    {"double& Vector::operator[](int)", "Vector::operator[]"},
    {"const T& Table<T>::operator[](int) const [with T = double]", "Table<T>::operator[]"},
};

TEST(Shorten, SignatureTable) {
  for (const ShortenCase& c : shortenCases) EXPECT_EQ(shorten(c.signature), c.name) << c.signature;
}

TEST(Shorten, NullGivesEmpty) { EXPECT_EQ(shorten(nullptr), ""); }

// The compiler's own signature text of a member function shortens to its qualified name.
struct Probe {
  static const char* member(int) { return __PRETTY_FUNCTION__; }
};
template <int N>
struct ProbeT {
  const char* member() const { return __PRETTY_FUNCTION__; }
};

TEST(Shorten, CompilerSignatures) {
  EXPECT_EQ(shorten(Probe::member(1)), "{anonymous}::Probe::member");
  EXPECT_EQ(shorten(ProbeT<3>().member()), "{anonymous}::ProbeT<N>::member");
}

}  // namespace
