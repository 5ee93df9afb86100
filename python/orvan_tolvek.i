// The Python face of the user API: flat functions, five wrapped classes and the result
// codes, for Python 3.11. Python programs start the kernel themselves with
// initializeKernel() and stop it with uninitializeKernel(); importing starts nothing.
//
// The declarations below are written out rather than %include-d from the headers so that
// the module offers exactly these functions, in this order, and nothing the headers add
// later leaks into Python by accident. Their order is the order of the function table and
// of the prototypes in the overload messages.
%module orvan_tolvek

%{
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "orvan/user/CaseDescriptor.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/user/Handle.h"
#include "orvan/user/KernelImplementation.h"
#include "orvan/user/KernelInformation.h"
#include "startup/Kernel.h"
#include "user/Case.h"
#include "user/Cases.h"

// Every library object the module hands out is remembered until a delete function frees
// it; an argument whose object is gone is refused (ValueError) before anything reads
// through it, so use after delete and a second delete never reach freed memory. Objects
// inside another one (a descriptor's containers, the views of an intPointer's cell) are
// forgotten with their owner. Each life of an address gets its own serial number and each
// reference object made here remembers the serial it was made for, so that a reference
// to a freed object stays refused when a new object later takes the same address.
#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

static std::map<const void*, std::uint64_t>& orvan_live() {
  static std::map<const void*, std::uint64_t> live;
  return live;
}

// Reference object -> (address, serial) at its making; dropped when it is reclaimed.
static std::unordered_map<const PyObject*, std::pair<const void*, std::uint64_t>>& orvan_issued() {
  static std::unordered_map<const PyObject*, std::pair<const void*, std::uint64_t>> issued;
  return issued;
}

// The reference objects made owning: each holds one count of the runtime's shared capsule
// (its registry of types), given back when the reference goes, whoever owns the object by
// then; only these may own their object.
static std::unordered_set<const PyObject*>& orvan_holders() {
  static std::unordered_set<const PyObject*> holders;
  return holders;
}

// The reference objects that stand in a chain behind another one (its "next"): each may
// stand in one place only, which keeps every chain a line that ends.
static std::unordered_set<const PyObject*>& orvan_linked() {
  static std::unordered_set<const PyObject*> linked;
  return linked;
}

static destructor orvan_reference_dealloc = nullptr;

static void orvan_dealloc(PyObject* object) {
  SwigPyObject* reference = reinterpret_cast<SwigPyObject*>(object);
  const bool holds = orvan_holders().erase(object) > 0;
  // A reference that never held a count destroys nothing and gives nothing back.
  if (!holds) reference->own = 0;
  const bool givesBack = reference->own == SWIG_POINTER_OWN;
  // The chain behind it is let go here, one reference after the other: the runtime would
  // let it go recursively, one level of the stack per reference.
  PyObject* next = reference->next;
  reference->next = nullptr;
  orvan_reference_dealloc(object);
  orvan_issued().erase(object);  // only the key: nothing is read through it
  if (holds && !givesBack) Py_XDECREF(Swig_Capsule_global);
  while (next) {
    orvan_linked().erase(next);
    PyObject* following = nullptr;
    if (Py_REFCNT(next) == 1) {
      following = reinterpret_cast<SwigPyObject*>(next)->next;
      reinterpret_cast<SwigPyObject*>(next)->next = nullptr;
    }
    Py_DECREF(next);
    next = following;
  }
}

static void orvan_forget(const void* object, std::size_t size) {
  auto& live = orvan_live();
  const char* begin = static_cast<const char*>(object);
  live.erase(live.lower_bound(begin), live.lower_bound(begin + size));
}

// Whether the reference object `obj` (or the carrier leading to it) designates the
// current life of `address`.
static bool orvan_is_live(PyObject* obj, const void* address) {
  const auto found = orvan_live().find(address);
  if (found == orvan_live().end()) return false;
  bool known = false;
  for (SwigPyObject* r = SWIG_Python_GetSwigThis(obj); r;
       r = reinterpret_cast<SwigPyObject*>(r->next)) {
    if (r->ptr != address) continue;
    const auto issued = orvan_issued().find(reinterpret_cast<PyObject*>(r));
    if (issued == orvan_issued().end() || issued->second.first != address) continue;
    if (issued->second.second == found->second) return true;
    known = true;
  }
  return !known;  // made elsewhere (another module of the registry): the address decides
}

// The runtime's look-up of the reference object behind an object's "this" follows the
// attribute without end and keeps no reference to what it found: an object whose "this"
// is itself, or leads back to it, would hang every function taking it, and a "this" made
// afresh at each look-up would be read after it is freed. This one follows a few carriers
// at most and answers "none" for a longer chain or a value nothing else keeps, which the
// callers refuse with TypeError.
static SwigPyObject* orvan_get_swig_this(PyObject* obj) {
  constexpr int longest = 16;
  for (int carriers = 0; obj && carriers < longest; ++carriers) {
    if (SwigPyObject_Check(obj)) return reinterpret_cast<SwigPyObject*>(obj);
    PyObject* next = PyObject_GetAttr(obj, SWIG_This());
    if (!next) {
      PyErr_Clear();
      return nullptr;
    }
    const bool kept = Py_REFCNT(next) > 1;
    Py_DECREF(next);
    if (!kept) return nullptr;
    obj = next;
  }
  return nullptr;
}
#define SWIG_Python_GetSwigThis orvan_get_swig_this

static int orvan_convert_ptr(PyObject* obj, void** pointer, swig_type_info* type, int flags) {
  // The runtime's conversion looks "this" up its own way: it runs on chains checked here.
  if (obj && obj != Py_None && !orvan_get_swig_this(obj)) return SWIG_ERROR;
  void* found = nullptr;
  int result = SWIG_Python_ConvertPtrAndOwn(obj, &found, type, flags & ~SWIG_POINTER_DISOWN, 0);
  if (!SWIG_IsOK(result)) return result;
  if (found && !orvan_is_live(obj, found)) return SWIG_ValueError;
  if (flags & SWIG_POINTER_DISOWN)
    result = SWIG_Python_ConvertPtrAndOwn(obj, &found, type, flags, 0);
  if (pointer) *pointer = found;
  return result;
}

static PyObject* orvan_new_pointer(void* object, swig_type_info* type, int flags) {
  static std::uint64_t serial = 0;
  PyObject* made = SWIG_Python_NewPointerObj(nullptr, object, type, flags);
  if (object && made) {
    // A new object starts a new life; another view of a live one shares its life.
    auto [at, added] = orvan_live().emplace(object, serial + 1);
    if (added) ++serial;
    if (SwigPyObject* r = SWIG_Python_GetSwigThis(made)) {
      orvan_issued()[reinterpret_cast<PyObject*>(r)] = {object, at->second};
      if (flags & SWIG_POINTER_OWN) orvan_holders().insert(reinterpret_cast<PyObject*>(r));
    }
  }
  return made;
}

// ---- the methods of the reference objects ------------------------------------------
// The runtime's versions let a reference take an object it was never given (its release
// then frees what another reference holds and gives back a count of the capsule it never
// took), link a chain into a ring (every walk along it then runs for ever, and its text
// recursively until the stack ends) and compare with any object as if it were one.

static PyObject* orvan_refuse(PyObject* type, const char* text) {
  PyErr_SetString(type, text);
  return nullptr;
}

// Ownership goes back only to a reference made owning, and only while its object lives.
static PyObject* orvan_acquire(PyObject* v, PyObject*) {
  SwigPyObject* reference = reinterpret_cast<SwigPyObject*>(v);
  if (reference->own != SWIG_POINTER_OWN) {
    if (!orvan_holders().count(v))
      return orvan_refuse(PyExc_ValueError,
                          "acquire: this reference was never given its object to own");
    if (!orvan_is_live(v, reference->ptr))
      return orvan_refuse(PyExc_ValueError, "acquire: the object of this reference was deleted");
    reference->own = SWIG_POINTER_OWN;
  }
  return SWIG_Py_Void();
}

static PyObject* orvan_own(PyObject* v, PyObject* args) {
  PyObject* value = nullptr;
  if (!PyArg_UnpackTuple(args, "own", 0, 1, &value)) return nullptr;
  SwigPyObject* reference = reinterpret_cast<SwigPyObject*>(v);
  PyObject* previous = PyBool_FromLong(reference->own);
  if (value) {
    const int take = PyObject_IsTrue(value);
    PyObject* done = take < 0 ? nullptr
                     : take   ? orvan_acquire(v, nullptr)
                              : (reference->own = 0, SWIG_Py_Void());
    if (!done) {
      Py_XDECREF(previous);
      return nullptr;
    }
    Py_DECREF(done);
  }
  return previous;
}

// Inserts next right after v, as the runtime does, unless next is v itself or already
// stands in a chain: either could close a ring. What next held behind it is let go.
static PyObject* orvan_append(PyObject* v, PyObject* next) {
  if (!SwigPyObject_Check(next))
    return orvan_refuse(PyExc_TypeError, "Attempt to append a non SwigPyObject");
  if (next == v || orvan_linked().count(next))
    return orvan_refuse(PyExc_ValueError,
                        "Attempt to append a SwigPyObject to itself or a second time");
  SwigPyObject* appended = reinterpret_cast<SwigPyObject*>(next);
  PyObject* dropped = appended->next;
  appended->next = reinterpret_cast<SwigPyObject*>(v)->next;
  Py_INCREF(next);
  reinterpret_cast<SwigPyObject*>(v)->next = next;
  orvan_linked().insert(next);
  if (dropped) {
    orvan_linked().erase(dropped);
    Py_DECREF(dropped);
  }
  return SWIG_Py_Void();
}

// The runtime's text, built along the chain instead of down the stack.
static PyObject* orvan_repr(PyObject* v) {
  PyObject* parts = PyList_New(0);
  for (PyObject* r = v; r && parts; r = reinterpret_cast<SwigPyObject*>(r)->next) {
    const char* name = SWIG_TypePrettyName(reinterpret_cast<SwigPyObject*>(r)->ty);
    PyObject* one = PyUnicode_FromFormat("<Swig Object of type '%s' at %p>",
                                         name ? name : "unknown", static_cast<void*>(r));
    if (!one || PyList_Append(parts, one) != 0) Py_CLEAR(parts);
    Py_XDECREF(one);
  }
  if (!parts) return nullptr;
  PyObject* empty = PyUnicode_FromString("");
  PyObject* text = empty ? PyUnicode_Join(empty, parts) : nullptr;
  Py_XDECREF(empty);
  Py_DECREF(parts);
  return text;
}

static PyObject* orvan_repr_method(PyObject* v, PyObject*) { return orvan_repr(v); }

static PyObject* orvan_richcompare(PyObject* v, PyObject* w, int op) {
  if ((op != Py_EQ && op != Py_NE) || !SwigPyObject_Check(v) || !SwigPyObject_Check(w))
    Py_RETURN_NOTIMPLEMENTED;
  const bool same = reinterpret_cast<SwigPyObject*>(v)->ptr == reinterpret_cast<SwigPyObject*>(w)->ptr;
  return PyBool_FromLong(same == (op == Py_EQ));
}

// An overload dispatcher of an operator answers NotImplemented when no overload takes the
// arguments, also when the argument tuple itself was refused and its TypeError is set:
// Python then reports a SystemError. The refusal is passed on instead.
static PyCFunction orvan_iterator_sub = nullptr;
static PyObject* orvan_iterator_sub_checked(PyObject* self, PyObject* args) {
  PyObject* result = orvan_iterator_sub(self, args);
  if (result == Py_NotImplemented && PyErr_Occurred()) {
    Py_DECREF(result);
    return nullptr;
  }
  return result;
}

#undef SWIG_ConvertPtr
#define SWIG_ConvertPtr(obj, pptr, type, flags) orvan_convert_ptr(obj, pptr, type, flags)
#undef SWIG_NewPointerObj
#define SWIG_NewPointerObj(ptr, type, flags) orvan_new_pointer(ptr, type, flags)

// X_swiginit with a non-reference after "this": the runtime's own version dereferences
// the null result of the failed append.
static PyObject* orvan_init_shadow_instance(PyObject* args) {
  PyObject* obj[2];
  if (!SWIG_Python_UnpackTuple(args, "swiginit", 2, 2, obj)) return nullptr;
  if (SwigPyObject* self = SWIG_Python_GetSwigThis(obj[0])) {
    PyObject* appended = orvan_append(reinterpret_cast<PyObject*>(self), obj[1]);
    if (!appended) return nullptr;
    Py_DECREF(appended);
  } else if (SWIG_Python_SetSwigThis(obj[0], obj[1]) != 0) {
    return nullptr;
  }
  return SWIG_Py_Void();
}
#define SWIG_Python_InitShadowInstance orvan_init_shadow_instance

// A null object is refused wherever a function would read through it. Destructors and
// the casting helpers of intPointer take None on purpose, and a member setter skips the
// store when its object is None.
// A case operation that starts nothing (and the callback setters, which keep nothing)
// answers a null case without reading it; see the actions given for them below.
static bool orvan_null_allowed(const char* function, int argument) {
  const std::size_t length = std::strlen(function);
  if (std::strncmp(function, "delete_", 7) == 0) return true;
  static const char* const caseWithoutRecord[] = {
      "Case_abort", "Case_calculate", "Case_homotopy", "Case_sensitivity",
      "Case_setCalculateRunningCallBack", "Case_setCalculateFinishCallBack",
      "Case_setIntermediateSensitivityResultsCallBack", "Case_setSensitivityFinishCallBack",
      "Case_setHomotopyRunningCallBack", "Case_setHomotopyFinishCallBack"};
  for (const char* name : caseWithoutRecord)
    if (std::strcmp(function, name) == 0) return argument <= 2;
  if (std::strcmp(function, "intPointer_cast") == 0 ||
      std::strcmp(function, "intPointer_frompointer") == 0)
    return true;
  return argument == 1 && length > 5 && std::strcmp(function + length - 5, "__set") == 0;
}
%}

