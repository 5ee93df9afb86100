"""The module's surface and conversion rules, its functions, intPointer, Handle,
CallBack and KernelImplementation, with the kernel started."""
import json
import unittest

import _orvan_tolvek as m
from support import captured_stdout, cell, run_python

ITERATOR = ["delete_SwigPyIterator", "SwigPyIterator_value", "SwigPyIterator_incr",
            "SwigPyIterator_decr", "SwigPyIterator_distance", "SwigPyIterator_equal",
            "SwigPyIterator_copy", "SwigPyIterator_next", "SwigPyIterator___next__",
            "SwigPyIterator_previous", "SwigPyIterator_advance", "SwigPyIterator___eq__",
            "SwigPyIterator___ne__", "SwigPyIterator___iadd__", "SwigPyIterator___isub__",
            "SwigPyIterator___add__", "SwigPyIterator___sub__", "SwigPyIterator_swigregister"]
INT_POINTER = ["new_intPointer", "delete_intPointer", "intPointer_assign", "intPointer_value",
               "intPointer_cast", "intPointer_frompointer", "intPointer_swigregister",
               "intPointer_swiginit"]
HANDLE = ["new_Handle", "delete_Handle", "Handle_id", "Handle_toString", "Handle_type",
          "Handle_tag", "Handle_description", "Handle_created_at", "Handle_modified_at",
          "Handle___lt__", "Handle_isValid", "Handle_swigregister", "Handle_swiginit"]
FUNCTIONS = ["initializeKernel", "uninitializeKernel", "name", "uuid", "description",
             "license", "version", "apiVersion", "defaultType", "supportedLocales",
             "setLocale", "jsonListTypes", "jsonListEnumerators", "jsonTypeDescriptor",
             "createCase", "remove", "duplicate", "purge", "errorMessage",
             "setVerbosityGlobal"]
MEMBERS = ["name", "description", "license", "version", "apiVersion", "defaultType", "uuid",
           "valid", "handleMap", "supportedLocales", "locale", "enumerators"]
KERNEL_IMPLEMENTATION = [f"KernelImplementation_{member}__{op}"
                         for member in MEMBERS for op in ("set", "get")] + [
    "new_KernelImplementation", "delete_KernelImplementation",
    "KernelImplementation_swigregister", "KernelImplementation_swiginit"]
CALLBACK = ["new_CallBack", "delete_CallBack", "CallBack_run", "CallBack_swigregister",
            "CallBack_swiginit"]
CASE = ["new_Case", "delete_Case"] + ["Case_" + name for name in (
    "setTag", "setDescription", "abort", "calculate", "calculateSync", "check", "sensitivity",
    "sensitivitySync", "homotopy", "homotopySync", "get", "getInteger", "getString",
    "setCalculateRunningCallBack", "setCalculateFinishCallBack",
    "setIntermediateSensitivityResultsCallBack", "setSensitivityFinishCallBack",
    "setHomotopyRunningCallBack", "setHomotopyFinishCallBack", "exportDataBase", "exportTxt",
    "exportJson", "exportOds", "set", "exportSvgs", "exportXml", "setTest", "setCheck",
    "isValid", "errorMessage", "swigregister", "swiginit")]
CONSTANTS = [("ERROR_OK", 0), ("ERROR_COMMUNICATION", -91), ("ERROR_ARGUMENT", -92),
             ("ERROR_SERVER", -93), ("Case_ERROR_OK", 0), ("Case_ERROR_INVALID", -81),
             ("Case_ERROR_COMMUNICATION", -82), ("Case_ERROR_ARGUMENT", -83),
             ("Case_ERROR_SERVER", -84), ("Case_ERROR_FILE", -85)]

CREATE_CASE_OVERLOADS = (
    "Wrong number or type of arguments for overloaded function 'createCase'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    Orvan::User::createCase(std::string const &,std::string const &,std::string const &,"
    "std::map< std::string,std::string,std::less< std::string >,std::allocator< std::pair< "
    "std::string const,std::string > > > const &,std::map< std::string,int,std::less< "
    "std::string >,std::allocator< std::pair< std::string const,int > > > const &,int &)\n"
    "    Orvan::User::createCase(std::string const &,int &)\n"
    "    Orvan::User::createCase(std::string const &,std::string const &,std::string const &,"
    "std::string const &,int &)\n")
