"""What the module offers before the kernel is started, and after it is stopped."""
import unittest

import _orvan_tolvek as m
from support import cell, run_python


class BeforeInitialization(unittest.TestCase):
    # One test: the order of the steps is the point.
    def test_descriptor_locales_and_verbosity_across_start_and_stop(self):
        identity = {
            m.name: "Tolvek",
            m.description: "Process modeling demo for Gas Membrane separation",
            m.version: "00.01.00 [2015/04/10 16:00:00]",
            m.defaultType: "Test2<Membrane22Rtsc>",
            m.uuid: "7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d48",
        }
        for function, expected in identity.items():
            self.assertEqual(function(), expected)

        code = cell(5)
        self.assertEqual(m.supportedLocales(code), ())
        self.assertEqual(m.intPointer_value(code), 0)
        self.assertEqual(m.setLocale("en"), m.ERROR_ARGUMENT)

        m.setVerbosityGlobal(0)
        m.initializeKernel()
        self.assertEqual(m.supportedLocales(code), ("en",))
        for locale, expected in (("en", 0), ("EN", -92), ("eng", -92), ("", -92)):
            with self.subTest(locale=locale):
                self.assertEqual(m.setLocale(locale), expected)
        m.initializeKernel()  # a second start does nothing
        self.assertEqual(m.supportedLocales(code), ("en",))

        m.uninitializeKernel()
        for function, expected in identity.items():
            self.assertEqual(function(), expected)
        m.delete_intPointer(code)

    def test_creation_before_the_start_says_so(self):
        # In a fresh interpreter: the kernel of this one may have been started.
        rc, out, err = run_python(
            "import _orvan_tolvek as m\n"
            "p = m.new_intPointer()\n"
            "h = m.createCase('Test2<Membrane22Rtsc>', 't', 'd', {}, {}, p)\n"
            "print(m.intPointer_value(p), m.Handle_isValid(h))\n"
            "m.delete_Handle(h); m.delete_intPointer(p)\n")
        self.assertEqual(rc, 0, err)
        self.assertEqual(out.split()[-2:], [str(m.ERROR_SERVER), "False"])
        self.assertIn("the kernel is not initialised: call initializeKernel() first", err)
        self.assertNotIn("not found", err)


if __name__ == "__main__":
    unittest.main()