// Nothing a C++ call throws may end the interpreter: it becomes a RuntimeError with the
// exception's own text.
%exception {
  try {
    $action
  } catch (const std::exception& e) {
    SWIG_exception_fail(SWIG_RuntimeError, e.what());
  } catch (...) {
    SWIG_exception_fail(SWIG_RuntimeError, "unknown C++ exception");
  }
}

%typemap(check, noblock=1) SWIGTYPE * {
  if (!$1 && !orvan_null_allowed("$symname", $argnum)) {
    SWIG_exception_fail(SWIG_ValueError,
                        "invalid null reference in method '$symname', argument $argnum of type '$1_type'");
  }
  if ($1 && std::strncmp("$symname", "delete_", 7) == 0) orvan_forget($1, sizeof(*$1));
}

// A text result becomes str whatever its length, its bytes decoded as UTF-8 with
// "surrogateescape" so that no byte is lost; the library's version hands texts over 2^31
// bytes out as a "char *" object that outlives the text it points to. Defined before the
// library's fragment of the same name, so this one is used.
%fragment("SWIG_From_std_string", "header") {
SWIGINTERNINLINE PyObject* SWIG_From_std_string(const std::string& text) {
  if (text.size() > static_cast<size_t>(PY_SSIZE_T_MAX)) {
    PyErr_SetString(PyExc_OverflowError, "text too long for a Python str");
    return nullptr;
  }
  return PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()),
                              "surrogateescape");
}
}