NEW_HANDLE_OVERLOADS = (
    "Wrong number or type of arguments for overloaded function 'new_Handle'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    Orvan::User::Handle::Handle(std::string)\n"
    "    Orvan::User::Handle::Handle(Orvan::User::Handle const &)\n"
    "    Orvan::User::Handle::Handle()\n")


def setUpModule():
    with captured_stdout([]):  # the start-up banner
        m.initializeKernel()


def tearDownModule():
    m.uninitializeKernel()


class Surface(unittest.TestCase):
    def test_functions_then_constants_in_table_order(self):
        names = [k for k in vars(m) if not k.startswith("__")]
        functions = (ITERATOR + INT_POINTER + HANDLE + FUNCTIONS + KERNEL_IMPLEMENTATION
                     + CALLBACK + CASE)
        self.assertEqual(len(functions), 126)
        self.assertEqual(names, functions + [name for name, _ in CONSTANTS])
        for name, value in CONSTANTS:
            self.assertEqual(getattr(m, name), value)
        self.assertIsNone(m.__doc__)
        self.assertIsNone(m.name.__doc__)

    def test_argument_errors(self):
        p = cell()
        k = m.new_KernelImplementation(*"abcdef")
        cases = [
            (m.errorMessage, (1.5,), TypeError, "in method 'errorMessage', argument 1 of type 'int'"),
            (m.errorMessage, (None,), TypeError, "in method 'errorMessage', argument 1 of type 'int'"),
            (m.errorMessage, (2147483648,), OverflowError,
             "in method 'errorMessage', argument 1 of type 'int'"),
            (m.setLocale, (b"en",), TypeError, "in method 'setLocale', argument 1 of type 'std::string const &'"),
            (m.setLocale, ("\udcff",), TypeError,
             "in method 'setLocale', argument 1 of type 'std::string const &'"),
            (m.setLocale, (None,), ValueError,
             "invalid null reference in method 'setLocale', argument 1 of type 'std::string const &'"),
            (m.apiVersion, (None,), ValueError,
             "invalid null reference in method 'apiVersion', argument 1 of type 'int &'"),
            (m.jsonListTypes, (5,), TypeError, "in method 'jsonListTypes', argument 1 of type 'int &'"),
            (m.jsonTypeDescriptor, (None, p), TypeError,
             "in method 'jsonTypeDescriptor', argument 1 of type 'std::string'"),
            (m.jsonTypeDescriptor, ("x",), TypeError,
             "jsonTypeDescriptor expected 2 arguments, got 1"),
            (m.remove, (None,), ValueError,
             "invalid null reference in method 'remove', argument 1 of type 'Orvan::User::Handle'"),
            (m.remove, (p,), TypeError, "in method 'remove', argument 1 of type 'Orvan::User::Handle'"),
            (m.duplicate, (m.new_Handle(), "t", "d"), TypeError, "duplicate expected 4 arguments, got 3"),
            (m.createCase, ("{}", None), TypeError, CREATE_CASE_OVERLOADS),
            (m.createCase, ("t", "t", "d", ["a"], {}, p), TypeError, CREATE_CASE_OVERLOADS),
            (m.createCase, ("t", "t", "d", {"a": 1}, {}, p), TypeError, CREATE_CASE_OVERLOADS),
            (m.createCase, ("t", "t", "d", {}, {"a": 2147483648}, p), TypeError, CREATE_CASE_OVERLOADS),
            (m.createCase, ("t", "t", "d"), TypeError, CREATE_CASE_OVERLOADS),
            (m.createCase, (None, p), ValueError,
             "invalid null reference in method 'createCase', argument 1 of type 'std::string const &'"),
            (m.createCase, ("a",) * 7, TypeError, "createCase expected at most 6 arguments, got 7"
             "\nAdditional information:\n" + CREATE_CASE_OVERLOADS),
            (m.new_Handle, (None,), TypeError, "in method 'new_Handle', argument 1 of type 'std::string'"),
            (m.new_Handle, (5,), TypeError, NEW_HANDLE_OVERLOADS),
            (m.new_KernelImplementation, ("a",) * 5, TypeError,
             "new_KernelImplementation expected 6 arguments, got 5"),
            (m.new_KernelImplementation, ("a",) * 7, TypeError,
             "new_KernelImplementation expected 6 arguments, got 7"),
            (m.new_KernelImplementation, ("a", "b", "c", 4, "e", "f"), TypeError,
             "in method 'new_KernelImplementation', argument 4 of type 'std::string'"),
            (m.KernelImplementation_valid__set, (k, 1), TypeError,
             "in method 'KernelImplementation_valid__set', argument 2 of type 'bool'"),
            (m.KernelImplementation_name__set, (k, None), ValueError,
             "invalid null reference in method 'KernelImplementation_name__set', argument 2 of "
             "type 'std::string const &'"),
            (m.KernelImplementation_supportedLocales__set, (k, ["en"]), TypeError,
             "in method 'KernelImplementation_supportedLocales__set', argument 2 of type "
             "'std::vector< std::string,std::allocator< std::string > > *'"),
        ]
        for function, args, kind, text in cases:
            with self.subTest(function=function.__name__, args=args):
                with self.assertRaises(kind) as raised:
                    function(*args)
                self.assertEqual(str(raised.exception), text)
        h = m.new_Handle()
        with self.assertRaises(TypeError) as raised:
            m.new_Handle(h, h)
        self.assertEqual(str(raised.exception), "new_Handle expected at most 1 arguments, got 2"
                         "\nAdditional information:\n" + NEW_HANDLE_OVERLOADS)
        for obj in (h, p, k):
            self.assertTrue(obj.own())
        m.delete_Handle(h)
        m.delete_intPointer(p)
        m.delete_KernelImplementation(k)

    def test_option_maps_refused_by_the_overload_test(self):
        class FailingItems(dict):
            def items(self):
                raise KeyError("items")

        class ItemsNoList(dict):
            def items(self):
                return 5

        p = cell()
        refused = [FailingItems(a="x"), ItemsNoList(a="x"), {1: "x"}, {"a": None},
                   {"a": b"x"}, {"a": 1}, [("a", "b")], None]
        for options in refused:
            with self.subTest(options=options):
                with self.assertRaises(TypeError) as raised:
                    m.createCase("t", "t", "d", options, {}, p)
                self.assertEqual(str(raised.exception), CREATE_CASE_OVERLOADS)
        for integers in ({"a": "x"}, {"a": 2**31}, {"a": 1.5}, {"a": None}, FailingItems(a=1)):
            with self.subTest(integers=integers):
                with self.assertRaises(TypeError):
                    m.createCase("t", "t", "d", {}, integers, p)
        m.delete_intPointer(p)

    def test_none_as_the_object_is_refused_and_deleting_none_is_nothing(self):
        p = cell()
        readers = [(m.intPointer_value, ()), (m.intPointer_assign, (1,)), (m.Handle_id, ()),
                   (m.Handle_toString, ()), (m.Handle_isValid, ()),
                   (m.CallBack_run, ("x",)), (m.KernelImplementation_name__get, ()),
                   (m.KernelImplementation_handleMap__get, ()), (m.KernelImplementation_valid__get, ())]
        for function, rest in readers:
            with self.subTest(function=function.__name__):
                with self.assertRaisesRegex(ValueError, "^invalid null reference in method '"
                                            + function.__name__ + "', argument 1 "):
                    function(None, *rest)
        k = m.new_KernelImplementation(*"abcdef")
        for member in ("handleMap", "supportedLocales", "enumerators"):
            with self.subTest(member=member):
                with self.assertRaisesRegex(ValueError, "^invalid null reference"):
                    getattr(m, f"KernelImplementation_{member}__set")(k, None)
        # A comparison answers NotImplemented, so that Python may try the other operand.
        self.assertIs(m.Handle___lt__(None, m.new_Handle()), NotImplemented)
        for delete in (m.delete_intPointer, m.delete_Handle, m.delete_CallBack,
                       m.delete_KernelImplementation):
            self.assertIsNone(delete(None))
        self.assertIsNone(m.intPointer_cast(None))
        self.assertIsNone(m.intPointer_frompointer(None))
        self.assertIsNone(m.KernelImplementation_name__set(None, "x"))
        m.delete_KernelImplementation(k)
        m.delete_intPointer(p)


