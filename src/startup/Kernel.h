#pragma once

// Makes the Tolvek kernel usable: starts the library (banner, global verbosity 2, a
// derivative context with no directions), registers the kernel's flowsheet types and
// their presets, fills the component list with CO2, CH4, H2O, N2 and O2 (indexes 0 to 4)
// and publishes the locale "en" and the membrane enumerators in the kernel descriptor.
// Does nothing while the kernel is initialised. After uninitializeKernel it starts the
// library again and refills the component list; types, locale and enumerators stay
// published from the first time and are never added twice.
// Errors of the registry pass to the caller.
void initializeKernel();

// Shuts the library down: empties the component list and pops the derivative context.
// Does nothing when the kernel is not initialised.
void uninitializeKernel();
