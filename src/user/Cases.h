#pragma once

#include <map>
#include <string>

#include "orvan/persistency/Defaults.h"
#include "orvan/user/Handle.h"

class PersistencyPostgres;

// Which cases exist in the case database: creation of a case from a registered type and
// options (stored after the model's own set-up), duplication under a new tag, removal and
// emptying. Each call opens its own store and closes it before returning; no exception
// leaves them: a failure writes its message to standard error and gives a result code
// (ErrorCode.h) and, where a handle is returned, the invalid handle (id -1, uuid
// "invalid").
namespace Orvan::User {

// A case of `type` with tag, description and options; no quantities, no drawings.
// -93 for a type that is not registered or not instantiable, or any failure on the way;
// -92 for an option that neither the type nor any part it builds has (an integer option
// given as text or the other way round included), with the message naming the option and
// the options there are; nothing is stored then. Every form below checks its options so.
Handle createCase(const std::string& type, const std::string& tag, const std::string& description,
                  const std::map<std::string, std::string>& stringOptions,
                  const std::map<std::string, int>& integerOptions, int& error);
// A case from a case descriptor in JSON (type, tag, description, options, quantities).
// Text that does not parse or has the wrong shape gives -92 and creates nothing.
Handle createCase(const std::string& descriptor, int& error);
// A case of `type` with tag and description, then the options JSON read over them (it
// may name another type, tag or description). Also draws every object of the new case as
// a tiny SVG into the working directory. Bad options JSON gives -92.
Handle createCase(const std::string& type, const std::string& tag, const std::string& description,
                  const std::string& options, int& error);

// A copy of a stored case under a new tag and description; the copy gets a new id and
// uuid, the source stays as it is. -92 when the handle names a part of a case
// (notACase), -93 for an invalid handle or any failure.
Handle duplicate(Handle handle, const std::string& tag, const std::string& description, int& error);

// Removes a stored case with everything below it: 0, -92 when the handle does not name a
// case's root (an id inside a case would cut that case apart) or the stored root now
// belongs to another case, -93 when it names no stored case (an invalid handle, as for
// duplicate) or the store fails.
int remove(Handle handle);

// Empties every table of the case database: 0 or -93.
int purge();

// Why the stored object of a valid handle cannot be worked on as a case, empty when it
// can: an id inside a case would cut that case apart or write a part back into it as if
// it were a case of its own; a root with another uuid is another case now. Reads the row
// through store; updated gets its update time.
std::string notACase(const Handle& handle, PersistencyPostgres& store, double& updated);
// The same as a refusal of the caller's mistake: 0, or -92 with the message of an error of
// function on standard error.
int refuseNonCase(const Handle& handle, PersistencyPostgres& store, const char* function);

}  // namespace Orvan::User

// The common body of the creation functions.
Orvan::User::Handle createCase_(const std::string& type,
                                const Orvan::Persistency::Defaults& options,
                                const std::map<std::string, double>& quantities, int& error,
                                bool drawings);
