#include "ValueInitializer.h"

#include <new>

#include "UnitEngine.h"

namespace {

// Raw storage with constant initialisation: the globals below refer to it before any
// dynamic initialiser runs, and ValueInitializer builds the objects in it.
template <class T>
union Storage {
  constexpr Storage() : none() {}
  ~Storage() {}
  char none;
  T object;
};

constinit Storage<UnitEngine> engineStorage;
constinit int initializers = 0;

}  // namespace

constinit UnitEngine& unitEngine = engineStorage.object;

ValueInitializer::ValueInitializer() {
  if (initializers++ != 0) return;
  new (&engineStorage.object) UnitEngine(0);
}

ValueInitializer::~ValueInitializer() {
  if (--initializers != 0) return;
  engineStorage.object.~UnitEngine();
}
