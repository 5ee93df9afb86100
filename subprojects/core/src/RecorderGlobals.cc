// Load-time order of the core module: the registry tables, the library start-up state
// and the derivative contexts exist before the global recorders.
#include "NodeFactory.h"
#include "OrvanInitializer.h"
#include "ActiveInitializer.h"
#include "Recorder.h"

Recorder recorderSequential("Sequential iterations");
Recorder recorderSimultaneous("Simultaneous iterations");
