// Load-time order of the core module: the registry tables, the library start-up state
// and the derivative contexts exist before the global recorders.
#include "orvan/core/OrvanInitializer.h"
#include "orvan/core/Recorder.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/value/ActiveInitializer.h"

Recorder recorderSequential("Sequential iterations");
Recorder recorderSimultaneous("Simultaneous iterations");
