#pragma once

#include <cstdint>
#include <string>

// What the model base needs of the process-wide component list. The core module cannot
// see the component classes (they live in a higher module), so the components module's
// list implements this interface and installs itself here when it is constructed.
class ComponentListInterface {
public:
  virtual ~ComponentListInterface();

  // Number of components; kept equal to NCOMPONENTS by the implementation.
  virtual int size() const = 0;
  // Index of the component with that name; a name not in the list throws ErrorNoComponent.
  virtual int lookup(const std::string& name) const = 0;
  // Name of component i; i in [0, size()).
  virtual std::string name(int i) const = 0;
  // Deletes every component and sets NCOMPONENTS to 0.
  virtual void clear() = 0;
};

// Number of components in the installed list; sizes every per-component vector.
extern std::int32_t NCOMPONENTS;

// The installed list, or null while none is installed. Constant-initialised, so it is
// valid during static initialisation of any module.
ComponentListInterface* installedComponentList();

// Installs list as the process-wide list (null uninstalls).
void installComponentList(ComponentListInterface* list);

// Uninstalls list if it is the installed one; a list calls it from its destructor so that
// no dangling pointer remains at process exit.
void uninstallComponentList(const ComponentListInterface* list);

// The installed list; throws ErrorRunTime when none is installed, since every caller needs
// one to go on.
ComponentListInterface& componentList(const char* function);