%init %{
  // Reference objects are forgotten when Python reclaims them (see orvan_issued).
  if (!orvan_reference_dealloc) {
    PyTypeObject* reference = SwigPyObject_type();
    orvan_reference_dealloc = reference->tp_dealloc;
    reference->tp_dealloc = orvan_dealloc;
    reference->tp_repr = orvan_repr;
    reference->tp_richcompare = orvan_richcompare;
    // The method table is read at each call: its entries are replaced in place.
    for (PyMethodDef* method = swigobject_methods; method->ml_name; ++method) {
      const std::string name = method->ml_name;
      if (name == "acquire") method->ml_meth = orvan_acquire;
      if (name == "own") method->ml_meth = orvan_own;
      if (name == "append") method->ml_meth = orvan_append;
      if (name == "__repr__") method->ml_meth = orvan_repr_method;
    }
    for (PyMethodDef* method = SwigMethods; method->ml_name; ++method)
      if (std::strcmp(method->ml_name, "SwigPyIterator___sub__") == 0) {
        orvan_iterator_sub = method->ml_meth;
        method->ml_meth = orvan_iterator_sub_checked;
      }
  }
%}

%include <std_string.i>
%include <std_vector.i>
%include <std_map.i>
%include <cpointer.i>

%template() std::vector<std::string>;
%template() std::map<std::string, std::string>;
%template() std::map<std::string, int>;