class ModuleFunctions(unittest.TestCase):
    def test_error_messages(self):
        # One text per code, the same from both functions: the module's codes, the case's
        # and the command line's.
        for code, text in ((0, "success"), (-1, "incorrect command line parameters"),
                           (-81, "case object is not in a valid state"),
                           (-82, "communication problem"),
                           (-83, "supplied argument is not valid"),
                           (-84, "server-side error while performing the operation"),
                           (-85, "export file or folder can not be written"),
                           (-91, "communication problem"),
                           (-92, "supplied argument is not valid"),
                           (-93, "server-side error while performing the operation"),
                           (-200, "can not open configuration file"),
                           (5, "unknown error"), (-86, "unknown error"), (1, "unknown error")):
            with self.subTest(code=code):
                self.assertEqual(m.errorMessage(code), text)
                self.assertEqual(m.Case_errorMessage(code), text)

    def test_code_cells_are_overwritten(self):
        p = cell(7)
        self.assertEqual(m.apiVersion(p), "0.1")
        self.assertEqual(m.intPointer_value(p), 0)
        self.assertEqual(m.supportedLocales(p), ("en",))

        m.intPointer_assign(p, 7)
        types = json.loads(m.jsonListTypes(p))
        self.assertEqual(list(types), ["types"])
        self.assertIn('"Test2<Membrane22Rtsc>"', m.jsonListTypes(p))
        self.assertEqual(m.intPointer_value(p), 0)

        m.intPointer_assign(p, 7)
        self.assertEqual(list(json.loads(m.jsonListEnumerators(p))), ["enumerators"])
        self.assertEqual(m.intPointer_value(p), 0)

        self.assertEqual(m.jsonTypeDescriptor("NoSuchType", p), "{}")
        self.assertEqual(m.intPointer_value(p), m.ERROR_ARGUMENT)
        m.intPointer_assign(p, 7)
        self.assertIsInstance(json.loads(m.jsonTypeDescriptor(m.defaultType(), p)), dict)
        self.assertEqual(m.intPointer_value(p), 0)
        m.delete_intPointer(p)

    def test_verbosity_set_after_start_is_kept(self):
        m.setVerbosityGlobal(0)
        m.initializeKernel()  # already started: changes nothing
        m.setVerbosityGlobal(2)


