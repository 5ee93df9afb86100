/*
 * Sets up and tears down the library's process-wide state. The counter works as a flag:
 * initializeOrvan returns false while it is above zero, so it never passes 1 here and a single
 * uninitializeOrvan undoes the setup, however often initialisation was requested. The context
 * rolled on entry is unrolled on exit.
 */
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/OrvanInitializer.h"
#include "orvan/core/Registrar.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/value/BaseActive.h"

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
