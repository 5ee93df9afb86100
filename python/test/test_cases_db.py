"""Stored cases created, read, duplicated, removed and purged through the module, in a
private copy of the case database's tables."""
import os
import unittest

import _orvan_tolvek as m
from support import PrivateCaseDatabase, cell

TYPE = "Test2<Membrane22Rtsc>"

DATABASE = PrivateCaseDatabase()


def setUpModule():
    # createCase with an options text draws into the working directory.
    DATABASE.open()


def tearDownModule():
    DATABASE.close()


def fields(h):
    return (m.Handle_id(h), m.Handle_toString(h), m.Handle_type(h), m.Handle_tag(h),
            m.Handle_description(h), m.Handle_created_at(h), m.Handle_modified_at(h))


class Cases(unittest.TestCase):
    def setUp(self):
        self.code = cell(7)

    def tearDown(self):
        m.delete_intPointer(self.code)

    def check_created(self, h, tag, description):
        self.assertEqual(m.intPointer_value(self.code), m.ERROR_OK)
        self.assertTrue(m.Handle_isValid(h))
        self.assertTrue(h.own())
        self.assertGreaterEqual(m.Handle_id(h), 0)
        # The row keeps the flowsheet's stored type, the test bed without its membrane.
        self.assertTrue(TYPE.startswith(m.Handle_type(h)) and m.Handle_type(h))
        self.assertEqual((m.Handle_tag(h), m.Handle_description(h)), (tag, description))
        # The stored row reads back the same through a handle made from the uuid.
        read = m.new_Handle(m.Handle_toString(h))
        self.assertEqual(fields(read)[:5], fields(h)[:5])
        self.assertGreater(m.Handle_created_at(read), 0.0)
        m.delete_Handle(read)

    def test_the_three_forms_duplicate_remove_and_purge(self):
        descriptor = '{"type":"%s","tag":"a","description":"from json"}' % TYPE
        a = m.createCase(descriptor, self.code)
        self.check_created(a, "a", "from json")

        b = m.createCase(TYPE, "b", "from dicts", {}, {}, self.code)
        self.check_created(b, "b", "from dicts")

        c = m.createCase(TYPE, "c", "from text", '{"tag":"c2"}', self.code)
        self.check_created(c, "c2", "from text")
        self.assertTrue(any(name.endswith(".svg") for name in os.listdir(".")))

        copy = m.duplicate(a, "copy", "of a", self.code)
        self.check_created(copy, "copy", "of a")
        self.assertNotEqual(m.Handle_id(copy), m.Handle_id(a))
        self.assertEqual(m.Handle_tag(a), "a")  # the caller's handle is not changed

        self.assertEqual(m.remove(copy), m.ERROR_OK)
        gone = m.new_Handle(m.Handle_toString(copy))
        self.assertFalse(m.Handle_isValid(gone))

        self.assertEqual(m.purge(), m.ERROR_OK)
        gone_too = m.new_Handle(m.Handle_toString(a))
        self.assertFalse(m.Handle_isValid(gone_too))
        for h in (a, b, c, copy, gone, gone_too):
            m.delete_Handle(h)

    def test_failures_come_back_as_codes(self):
        bad = m.createCase("{not json", self.code)
        self.assertEqual(m.intPointer_value(self.code), m.ERROR_ARGUMENT)
        self.assertFalse(m.Handle_isValid(bad))

        unknown = m.createCase("NoSuchType", "t", "d", {}, {}, self.code)
        self.assertEqual(m.intPointer_value(self.code), m.ERROR_SERVER)
        self.assertEqual((m.Handle_id(unknown), m.Handle_isValid(unknown)), (-1, False))

        invalid = m.new_Handle()
        copy = m.duplicate(invalid, "t", "d", self.code)
        self.assertEqual(m.intPointer_value(self.code), m.ERROR_SERVER)
        self.assertEqual((m.Handle_id(copy), m.Handle_isValid(copy)), (-1, False))

        # A handle that names no case: the same code from remove as from duplicate.
        self.assertEqual(m.remove(invalid), m.ERROR_SERVER)

        # An option the type does not have is bad input, not a case built from defaults.
        misspelt = m.createCase(TYPE, "t", "d", {}, {"stagez": 3}, self.code)
        self.assertEqual(m.intPointer_value(self.code), m.ERROR_ARGUMENT)
        self.assertFalse(m.Handle_isValid(misspelt))
        # A tag longer than the case database keeps is refused by name, nothing stored.
        long_tag = m.createCase(TYPE, "t" * 51, "", {}, {}, self.code)
        self.assertEqual(m.intPointer_value(self.code), m.ERROR_ARGUMENT)
        self.assertEqual(m.Handle_id(long_tag), -1)

        # A uuid that names no case is the invalid handle a failed creation returns: id -1,
        # never the id of the first stored case (0).
        first = m.createCase(TYPE, "first", "", {}, {}, self.code)
        self.assertEqual(m.intPointer_value(self.code), m.ERROR_OK)
        named = m.new_Handle("not-a-uuid")
        self.assertEqual((m.Handle_id(named), m.Handle_isValid(named)), (-1, False))
        for h in (bad, unknown, invalid, copy, misspelt, long_tag, first, named):
            m.delete_Handle(h)


if __name__ == "__main__":
    unittest.main()