class IntPointer(unittest.TestCase):
    def test_round_trip_and_ranges(self):
        p = m.new_intPointer()
        self.assertEqual(m.intPointer_value(p), 0)
        for value, stored in ((True, 1), (-2**31, -2**31), (2**31 - 1, 2**31 - 1), (-5, -5)):
            with self.subTest(value=value):
                self.assertIsNone(m.intPointer_assign(p, value))
                self.assertEqual(m.intPointer_value(p), stored)
        for value, kind in ((2**31, OverflowError), (2**64, OverflowError), (1.5, TypeError),
                            ("12", TypeError)):
            with self.subTest(value=value):
                with self.assertRaises(kind) as raised:
                    m.intPointer_assign(p, value)
                self.assertEqual(str(raised.exception),
                                 "in method 'intPointer_assign', argument 2 of type 'int'")
                self.assertEqual(m.intPointer_value(p), -5)
        m.delete_intPointer(p)

    def test_views_share_the_cell(self):
        p = m.new_intPointer()
        raw = m.intPointer_cast(p)
        q = m.intPointer_frompointer(raw)
        m.intPointer_assign(q, 42)
        self.assertEqual(m.intPointer_value(p), 42)
        self.assertFalse(q.own())
        with self.assertRaisesRegex(TypeError, r"intPointer \*"):
            m.intPointer_value(raw)
        m.intPointer_assign(p, 3)
        self.assertEqual(m.apiVersion(raw), "0.1")  # an "int *" is a code cell too
        self.assertEqual(m.intPointer_value(p), 0)
        m.delete_intPointer(p)