// The two option maps of createCase: a dict (or a dict subclass) whose items() becomes a
// list of pairs, str keys, str or int values, None refused. Written here because the
// library's own conversion follows a dict subclass's failing items() into a crash. A
// subclass whose items() fails or gives something that is no list of pairs is refused,
// and its exception dropped, like every other mismatch of the overload test.
%fragment("orvan_to_map", "header", fragment="SWIG_AsPtr_std_string", fragment="SWIG_AsVal_int") {
#include <type_traits>
template <class Value>
static bool orvan_to_map(PyObject* object, std::map<std::string, Value>* map) {
  if (!object || !PyDict_Check(object)) return false;
  PyObject* items = PyObject_CallMethod(object, "items", nullptr);
  if (!items) {
    PyErr_Clear();
    return false;
  }
  PyObject* list = PySequence_List(items);
  Py_DECREF(items);
  if (!list) {
    PyErr_Clear();
    return false;
  }
  std::map<std::string, Value> built;
  bool ok = true;
  for (Py_ssize_t i = 0; ok && i < PyList_GET_SIZE(list); ++i) {
    PyObject* item = PyList_GET_ITEM(list, i);
    if (!PySequence_Check(item) || PySequence_Size(item) != 2) {
      PyErr_Clear();
      ok = false;
      break;
    }
    PyObject* key = PySequence_GetItem(item, 0);
    PyObject* value = PySequence_GetItem(item, 1);
    std::string* keyText = nullptr;
    int keyResult = key && key != Py_None ? SWIG_AsPtr_std_string(key, &keyText) : SWIG_TypeError;
    if (!SWIG_IsOK(keyResult) || !keyText) {
      ok = false;
    } else {
      Value converted{};
      int valueResult = SWIG_TypeError;
      if (value && value != Py_None) {
        if constexpr (std::is_same_v<Value, int>) {
          valueResult = SWIG_AsVal_int(value, &converted);
        } else {
          std::string* valueText = nullptr;
          valueResult = SWIG_AsPtr_std_string(value, &valueText);
          if (SWIG_IsOK(valueResult) && valueText) {
            converted = *valueText;
            if (SWIG_IsNewObj(valueResult)) delete valueText;
          } else {
            valueResult = SWIG_TypeError;
          }
        }
      }
      if (SWIG_IsOK(valueResult))
        built.emplace(*keyText, converted);
      else
        ok = false;
    }
    if (keyText && SWIG_IsNewObj(keyResult)) delete keyText;
    Py_XDECREF(key);
    Py_XDECREF(value);
    PyErr_Clear();
  }
  Py_DECREF(list);
  if (ok && map) *map = std::move(built);
  return ok;
}
}

