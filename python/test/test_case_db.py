"""A stored case opened, calculated, read, exported and studied through the module, in a
private copy of the case database's tables."""
import json
import os
import sqlite3
import sys
import tempfile
import unittest

import _orvan_tolvek as m
from support import PrivateCaseDatabase, captured_stdout, cell

TYPE = "Test2<Membrane22Rtsc>"

# The membrane area swept over 10, 20 and 30 m2 (the stored case has 20), the permeate
# flow recorded.
AREA_SWEEP = json.dumps({
    "name": "area", "type": "Sensitivity", "id": 1, "order": "", "timeout": 0,
    "startingRound": 0,
    "controlled": [{"variable": "GM.A", "label": "area", "unit": "m2", "start": 10, "end": 30,
                    "points": 3}],
    "monitored": [{"variable": "PERMEATE:Tphase.ndot", "label": "permeate",
                   "unit": "kmol/s"}]})

DATABASE = PrivateCaseDatabase()


def setUpModule():
    # createCase and the sensitivity study write into the working directory.
    DATABASE.open()


def tearDownModule():
    DATABASE.close()


class StoredCase(unittest.TestCase):
    """One calculated case of the two-feed membrane test bed, shared by the tests."""

    @classmethod
    def setUpClass(cls):
        cls.code = cell(7)
        with captured_stdout([]):
            cls.handle = m.createCase(TYPE, "py", "from Python", {}, {}, cls.code)
            assert m.intPointer_value(cls.code) == m.ERROR_OK
            cls.case = m.new_Case(cls.handle)
            cls.calculated = m.Case_calculateSync(cls.case)

    @classmethod
    def tearDownClass(cls):
        m.delete_Case(cls.case)
        m.delete_Handle(cls.handle)
        m.delete_intPointer(cls.code)

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        m.intPointer_assign(self.code, 7)

    def tearDown(self):
        self.directory.cleanup()

    def value(self, function, *arguments):
        """The result of a reading function and the code it left in the cell."""
        m.intPointer_assign(self.code, 7)
        result = function(self.case, *(arguments + (self.code,)))
        return result, m.intPointer_value(self.code)

    def path(self, name):
        return os.path.join(self.directory.name, name)

    def test_calculated_and_read(self):
        self.assertEqual(self.calculated, m.Case_ERROR_OK)
        self.assertIs(m.Case_isValid(self.case), True)
        self.assertTrue(self.case.own())
        flows = {}
        for stream in ("FEED", "PERMEATESWEEP", "RETENTATE"):
            flows[stream], code = self.value(m.Case_get, stream + ":Tphase.ndotcomps[0]")
            self.assertEqual(code, 0)
        # The first component, CO2, as set up: 0.34 of the feed's 0.001 kmol/s and all of
        # the sweep's 0.0001 kmol/s.
        self.assertAlmostEqual(flows["FEED"], 0.34 * 0.001, delta=1e-15)
        self.assertAlmostEqual(flows["PERMEATESWEEP"], 0.0001, delta=1e-15)
        recovery, code = self.value(m.Case_get, "recovery[0]")
        self.assertEqual(code, 0)
        self.assertAlmostEqual(
            recovery, flows["RETENTATE"] / (flows["FEED"] + flows["PERMEATESWEEP"]), delta=1e-12)
        self.assertTrue(0.0 < recovery < 1.0)

        self.assertEqual(self.value(m.Case_get, "GM.A", "m2"), (20.0, 0))
        self.assertEqual(self.value(m.Case_get, "GM.A", "kg"), (0.0, -84))
        self.assertEqual(self.value(m.Case_get, "no.such.thing"), (0.0, -84))
        self.assertEqual(self.value(m.Case_getString, "typeT"), ("Membrane22Rtsc", 0))
        self.assertEqual(self.value(m.Case_getString, "GM.A"), ("", -84))
        calculations, code = self.value(m.Case_getInteger, "GM.nCalculations")
        self.assertEqual(code, 0)
        self.assertGreater(calculations, 0)
        self.assertEqual(self.value(m.Case_getInteger, "typeT"), (0, -84))

    def test_exports(self):
        # Exactly the path given, an existing file overwritten.
        txt = self.path("dump")
        with open(txt, "w") as f:
            f.write("old")
        with captured_stdout([]):
            self.assertEqual(m.Case_exportTxt(self.case, txt), 0)
        self.assertEqual(os.listdir(self.directory.name), ["dump"])
        with open(txt) as f:
            self.assertIn("recovery", f.read())

        ods = self.path("sheet.ods")
        self.assertEqual(m.Case_exportOds(self.case, ods), 0)
        self.assertGreater(os.path.getsize(ods), 0)
        self.assertEqual(m.Case_exportOds(self.case, self.path("no/such/dir/x.ods")),
                         m.Case_ERROR_FILE)
        with captured_stdout([]):
            self.assertEqual(m.Case_exportJson(self.case, self.path("case.json")), 0)
        with open(self.path("case.json")) as f:
            json.load(f)

        xml = self.path("xml")
        os.mkdir(xml)
        with captured_stdout([]):
            self.assertEqual(m.Case_exportXml(self.case, xml), 0)
        self.assertIn("toc.xml", os.listdir(xml))

        svgs = self.path("svgs")
        os.mkdir(svgs)
        with captured_stdout([]):
            names, code = self.value(m.Case_exportSvgs, svgs, False)
        self.assertEqual(code, 0)
        self.assertIsInstance(names, tuple)
        self.assertEqual(names[0], "0.svg")  # the model's own drawing first
        self.assertEqual(sorted(names), sorted(os.listdir(svgs)))
        self.assertTrue(all(name.endswith(".svg") for name in names))

    def test_export_to_a_database_file(self):
        database = self.path("case.db")
        # No file there: a path that cannot be written.
        self.assertEqual(m.Case_exportDataBase(self.case, database), m.Case_ERROR_FILE)
        self.assertFalse(os.path.exists(database))
        open(database, "w").close()
        self.assertEqual(m.Case_exportDataBase(self.case, database), 0)
        with sqlite3.connect(database) as db:
            tables = db.execute("select count(*) from sqlite_master where type = 'table'")
            self.assertGreater(tables.fetchone()[0], 0)
        self.assertEqual(m.Case_exportDataBase(self.case, database), -84)  # tables there

    def test_sensitivity_from_json(self):
        with captured_stdout([]):
            text, code = self.value(m.Case_sensitivitySync, AREA_SWEEP)
        self.assertEqual(code, 0)
        rows = json.loads(text)["results"]["result"]
        self.assertEqual([row["controlled"]["variable"] for row in rows], [[10], [20], [30]])
        permeate = [row["monitored"]["variable"][0] for row in rows]
        self.assertTrue(permeate[0] < permeate[1] < permeate[2])  # more area, more permeate
        self.assertTrue(os.path.exists("SensitivityResults.xml"))
        # The store keeps the case as it was, and so does the model in memory: the area is
        # back at 20 m2, not at the last point's 30.
        self.assertEqual(self.value(m.Case_get, "GM.A", "m2"), (20.0, 0))
        with captured_stdout([]):
            stored = m.new_Case(self.handle)
        m.intPointer_assign(self.code, 7)
        self.assertEqual(m.Case_get(stored, "GM.A", "m2", self.code), 20.0)
        self.assertEqual(m.intPointer_value(self.code), 0)
        m.delete_Case(stored)
        self.assertEqual(m.Case_set(self.case, '{"controlled":[{"variable":"GM.A","end":20}]}'), 0)

        for wrong in ("not json", "[1, 2]", '"text"'):
            with self.subTest(wrong):
                text, code = self.value(m.Case_sensitivitySync, wrong)
                self.assertEqual(code, -84)
                self.assertEqual(json.loads(text), {"results": {"result": []}})

    def test_set_and_studies_that_start_nothing(self):
        self.assertEqual(m.Case_calculate(self.case), -81)
        self.assertEqual(m.Case_abort(self.case), -81)
        self.assertEqual(m.Case_sensitivity(self.case, AREA_SWEEP), -81)
        self.assertEqual(m.Case_homotopy(self.case, "{}"), -81)
        # A definition of another shape is refused with a code, nothing changed.
        for wrong in ("[1]", '"x"', '{"controlled":[{"variable":"GM.A","end":"x"}]}'):
            with self.subTest(wrong):
                self.assertEqual(m.Case_set(self.case, wrong), -84)
                self.assertEqual(m.Case_homotopySync(self.case, wrong), -84)
        self.assertEqual(self.value(m.Case_get, "GM.A", "m2"), (20.0, 0))
        moved = '{"controlled":[{"variable":"GM.A","end":25}]}'
        self.assertEqual(m.Case_set(self.case, moved), 0)
        self.assertEqual(self.value(m.Case_get, "GM.A", "m2"), (25.0, 0))
        self.assertEqual(m.Case_set(self.case, '{"controlled":[{"variable":"GM.A","end":20}]}'), 0)

    def test_tag_and_description(self):
        self.assertEqual(m.Case_setTag(self.case, "a\0b"), 0)
        stored = m.new_Handle(m.Handle_toString(self.handle))
        self.assertEqual(m.Handle_tag(stored), "a")
        # A null text is the case's own refusal, and changes nothing.
        self.assertEqual(m.Case_setTag(self.case, None), m.Case_ERROR_ARGUMENT)
        self.assertEqual(m.Case_setDescription(self.case, None), m.Case_ERROR_ARGUMENT)
        self.assertEqual(m.Case_setDescription(self.case, "described"), 0)
        # So is a text longer than the case database keeps: 50 characters of tag, 255 of
        # description.
        self.assertEqual(m.Case_setTag(self.case, "t" * 51), m.Case_ERROR_ARGUMENT)
        self.assertEqual(m.Case_setDescription(self.case, "d" * 256), m.Case_ERROR_ARGUMENT)
        again = m.new_Handle(m.Handle_toString(self.handle))
        self.assertEqual((m.Handle_tag(again), m.Handle_description(again)), ("a", "described"))
        for h in (stored, again):
            m.delete_Handle(h)