class HandleTest(unittest.TestCase):
    def test_default_handle_and_its_copy(self):
        h = m.new_Handle()
        fields = (m.Handle_id, m.Handle_toString, m.Handle_type, m.Handle_tag,
                  m.Handle_description, m.Handle_created_at, m.Handle_modified_at,
                  m.Handle_isValid)
        self.assertEqual([f(h) for f in fields], [0, "invalid", "", "", "", 0.0, 0.0, False])
        c = m.new_Handle(h)
        self.assertEqual([f(c) for f in fields], [f(h) for f in fields])
        self.assertFalse(m.Handle___lt__(h, c))
        self.assertFalse(m.Handle___lt__(c, h))
        self.assertIs(m.Handle___lt__(h, 5), NotImplemented)
        self.assertIs(m.Handle___lt__(h, None), NotImplemented)
        self.assertIn("<Swig Object of type 'Orvan::User::Handle *' at", repr(h))
        m.delete_Handle(c)
        m.delete_Handle(h)


class CallBackTest(unittest.TestCase):
    def test_run_and_destroy_write_their_lines(self):
        out = []
        with captured_stdout(out):
            cb = m.new_CallBack("n")
            self.assertIsNone(m.CallBack_run(cb, "x"))
            m.delete_CallBack(cb)
            m.delete_CallBack(None)
        self.assertEqual(out[0], "CallBack::run() n: x\nCallBack::~CallBack()\n")
        with self.assertRaisesRegex(TypeError, "in method 'new_CallBack', argument 1 of type 'std::string'"):
            m.new_CallBack(None)


class KernelImplementationTest(unittest.TestCase):
    def test_members(self):
        texts = ["n", "d", "l", "v", "t", "u"]
        k = m.new_KernelImplementation(*texts)
        read = {member: getattr(m, f"KernelImplementation_{member}__get")
                for member in MEMBERS}
        self.assertEqual([read[x](k) for x in ("name", "description", "license", "version",
                                               "defaultType", "uuid")], texts)
        self.assertEqual(read["apiVersion"](k), "0.1")
        self.assertEqual(read["locale"](k), "")
        self.assertIs(read["valid"](k), False)
        m.KernelImplementation_valid__set(k, True)
        self.assertIs(read["valid"](k), True)
        m.KernelImplementation_locale__set(k, "not a locale")
        self.assertEqual(read["locale"](k), "not a locale")
        self.assertEqual(m.name(), "Tolvek")  # the kernel's own descriptor is another one

        # Containers cross as opaque references; a setter copies.
        k2 = m.new_KernelImplementation(*texts)
        own = read["supportedLocales"](k)
        self.assertFalse(own.own())
        self.assertIn("std::vector< std::string,std::allocator< std::string > > *", repr(own))
        m.KernelImplementation_supportedLocales__set(k2, own)
        map_type = ("std::map< Orvan::User::Handle,Orvan::User::CaseDescriptor,std::less< "
                    "Orvan::User::Handle >,std::allocator< std::pair< Orvan::User::Handle const,"
                    "Orvan::User::CaseDescriptor > > > *")
        self.assertIn(map_type, repr(read["handleMap"](k)))
        with self.assertRaises(TypeError) as raised:
            m.KernelImplementation_handleMap__set(k, {})
        self.assertEqual(str(raised.exception), "in method 'KernelImplementation_handleMap__set', "
                         f"argument 2 of type '{map_type}'")
        self.assertIn("std::vector< Orvan::Core::Enumerator,std::allocator< "
                      "Orvan::Core::Enumerator > > *", repr(read["enumerators"](k)))
        m.KernelImplementation_supportedLocales__set(k, own)
        m.KernelImplementation_handleMap__set(k, read["handleMap"](k2))
        m.KernelImplementation_enumerators__set(k2, read["enumerators"](k))
        m.delete_KernelImplementation(k2)
        m.delete_KernelImplementation(k)


class Text(unittest.TestCase):
    def test_nul_kept_and_bytes_refused(self):
        k = m.new_KernelImplementation(*"abcdef")
        m.KernelImplementation_name__set(k, "a\x00b")
        self.assertEqual(m.KernelImplementation_name__get(k), "a\x00b")
        m.KernelImplementation_name__set(k, "Grüße")
        self.assertEqual(m.KernelImplementation_name__get(k), "Grüße")
        for refused in (b"bytes", bytearray(b"x"), "lone \udcff"):
            with self.assertRaises(TypeError):
                m.KernelImplementation_name__set(k, refused)
        self.assertEqual(m.KernelImplementation_name__get(k), "Grüße")
        m.delete_KernelImplementation(k)