%typemap(typecheck, precedence=SWIG_TYPECHECK_MAP, noblock=1, fragment="orvan_to_map")
    const std::map<std::string, std::string>&, const std::map<std::string, int>& {
  $1 = orvan_to_map(const_cast<PyObject*>($input), static_cast<$*1_ltype*>(nullptr)) ? 1 : 0;
}
%typemap(in, noblock=1, fragment="orvan_to_map") const std::map<std::string, std::string>& ($*1_ltype temp),
                        const std::map<std::string, int>& ($*1_ltype temp) {
  if ($input == Py_None) {
    SWIG_exception_fail(SWIG_ValueError,
                        "invalid null reference in method '$symname', argument $argnum of type '$1_type'");
  }
  if (!orvan_to_map($input, &temp)) {
    SWIG_exception_fail(SWIG_TypeError, "in method '$symname', argument $argnum of type '$1_type'");
  }
  $1 = &temp;
}
%typemap(freearg) const std::map<std::string, std::string>&, const std::map<std::string, int>& ""

%pointer_class(int, intPointer)

namespace Orvan::User {

class Handle {
public:
  Handle(std::string uuid);
  Handle(const Handle& other);
  Handle();
  ~Handle();
  int id() const;
  std::string toString() const;
  std::string type() const;
  std::string tag() const;
  std::string description() const;
  double created_at() const;
  double modified_at() const;
  bool operator<(const Handle& other) const;
  bool isValid() const;
};

}  // namespace Orvan::User

