#include "orvan/core/OrvanInitializer.h"

#include <string>

#include "orvan/core/FlowPattern.h"
#include "orvan/core/OrvanVersion.h"
#include "orvan/core/Registrar.h"
#include "orvan/utility/Diagnostic.h"

namespace {
// Zero-initialised before any dynamic initialisation, whichever unit runs first.
int count = 0;
}  // namespace

OrvanInitializer::OrvanInitializer() {
  if (count++ == 0) {
    verbosityGlobal = 2;
    Registrar::productList_ = new std::vector<Registrar::Product>;
    flowPatternFactory = new ObjectFactory0<FlowPattern*(), std::string>;
    Registrar::addProduct(orvanVersion,
                          "Flowsheet modelling library, copyright (C) the ORVAN authors", 0);
  }
}

OrvanInitializer::~OrvanInitializer() {
  if (--count == 0) {
    delete Registrar::productList_;
    delete flowPatternFactory;
    // Cleared so that a late user during static destruction meets null, not freed memory.
    Registrar::productList_ = nullptr;
    flowPatternFactory = nullptr;
  }
}