class DeadObjects(unittest.TestCase):
    """Objects freed by a delete function are refused afterwards, never read."""

    def test_use_after_delete_and_double_delete_are_refused(self):
        live = m.new_Handle()
        h = m.new_Handle()
        m.delete_Handle(h)
        for function, args in ((m.Handle_id, (h,)), (m.Handle_isValid, (h,)),
                               (m.delete_Handle, (h,)), (m.remove, (h,))):
            with self.subTest(function=function.__name__):
                with self.assertRaisesRegex(ValueError, f"^in method '{function.__name__}', argument 1"):
                    function(*args)
        with self.assertRaisesRegex(TypeError, "^Wrong number or type"):
            m.new_Handle(h)
        self.assertIs(m.Handle___lt__(live, h), NotImplemented)
        self.assertIs(m.Handle___lt__(h, live), NotImplemented)
        m.delete_Handle(live)

    def test_a_new_object_at_a_freed_address_is_not_reached_by_old_references(self):
        old = m.new_Handle(m.new_Handle())
        m.delete_Handle(old)
        made = [m.new_Handle() for _ in range(8)]  # the allocator soon hands the address out again
        for h in made:
            self.assertEqual(m.Handle_id(h), 0)
        with self.assertRaises(ValueError):
            m.Handle_id(old)
        with self.assertRaises(ValueError):
            m.delete_Handle(old)
        for h in made:
            m.delete_Handle(h)

    def test_views_and_members_die_with_their_owner(self):
        p = m.new_intPointer()
        view = m.intPointer_frompointer(m.intPointer_cast(p))
        m.delete_intPointer(view)  # frees the one cell
        for function, args in ((m.intPointer_value, (p,)), (m.intPointer_assign, (p, 1)),
                               (m.delete_intPointer, (p,))):
            with self.subTest(function=function.__name__):
                with self.assertRaises(ValueError):
                    function(*args)

        k = m.new_KernelImplementation(*"abcdef")
        k2 = m.new_KernelImplementation(*"abcdef")
        locales = m.KernelImplementation_supportedLocales__get(k)
        m.delete_KernelImplementation(k)
        with self.assertRaises(ValueError):
            m.KernelImplementation_supportedLocales__set(k2, locales)
        m.delete_KernelImplementation(k2)

    def test_swiginit_appends_or_refuses(self):
        class Bound:
            pass
        b = Bound()
        h = m.new_Handle()
        self.assertIsNone(m.Handle_swiginit(b, h))
        self.assertEqual(m.Handle_toString(b), "invalid")  # a carrier stands for its handle
        with self.assertRaises(TypeError) as raised:
            m.Handle_swiginit(b, 5)
        self.assertEqual(str(raised.exception), "Attempt to append a non SwigPyObject")
        with self.assertRaisesRegex(TypeError, "swiginit expected 2 arguments, got 1"):
            m.Handle_swiginit(b)
        m.delete_Handle(b)


GET_OVERLOADS = (
    "Wrong number or type of arguments for overloaded function 'Case_get'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    Orvan::User::Case::get(std::string const &,int &)\n"
    "    Orvan::User::Case::get(std::string const &,std::string const &,int &)\n")
SET_OVERLOADS = (
    "Wrong number or type of arguments for overloaded function 'Case_set'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    Orvan::User::Case::set(HomotopyInput const &)\n"
    "    Orvan::User::Case::set(std::string const &)\n")
EMPTY_RESULTS = json.loads('{"results": {"result": []}}')