void initializeKernel();
void uninitializeKernel();

namespace Orvan::User {

const std::string& name();
const std::string& uuid();
const std::string& description();
const std::string& license();
const std::string& version();
const std::string& apiVersion(int& error);
const std::string& defaultType();
const std::vector<std::string>& supportedLocales(int& error);
int setLocale(const std::string& locale);
std::string jsonListTypes(int& error);
std::string jsonListEnumerators(int& error);
std::string jsonTypeDescriptor(std::string type, int& error);
Handle createCase(const std::string& type, const std::string& tag, const std::string& description,
                  const std::map<std::string, std::string>& stringOptions,
                  const std::map<std::string, int>& integerOptions, int& error);
Handle createCase(const std::string& descriptor, int& error);
Handle createCase(const std::string& type, const std::string& tag, const std::string& description,
                  const std::string& options, int& error);
int remove(Handle handle);
Handle duplicate(Handle handle, const std::string& tag, const std::string& description,
                 int& error);
int purge();
std::string errorMessage(int code);
void setVerbosityGlobal(int level);

// Known to the binding only as the value type of handleMap.
class CaseDescriptor;

// The members get a trailing underscore so that their accessors read
// KernelImplementation_name__get: the plain names would clash with the module functions
// name(), uuid(), … on a Python class bound to this type.
%rename(name_) KernelImplementation::name;
%rename(description_) KernelImplementation::description;
%rename(license_) KernelImplementation::license;
%rename(version_) KernelImplementation::version;
%rename(apiVersion_) KernelImplementation::apiVersion;
%rename(defaultType_) KernelImplementation::defaultType;
%rename(uuid_) KernelImplementation::uuid;
%rename(valid_) KernelImplementation::valid;
%rename(handleMap_) KernelImplementation::handleMap;
%rename(supportedLocales_) KernelImplementation::supportedLocales;
%rename(locale_) KernelImplementation::locale;
%rename(enumerators_) KernelImplementation::enumerators;

class KernelImplementation {
public:
  std::string name;
  std::string description;
  std::string license;
  std::string version;
  std::string apiVersion;
  std::string defaultType;
  std::string uuid;
  bool valid;
  std::map<Orvan::User::Handle, Orvan::User::CaseDescriptor> handleMap;
  std::vector<std::string> supportedLocales;
  std::string locale;
  std::vector<Orvan::Core::Enumerator> enumerators;
  KernelImplementation(std::string name, std::string description, std::string license,
                       std::string version, std::string defaultType, std::string uuid);
};

class CallBack {
public:
  explicit CallBack(std::string name);
  virtual ~CallBack();
  virtual void run(const std::string& message);
};

}  // namespace Orvan::User

%constant int ERROR_OK = Orvan::User::ERROR_OK;
%constant int ERROR_COMMUNICATION = Orvan::User::ERROR_COMMUNICATION;
%constant int ERROR_ARGUMENT = Orvan::User::ERROR_ARGUMENT;
%constant int ERROR_SERVER = Orvan::User::ERROR_SERVER;

// Declared for the overload sets of the studies only: Python reaches the studies through
// their JSON texts, and nothing here makes or reads these objects.
class HomotopyInput;
class SensitivityInput;
class SensitivityResult;