class Lifetime(unittest.TestCase):
    def test_a_case_of_a_removed_handle_and_use_after_delete(self):
        code = cell(7)
        with captured_stdout([]):
            handle = m.createCase(TYPE, "gone", "removed", {}, {}, code)
        self.assertEqual(m.remove(handle), m.ERROR_OK)
        with captured_stdout([]):
            case = m.new_Case(handle)
        self.assertIs(m.Case_isValid(case), False)
        self.assertEqual(m.Case_calculateSync(case), -81)
        m.delete_Case(case)
        with self.assertRaises(ValueError):
            m.Case_calculateSync(case)
        with self.assertRaises(ValueError):
            m.delete_Case(case)
        m.delete_Handle(handle)
        m.delete_intPointer(code)


class FailedStudy(unittest.TestCase):
    def stderr_of(self, call):
        """The result of call() and what it wrote to standard error."""
        sys.stderr.flush()
        saved = os.dup(2)
        with tempfile.TemporaryFile() as sink, captured_stdout([]):
            os.dup2(sink.fileno(), 2)
            try:
                result = call()
            finally:
                os.dup2(saved, 2)
                os.close(saved)
            sink.seek(0)
            return result, sink.read().decode("utf-8", "surrogateescape")

    def test_a_homotopy_with_no_converged_point_fails_and_stores_nothing(self):
        # A sweep above the feed's pressure has no answer in the two-feed module: its only
        # point records an error, so the study fails and the stored case stays as created.
        code = cell(7)
        with captured_stdout([]):
            handle = m.createCase(TYPE, "failed study", "", {}, {}, code)
            case = m.new_Case(handle)
        above = json.dumps({"type": "Homotopy", "id": 1, "points": 1, "controlled": [
            {"variable": "PERMEATESWEEP.P", "start": 2e7, "end": 2e7}]})
        result, said = self.stderr_of(lambda: m.Case_homotopySync(case, above))
        self.assertEqual(result, m.Case_ERROR_SERVER)
        self.assertIn("no point of the homotopy converged: point 0 of 1 recorded: ", said)
        m.delete_Case(case)
        with captured_stdout([]):
            stored = m.new_Case(handle)
        self.assertEqual(m.Case_get(stored, "PERMEATESWEEP.P", code), 120000.0)
        self.assertEqual(m.Case_getInteger(stored, "nCalculations", code), 0)
        m.Case_getString(stored, "errors[0]", code)  # none: -84
        self.assertEqual(m.intPointer_value(code), m.Case_ERROR_SERVER)
        m.delete_Case(stored)
        m.delete_Handle(handle)
        m.delete_intPointer(code)

    def test_studies_that_stop_short_fail(self):
        # The sweep's pressure from 1.2 to -0.6 bar in three points: 0.3 bar converges,
        # -0.6 bar cannot. The study fails, the case is stored at 0.3 bar with the stop as
        # its error.
        code = cell(7)
        self.addCleanup(m.delete_intPointer, code)
        with captured_stdout([]):
            handle = m.createCase(TYPE, "stopped study", "", {}, {}, code)
            case = m.new_Case(handle)
            self.assertEqual(m.Case_calculateSync(case), 0)
        down = json.dumps({"type": "Homotopy", "id": 1, "points": 3, "controlled": [
            {"variable": "PERMEATESWEEP.P", "start": 1.2e5, "end": -0.6e5}]})
        result, said = self.stderr_of(lambda: m.Case_homotopySync(case, down))
        self.assertEqual(result, m.Case_ERROR_SERVER)
        stop = "homotopy stopped at point 1: point 2 of 3 recorded: "
        self.assertIn(stop, said)
        m.delete_Case(case)
        with captured_stdout([]):
            stored = m.new_Case(handle)
        self.assertEqual(m.Case_get(stored, "PERMEATESWEEP.P", "Pa", code), 3e4)
        directory = tempfile.TemporaryDirectory()
        self.addCleanup(directory.cleanup)
        dump = os.path.join(directory.name, "stored.json")
        self.assertEqual(m.Case_exportJson(stored, dump), 0)
        with open(dump, encoding="utf-8") as f:
            errors = json.load(f)["SV"]["errors"]
        self.assertEqual(len(errors), 1)
        self.assertTrue(errors[0].startswith(stop), errors)

        # A sensitivity study whose every round fails: -84 and no rows, the case unchanged.
        sweep = json.loads(AREA_SWEEP)
        sweep["controlled"][0].update(variable="PERMEATESWEEP.P", unit="Pa", start=-3e5,
                                      end=-1e5)
        previous = os.getcwd()
        os.chdir(directory.name)
        try:
            (text, ), said = self.stderr_of(
                lambda: (m.Case_sensitivitySync(stored, json.dumps(sweep), code), ))
        finally:
            os.chdir(previous)
        self.assertEqual(m.intPointer_value(code), m.Case_ERROR_SERVER)
        self.assertIn("no round of the sensitivity converged: 3 of 3 failed", said)
        self.assertEqual(m.Case_get(stored, "PERMEATESWEEP.P", "Pa", code), 3e4)
        m.delete_Case(stored)
        m.delete_Handle(handle)


if __name__ == "__main__":
    unittest.main()