class InvalidCase(unittest.TestCase):
    """A case opened from a handle without a uuid: every member answers, none raises."""

    def setUp(self):
        self.handle = m.new_Handle()
        with captured_stdout([]):
            self.case = m.new_Case(self.handle)
        self.code = cell(7)

    def tearDown(self):
        m.delete_Case(self.case)
        m.delete_Handle(self.handle)
        m.delete_intPointer(self.code)

    def code_after(self, result, expected_result, expected_code):
        self.assertEqual(result, expected_result)
        self.assertEqual(m.intPointer_value(self.code), expected_code)
        m.intPointer_assign(self.code, 7)

    def test_answers_of_an_invalid_case(self):
        c, p = self.case, self.code
        self.assertTrue(self.case.own())
        self.assertIs(m.Case_isValid(c), False)
        codes = [
            (m.Case_calculateSync, (c,), -81), (m.Case_check, (c,), -81),
            (m.Case_setTag, (c, "t"), -81), (m.Case_setDescription, (c, "d"), -81),
            (m.Case_set, (c, "{}"), -81), (m.Case_homotopySync, (c, "{}"), -81),
            (m.Case_exportTxt, (c, "x.txt"), -81), (m.Case_exportOds, (c, "x.ods"), -81),
            (m.Case_exportJson, (c, "x.json"), -81), (m.Case_exportXml, (c, "."), -81),
            (m.Case_exportDataBase, (c, "x.db"), -81),
            (m.Case_calculate, (c,), -81), (m.Case_abort, (c,), -81),
            (m.Case_homotopy, (c, "{}"), -81), (m.Case_sensitivity, (c, "{}"), -81),
            (m.Case_setTest, (c,), 0), (m.Case_setCheck, (c,), 0),
        ]
        for function, arguments, expected in codes:
            with self.subTest(function.__name__):
                self.assertEqual(function(*arguments), expected)
        self.code_after(m.Case_get(c, "recovery[0]", p), 0.0, -81)
        self.code_after(m.Case_get(c, "x", "m2", p), 0.0, -81)
        self.code_after(m.Case_getInteger(c, "x", p), 0, -81)
        self.code_after(m.Case_getString(c, "x", p), "", -81)
        self.code_after(m.Case_exportSvgs(c, ".", False, p), (), -81)
        results = m.Case_sensitivitySync(c, "{}", p)
        self.code_after(json.loads(results), EMPTY_RESULTS, -81)
        callback = m.new_CallBack("cb")
        for name in ("CalculateRunning", "CalculateFinish", "IntermediateSensitivityResults",
                     "SensitivityFinish", "HomotopyRunning", "HomotopyFinish"):
            setter = getattr(m, "Case_set%sCallBack" % name)
            self.assertIsNone(setter(c, callback))
            self.assertIsNone(setter(c, None))
            self.assertIsNone(setter(None, callback))
        with captured_stdout([]):
            m.delete_CallBack(callback)

    def test_a_null_case(self):
        # Operations that start nothing answer without the case; the others refuse it.
        for function in (m.Case_calculate, m.Case_abort):
            self.assertEqual(function(None), m.Case_ERROR_INVALID)
        for function in (m.Case_homotopy, m.Case_sensitivity):
            self.assertEqual(function(None, "{}"), m.Case_ERROR_INVALID)
        for function, arguments, kind in [
                (m.Case_calculateSync, (None,), "Orvan::User::Case *"),
                (m.Case_isValid, (None,), "Orvan::User::Case const *"),
                (m.Case_exportTxt, (None, "x"), "Orvan::User::Case const *"),
                (m.Case_getInteger, (None, "x", self.code), "Orvan::User::Case *")]:
            with self.assertRaises(ValueError) as raised:
                function(*arguments)
            self.assertEqual(str(raised.exception), "invalid null reference in method '%s', "
                             "argument 1 of type '%s'" % (function.__name__, kind))
        self.assertIsNone(m.delete_Case(None))

    def test_argument_errors(self):
        c, p = self.case, self.code
        cases = [
            (m.new_Case, (None,), ValueError, "invalid null reference in method 'new_Case', "
             "argument 1 of type 'Orvan::User::Handle const &'"),
            (m.new_Case, (p,), TypeError,
             "in method 'new_Case', argument 1 of type 'Orvan::User::Handle const &'"),
            (m.Case_set, (c, None), ValueError, "invalid null reference in method 'Case_set', "
             "argument 2 of type 'std::string const &'"),
            (m.Case_set, (c, 5), TypeError, SET_OVERLOADS),
            (m.Case_set, (c, "{}", 1), TypeError, "Case_set expected at most 2 arguments, got 3"
             "\nAdditional information:\n" + SET_OVERLOADS),
            (m.Case_get, (c, "a", "b", p, p), TypeError, "Case_get expected at most 4 arguments, "
             "got 5\nAdditional information:\n" + GET_OVERLOADS),
            (m.Case_get, (c, "a"), TypeError, GET_OVERLOADS),
            (m.Case_get, (c, "a", None), TypeError, GET_OVERLOADS),
            (m.Case_get, (c, None, p), ValueError, "invalid null reference in method 'Case_get', "
             "argument 2 of type 'std::string const &'"),
            (m.Case_getInteger, (c, "a", None), ValueError, "invalid null reference in method "
             "'Case_getInteger', argument 3 of type 'int &'"),
            (m.Case_getString, (c, "a", None), ValueError, "invalid null reference in method "
             "'Case_getString', argument 3 of type 'int &'"),
            (m.Case_getString, (c, "a"), TypeError, "Case_getString expected 3 arguments, got 2"),
            (m.Case_exportSvgs, (c, ".", 1, p), TypeError,
             "in method 'Case_exportSvgs', argument 3 of type 'bool'"),
            (m.Case_exportSvgs, (c, ".", False, None), ValueError, "invalid null reference in "
             "method 'Case_exportSvgs', argument 4 of type 'int &'"),
            (m.Case_exportTxt, (c, None), ValueError, "invalid null reference in method "
             "'Case_exportTxt', argument 2 of type 'std::string const &'"),
            (m.Case_setCalculateFinishCallBack, (c, p), TypeError, "in method "
             "'Case_setCalculateFinishCallBack', argument 2 of type 'Orvan::User::CallBack *'"),
            (m.Case_errorMessage, (2 ** 31,), OverflowError,
             "in method 'Case_errorMessage', argument 1 of type 'int'"),
            (m.Case_calculateSync, (p,), TypeError,
             "in method 'Case_calculateSync', argument 1 of type 'Orvan::User::Case *'"),
        ]
        for function, arguments, kind, text in cases:
            with self.subTest(function.__name__, arguments=arguments):
                with self.assertRaises(kind) as raised:
                    function(*arguments)
                self.assertIs(type(raised.exception), kind)
                self.assertEqual(str(raised.exception), text)

    def test_error_messages(self):
        texts = {0: "success", -81: "case object is not in a valid state",
                 -82: "communication problem", -83: "supplied argument is not valid",
                 -84: "server-side error while performing the operation",
                 -85: "export file or folder can not be written",
                 -91: "communication problem", 2 ** 31 - 1: "unknown error"}
        for code, text in texts.items():
            self.assertEqual(m.Case_errorMessage(code), text)

    def test_use_after_delete_is_refused(self):
        case = m.new_Case(self.handle)
        m.delete_Case(case)
        for function, arguments in [(m.Case_isValid, (case,)), (m.Case_calculateSync, (case,)),
                                    (m.Case_calculate, (case,)), (m.delete_Case, (case,))]:
            with self.subTest(function.__name__):
                with self.assertRaises(ValueError):
                    function(*arguments)


