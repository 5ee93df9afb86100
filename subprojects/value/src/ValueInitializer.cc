/*
 * Builds the unit engine and the global constants in static storage when the first
 * ValueInitializer is constructed, and destroys them with the last one. The public references are
 * bound before any dynamic initialiser runs, but what they refer to may be used only while an
 * initializer lives. The engine is built first and destroyed last, since values with a unit text
 * are converted through it.
 */
#include "orvan/value/ValueInitializer.h"

#include <new>

#include "orvan/value/UnitEngine.h"
#include "orvan/value/Value.h"

namespace {

// Raw storage with constant initialisation: the globals below refer to it before any
// dynamic initialiser runs, and the first ValueInitializer builds the objects in it.
template <class T>
union Storage {
  // Making the char the active member lets the storage be constant initialised without
  // constructing a T.
  constexpr Storage() : none() {}
  // Left empty because the union cannot tell whether object is alive; ~ValueInitializer destroys
  // it explicitly.
  ~Storage() {}
  char none;
  T object;
};

constinit Storage<UnitEngine> engineStorage;
constinit Storage<Value> T0Storage, P0Storage, TminStorage, TmaxStorage, PminStorage, PmaxStorage,
    RStorage, ZeroStorage, OneStorage;
constinit int initializers = 0;

// In order of construction; destroyed in reverse.
Storage<Value>* const constants[] = {&T0Storage,   &P0Storage,   &TminStorage,
                                     &TmaxStorage, &PminStorage, &PmaxStorage,
                                     &RStorage,    &ZeroStorage, &OneStorage};

}  // namespace

constinit UnitEngine& unitEngine = engineStorage.object;
constinit const Value& T0 = T0Storage.object;
constinit const Value& P0 = P0Storage.object;
constinit const Value& Tmin = TminStorage.object;
constinit const Value& Tmax = TmaxStorage.object;
constinit const Value& Pmin = PminStorage.object;
constinit const Value& Pmax = PmaxStorage.object;
constinit const Value& R = RStorage.object;
constinit const Value& Zero = ZeroStorage.object;
constinit const Value& One = OneStorage.object;

ValueInitializer::ValueInitializer() {
  // With three initializers the count runs 0, 1, 2 here, and only the one that sees 0 builds.
  if (initializers++ != 0) return;
  new (&engineStorage.object) UnitEngine(0);
  new (&T0Storage.object) Value(298.15, "K");
  new (&P0Storage.object) Value(101325, "Pa");
  new (&TminStorage.object) Value(50, "K");
  new (&TmaxStorage.object) Value(1500, "K");
  new (&PminStorage.object) Value(1e-05, "Pa");
  new (&PmaxStorage.object) Value(1e10, "Pa");
  new (&RStorage.object) Value(8314.4, "J/(kmol*K)");
  new (&ZeroStorage.object) Value(0.0);
  new (&OneStorage.object) Value(1.0);
}

ValueInitializer::~ValueInitializer() {
  // Going down from three it reads 2, 1, 0, and only the last one destroys.
  if (--initializers != 0) return;
  for (auto it = std::rbegin(constants); it != std::rend(constants); ++it) (*it)->object.~Value();
  engineStorage.object.~UnitEngine();
}