// A null case reaches the operations that start nothing and the callback setters; they
// answer as for any case without reading through it.
%feature("action") Orvan::User::Case::abort
  "result = arg1 ? (int)arg1->abort() : Orvan::User::Case::ERROR_INVALID;";
%feature("action") Orvan::User::Case::calculate
  "result = arg1 ? (int)arg1->calculate() : Orvan::User::Case::ERROR_INVALID;";
%feature("action") Orvan::User::Case::homotopy
  "result = arg1 ? (int)arg1->homotopy(*arg2) : Orvan::User::Case::ERROR_INVALID;";
%feature("action") Orvan::User::Case::sensitivity
  "result = arg1 ? (int)arg1->sensitivity(*arg2) : Orvan::User::Case::ERROR_INVALID;";
%feature("action") Orvan::User::Case::setCalculateRunningCallBack
  "if (arg1) arg1->setCalculateRunningCallBack(arg2);";
%feature("action") Orvan::User::Case::setCalculateFinishCallBack
  "if (arg1) arg1->setCalculateFinishCallBack(arg2);";
%feature("action") Orvan::User::Case::setIntermediateSensitivityResultsCallBack
  "if (arg1) arg1->setIntermediateSensitivityResultsCallBack(arg2);";
%feature("action") Orvan::User::Case::setSensitivityFinishCallBack
  "if (arg1) arg1->setSensitivityFinishCallBack(arg2);";
%feature("action") Orvan::User::Case::setHomotopyRunningCallBack
  "if (arg1) arg1->setHomotopyRunningCallBack(arg2);";
%feature("action") Orvan::User::Case::setHomotopyFinishCallBack
  "if (arg1) arg1->setHomotopyFinishCallBack(arg2);";

// A null tag or description goes through to the case, which refuses it with its own code.
%typemap(check) const char* tag, const char* description ""

namespace Orvan::User {

class Case {
public:
  Case(const Handle& handle);
  ~Case();
  int setTag(const char* tag);
  int setDescription(const char* description);
  int abort();
  int calculate();
  int calculateSync();
  int check();
  int sensitivity(const SensitivityInput& input);
  int sensitivity(const std::string& json);
  SensitivityResult sensitivitySync(const SensitivityInput& input, int& error);
  std::string sensitivitySync(const std::string& json, int& error);
  int homotopy(const HomotopyInput& input);
  int homotopy(const std::string& json);
  int homotopySync(const HomotopyInput& input);
  int homotopySync(const std::string& json);
  double get(const std::string& path, int& error);
  double get(const std::string& path, const std::string& unit, int& error);
  int getInteger(const std::string& path, int& error);
  std::string getString(const std::string& path, int& error);
  void setCalculateRunningCallBack(CallBack* callBack);
  void setCalculateFinishCallBack(CallBack* callBack);
  void setIntermediateSensitivityResultsCallBack(CallBack* callBack);
  void setSensitivityFinishCallBack(CallBack* callBack);
  void setHomotopyRunningCallBack(CallBack* callBack);
  void setHomotopyFinishCallBack(CallBack* callBack);
  int exportDataBase(const std::string& path) const;
  int exportTxt(const std::string& path) const;
  int exportJson(const std::string& path) const;
  int exportOds(const std::string& path) const;
  int set(const HomotopyInput& input);
  int set(const std::string& json);
  std::vector<std::string> exportSvgs(const std::string& directory, bool tiny, int& error);
  int exportXml(const std::string& directory);
  int setTest();
  int setCheck();
  bool isValid() const;
  static std::string errorMessage(int code);
};

}  // namespace Orvan::User

%constant int Case_ERROR_OK = Orvan::User::Case::ERROR_OK;
%constant int Case_ERROR_INVALID = Orvan::User::Case::ERROR_INVALID;
%constant int Case_ERROR_COMMUNICATION = Orvan::User::Case::ERROR_COMMUNICATION;
%constant int Case_ERROR_ARGUMENT = Orvan::User::Case::ERROR_ARGUMENT;
%constant int Case_ERROR_SERVER = Orvan::User::Case::ERROR_SERVER;
%constant int Case_ERROR_FILE = Orvan::User::Case::ERROR_FILE;