class Ownership(unittest.TestCase):
    def test_leak_notice_and_its_absence_once_bound(self):
        rc, out, _ = run_python(
            "import _orvan_tolvek as m\n"
            "h = m.new_Handle()\n"
            "del h\n"
            "class H:\n"
            "    __swig_destroy__ = m.delete_Handle\n"
            "m.Handle_swigregister((H,))\n"
            "h = m.new_Handle()\n"
            "del h\n"
            "print('end')\n")
        self.assertEqual(rc, 0)
        self.assertEqual(out, "swig/python detected a memory leak of type "
                              "'Orvan::User::Handle *', no destructor found.\nend\n")

    def test_swigregister_takes_one_class(self):
        for register in (m.Handle_swigregister, m.intPointer_swigregister,
                         m.KernelImplementation_swigregister, m.CallBack_swigregister):
            with self.subTest(register=register.__name__):
                with self.assertRaises(TypeError) as raised:
                    register((object, object))
                self.assertEqual(str(raised.exception), "swigregister expected 1 arguments, got 2")

    def test_own_flag(self):
        p = m.new_intPointer()
        self.assertTrue(p.own(False))
        self.assertFalse(p.own())
        p.acquire()
        self.assertTrue(p.own())
        m.delete_intPointer(p)


if __name__ == "__main__":
    unittest.main()
