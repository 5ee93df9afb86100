/*
 * Starts and stops the library's global state, guarded by a counter: a second start, or a stop
 * without a start, returns false and changes nothing. After a stop, a new start is possible.
 */
#include "BaseActive.h"
#include "ComponentListInterface.h"
#include "Diagnostic.h"
#include "NodeFactory.h"
#include "OrvanInitializer.h"
#include "Registrar.h"

int initializationCounter = 0;

bool initializeOrvan() {
  if (initializationCounter > 0) return false;
  ++initializationCounter;
  verbosityGlobal = 2;
  BaseActive::rollContext(0);
  Registrar::printBanner();
  strict_ro = true;
  NodeFactory::setBuiltin();
  return true;
}

bool uninitializeOrvan() {
  if (initializationCounter == 0) return false;
  --initializationCounter;
  if (ComponentListInterface* list = installedComponentList()) list->clear();
  NCOMPONENTS = 0;
  BaseActive::unRollContext();
  return true;
}
