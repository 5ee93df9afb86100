"""The commands of README.md and doc/ run as written, the example study files run from the
command line and from Python, and what a user meets first says what it is: paths to
matrix elements, a waiting call. The kernel runs as a child in a scratch folder, with the
private tables of the test."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

import _orvan_tolvek as m
from support import PrivateCaseDatabase, captured_stdout, cell, sweep_paths

SOURCE = os.environ["ORVAN_SOURCE_DIR"]
KERNEL = os.environ["ORVAN_KERNEL"]
EXAMPLES = os.path.join(SOURCE, "doc", "examples")
TESTBED = "Test2<Membrane22Rtsc>"
COEFFICIENT = "GM:multiReactions[0].coeffv[0][0]"

DATABASE = PrivateCaseDatabase()


def setUpModule():
    DATABASE.open()


def tearDownModule():
    DATABASE.close()


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class Folder(unittest.TestCase):
    """A scratch working folder with `kernel` on the PATH, as a user who built it has."""

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.folder = self.scratch.name
        self.bin = os.path.join(self.folder, ".bin")
        os.mkdir(self.bin)
        os.symlink(KERNEL, os.path.join(self.bin, "kernel"))
        self.env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"])

    def tearDown(self):
        self.scratch.cleanup()

    def shell(self, command, check=True):
        done = subprocess.run(["bash", "-c", command], cwd=self.folder, env=self.env,
                              capture_output=True, text=True, timeout=300)
        if check:
            self.assertEqual(done.returncode, 0, command + "\n" + done.stdout + done.stderr)
        return done

    def kernel(self, *words):
        done = subprocess.run(["kernel", *words], cwd=self.folder, env=self.env,
                              capture_output=True, text=True, timeout=300)
        return done, read(os.path.join(self.folder, "id.txt"))

    @staticmethod
    def new_case(tag):
        """A new testbed case created through Python: its handle."""
        code = cell(7)
        with captured_stdout([]):
            handle = m.createCase(TESTBED, tag, "", {}, {}, code)
        assert m.intPointer_value(code) == 0
        m.delete_intPointer(code)
        return handle


class ReadmeCommands(Folder):
    def readme_commands(self):
        """The README's indented `kernel` lines, comments and all."""
        return [line.strip() for line in read(os.path.join(SOURCE, "README.md")).splitlines()
                if line.startswith("    kernel ")]

    def test_the_kernel_in_one_minute(self):
        commands = self.readme_commands()
        self.assertGreaterEqual(len(commands), 5)
        case_id = None
        for command in commands:
            with self.subTest(command):
                # The README's example id is 7: the id the new case got stands in for it.
                if case_id is not None:
                    command = re.sub(r"\b7\b", str(case_id), command)
                self.shell(command)
                code = int(read(os.path.join(self.folder, "id.txt")))
                words = command.split()
                if words[1] == "new":
                    self.assertGreater(code, 0)
                    # One drawing per object of the new case, the case's own first.
                    self.assertTrue(os.path.exists(os.path.join(self.folder, "%d.svg" % code)))
                    if case_id is None:
                        case_id = code
                elif words[1] == "calculate":
                    self.assertEqual(code, case_id)
                    for name in ("content.xml", "cpMisf.dot", "start4.dot", "tasks4.svg"):
                        self.assertTrue(os.path.exists(os.path.join(self.folder, name)), name)
                else:
                    self.assertEqual(code, 0)  # txt and xml
        self.assertTrue(os.path.exists(os.path.join(self.folder, "out", "toc.xml")))
        self.assertTrue(os.path.exists(os.path.join(self.folder, "%d.txt" % case_id)))

    def test_the_options_set_at_creation_reach_the_parts(self):
        command = next(c for c in self.readme_commands() if "integerOptions" in c)
        self.shell(command)
        case_id = int(read(os.path.join(self.folder, "id.txt")))
        self.assertGreater(case_id, 0)
        # Four stages built: the module's fourth stage is there, no fifth.
        self.shell("kernel txt %d listing" % case_id)
        listing = read(os.path.join(self.folder, "listing.txt"))
        self.assertIn("GM4", listing)
        self.assertNotIn("GM5", listing)

    def test_the_listings_without_the_banner(self):
        types = json.loads(self.shell("kernel types | grep -v '^ \\*'").stdout)
        self.assertIn(TESTBED, [t["name"] for t in types["types"]])
        lists = self.shell("bash %s/scripts/kernel-lists.sh" % SOURCE).stdout
        self.assertIn("# The kernel's commands", lists)

    def test_the_module_list_names_every_command(self):
        usage = self.shell("kernel", check=False).stderr
        commands = set(re.findall(r"^  ([a-z]+) ", usage, re.M))
        self.assertGreaterEqual(len(commands), 11)
        modules = read(os.path.join(SOURCE, "doc", "modules.md"))
        listed = re.search(r"the commands (.*?) \(`bash scripts/kernel-lists.sh`", modules, re.S)
        self.assertIsNotNone(listed)
        named = set(re.findall(r'"([a-z]+)"', listed.group(1)))
        self.assertEqual(commands - named, set())
        members = [f for f in os.listdir(os.path.join(SOURCE, "subprojects", "components",
                                                       "src", "purecomps"))
                   if f.endswith(".cc") and f != "MemberTable.cc"]
        self.assertIn("%d members" % len(members), modules)

    def python_examples(self):
        """The indented blocks of doc/python.md that run Python: (shell lines before the
        interpreter, the program, the arguments after it)."""
        text = read(os.path.join(SOURCE, "doc", "python.md"))
        blocks = []
        for block in re.findall(r"((?:\n    [^\n]*)+)", text):
            lines = [line.removeprefix("    ") for line in block.strip("\n").splitlines()]
            start = next((i for i, line in enumerate(lines) if "/usr/bin/python3 -c '" in line), None)
            if start is None:
                continue
            body = "\n".join(lines[start:])
            code, _, rest = body.partition("-c '")[2].rpartition("'")
            blocks.append((lines[:start], code, rest.split()))
        return blocks

    def run_example(self, code, arguments=()):
        for name in ("case.txt", "case.json", "drawings", "content.xml", "case.sqlite"):
            code = code.replace("/tmp/" + name, os.path.join(self.folder, name))
        done = subprocess.run([sys.executable, "-c", code, *arguments], cwd=self.folder,
                              env=self.env, capture_output=True, text=True, timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        # Everything the example makes it frees: no notice of an object left behind.
        self.assertNotIn("memory leak", done.stdout + done.stderr)
        return done

    def test_the_python_examples_of_the_module_doc(self):
        blocks = self.python_examples()
        self.assertEqual(len(blocks), 3)
        # Create, calculate, read, export as text: nothing on standard error.
        done = self.run_example(blocks[0][1])
        self.assertEqual(done.stderr, "")
        self.assertIn("recovery", read(os.path.join(self.folder, "case.txt")))

        # An input changed in SI, calculated again, its errors read, the four exports: the
        # errors check of a converged case and the exports write nothing to standard error.
        done = self.run_example(blocks[1][1])
        self.assertEqual(done.stderr, "")
        self.assertIn("converged []", done.stdout)
        printed = [line for line in done.stdout.splitlines() if not line.startswith((" ", "Orvan", "Model", "Layer"))]
        self.assertIn("0", printed)  # Case_set
        self.assertTrue(any(line.startswith("0 25.0") for line in printed), printed)
        self.assertTrue(any(line.startswith(("converged", "errors recorded:")) for line in printed))
        dump = json.loads(read(os.path.join(self.folder, "case.json")))
        self.assertIn("errors", dump["SV"])
        self.assertTrue(os.listdir(os.path.join(self.folder, "drawings")))
        self.assertIn("office:document-content", read(os.path.join(self.folder, "content.xml")))
        with open(os.path.join(self.folder, "case.sqlite"), "rb") as f:
            self.assertEqual(f.read(16), b"SQLite format 3\x00")

        # From the id the command line prints to the handle Python opens.
        handle = self.new_case("by id")
        case_id = m.Handle_id(handle)
        shell_lines, code, arguments = blocks[2]
        self.assertEqual(len(shell_lines), 1)
        uuid = self.shell(re.sub(r"\b7\b", str(case_id), shell_lines[0]) + ' && echo "$uuid"')
        uuid = uuid.stdout.split()[-1]
        self.assertEqual(uuid, m.Handle_toString(handle))
        self.assertEqual(arguments, ['"$uuid"'])
        done = self.run_example(code, [uuid])
        self.assertIn("%d Test2" % case_id, done.stdout)
        m.delete_Handle(handle)


    def test_the_quiet_call_quiets_a_plant(self):
        """The verbosity doc/python.md gives quiets a plant's creation and recalculations but
        for the lines it names as outside the verbosity's reach."""
        level = re.search(r"`m\.setVerbosityGlobal\((-?\d+)\)` after",
                          read(os.path.join(SOURCE, "doc", "python.md")))
        self.assertIsNotNone(level)
        code = ("import _orvan_tolvek as m\n"
                "m.initializeKernel(); m.setVerbosityGlobal(%s); p = m.new_intPointer()\n"
                "print('quiet from here', flush=True)\n"
                "h = m.createCase('Pelgo2010Fig6b', 'quiet', '', {}, {}, p); c = m.new_Case(h)\n"
                "print('calculated', m.Case_calculateSync(c), m.Case_calculateSync(c), flush=True)\n"
                "m.delete_Case(c); m.delete_Handle(h); m.delete_intPointer(p)\n"
                "m.uninitializeKernel()\n" % level.group(1))
        done = self.run_example(code)
        after = done.stdout.split("quiet from here\n", 1)[1].splitlines()
        self.assertEqual(after[-1], "calculated 0 0")
        others = [line for line in after[:-1] if line != "MultiStageOneTwo::sequential = 3"]
        self.assertEqual(others, [])
        self.assertGreater(len(after) - 1, 0)  # the trains' line, which no verbosity governs


class ExampleStudies(Folder):
    def copy_examples(self):
        for name in ("SensitivityInput.xml", "Homotopy.xml"):
            shutil.copy(os.path.join(EXAMPLES, name), self.folder)

    def test_from_the_command_line(self):
        handle = self.new_case("examples")
        case_id = m.Handle_id(handle)
        self.assertEqual(self.kernel("calculate", str(case_id))[1], "%d\n" % case_id)
        # Without its file: -92, and the file named.
        done, code = self.kernel("sensitivity", str(case_id))
        self.assertEqual(code, "-92\n")
        self.assertIn("error opening file SensitivityInput.xml", done.stderr)
        self.assertIn("kernel: error -92: supplied argument is not valid", done.stderr)

        self.copy_examples()
        done, code = self.kernel("sensitivity", str(case_id))
        self.assertEqual(code, "%d\n" % case_id, done.stderr)
        rows = ElementTree.parse(os.path.join(self.folder, "SensitivityResults.xml")).getroot()
        self.assertEqual(len(rows.findall(".//result")), 3)
        # The numbers read back to the doubles the case holds, not to six digits.
        with captured_stdout([]):
            case = m.new_Case(handle)
        error = cell(7)
        self.addCleanup(m.delete_intPointer, error)
        recovery = m.Case_get(case, "recovery[0]", error)
        permeate = m.Case_get(case, "PERMEATE:Tphase.ndot", "kmol/s", error)
        m.delete_Case(case)
        middle = rows.findall(".//result")[1].findall("./monitored/variable")
        self.assertEqual([float(v.text) for v in middle], [permeate, recovery])
        done, code = self.kernel("homotopy", str(case_id))
        self.assertEqual(code, "%d\n" % case_id, done.stderr)
        with captured_stdout([]):
            case = m.new_Case(handle)
        self.assertAlmostEqual(m.Case_get(case, "GM.A", "m2", error), 30.0, delta=1e-12)
        m.delete_Case(case)
        m.delete_Handle(handle)

    def test_from_python(self):
        code = cell(7)
        self.addCleanup(m.delete_intPointer, code)
        handle = self.new_case("docs")
        with captured_stdout([]):
            case = m.new_Case(handle)
            self.assertEqual(m.Case_calculateSync(case), 0)
        # The case at its own 20 m2: the CO2 recovery is the retentate's share of both feeds.
        own = m.Case_get(case, "recovery[0]", code)
        fed = sum(m.Case_get(case, tag + ":Tphase.ndotcomps[0]", "kmol/s", code)
                  for tag in ("FEED", "PERMEATESWEEP"))
        kept = m.Case_get(case, "RETENTATE:Tphase.ndotcomps[0]", "kmol/s", code)
        self.assertEqual(m.intPointer_value(code), 0)
        self.assertAlmostEqual(own, kept / fed, delta=1e-12 * own)
        # The calculation's graphs, in the working directory as the kernel writes them.
        for name in ("cpMisf.dot", "start4.dot", "tasks4.svg"):
            self.assertTrue(os.path.exists(name), name)
        previous = os.getcwd()
        os.chdir(self.folder)  # the study writes its results file here
        try:
            with captured_stdout([]):
                text = m.Case_sensitivitySync(
                    case, read(os.path.join(EXAMPLES, "sensitivity.json")), code)
                self.assertEqual(m.intPointer_value(code), 0)
                rows = json.loads(text)["results"]["result"]
                self.assertEqual(len(rows), 3)
                recoveries = [row["monitored"]["variable"][1] for row in rows]
                self.assertEqual(m.Case_homotopySync(
                    case, read(os.path.join(EXAMPLES, "homotopy.json"))), 0)
        finally:
            os.chdir(previous)
        # The recovery moves with the area: more area, more CO2 through the membrane.
        self.assertEqual(len(set(recoveries)), 3)
        self.assertEqual(recoveries, sorted(recoveries, reverse=True))
        # Every digit the case holds: the middle row is the case at its own 20 m2.
        self.assertEqual(recoveries[1], own)
        self.assertEqual(m.Case_get(case, "GM.A", "m2", code), 30.0)
        m.delete_Case(case)
        m.delete_Handle(handle)


class MatrixElements(Folder):
    """A stoichiometric coefficient of the two-feed module, read and written by its path."""

    def test_read_and_written_by_path(self):
        code = cell(7)
        self.addCleanup(m.delete_intPointer, code)
        handle = self.new_case("coefficients")
        with captured_stdout([]):
            case = m.new_Case(handle)
        # The test bed's module keeps its coefficients at 0: the path reads 0 with code 0.
        value = m.Case_get(case, COEFFICIENT, code)
        self.assertEqual((value, m.intPointer_value(code)), (0.0, 0))
        self.assertEqual(m.Case_get(case, "GM:multiReactions[0].coeffv[0,0]", code), value)
        # Written through the homotopy's end values, read back the same way.
        for written in (-1.5, value):
            moved = json.dumps({"controlled": [{"variable": COEFFICIENT, "end": written}]})
            self.assertEqual(m.Case_set(case, moved), 0)
            self.assertEqual(m.Case_get(case, COEFFICIENT, code), written)
            self.assertEqual(m.intPointer_value(code), 0)
        # An element past the matrix is refused with the case's code.
        m.Case_get(case, "GM:multiReactions[0].coeffv[99][0]", code)
        self.assertEqual(m.intPointer_value(code), -84)
        m.delete_Case(case)

        # From the command line: a homotopy writes it, its value stored with the case.
        case_id = m.Handle_id(handle)
        with open(os.path.join(self.folder, "Homotopy.xml"), "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8"?>\n<homotopy><type>Homotopy</type>'
                    '<id>1</id><points>1</points><controlled>'
                    '<variable start="%r" end="%r">%s</variable></controlled></homotopy>\n'
                    % (value, value, COEFFICIENT))
        done, result = self.kernel("homotopy", str(case_id))
        self.assertEqual(result, "%d\n" % case_id, done.stderr)
        m.delete_Handle(handle)


class PathSweep(Folder):
    """Every variable of the default test bed read by its path, as a user copies it from the
    text or JSON export."""

    def test_every_variable_of_the_test_bed(self):
        handle = self.new_case("sweep")
        with captured_stdout([]):
            case = m.new_Case(handle)
            self.assertEqual(m.Case_calculateSync(case), 0)
            self.assertEqual(m.Case_exportJson(case, os.path.join(self.folder, "case.json")), 0)
        dump = json.loads(read(os.path.join(self.folder, "case.json")))
        with captured_stdout([]):
            wrong, count = sweep_paths(case, dump)
        self.assertGreater(count, 300)
        self.assertEqual(wrong, [])
        m.delete_Case(case)
        m.delete_Handle(handle)


class WaitingCall(unittest.TestCase):
    """A Python write-back that finds its case's row held by another writer says so once,
    then waits and writes."""

    def test_the_wait_is_logged(self):
        handle = Folder.new_case("held")
        uuid = m.Handle_toString(handle)
        case_id = m.Handle_id(handle)
        DATABASE.lock_row(case_id)
        script = ("import _orvan_tolvek as m\n"
                  "m.initializeKernel()\n"
                  "c = m.new_Case(m.new_Handle(%r))\n"
                  "print('result', m.Case_setTag(c, 'renamed'), flush=True)\n"
                  "m.uninitializeKernel()\n" % uuid)
        with tempfile.TemporaryFile(mode="w+") as out:
            child = subprocess.Popen([sys.executable, "-c", script], stdout=out,
                                     stderr=subprocess.STDOUT, text=True)
            waiting = "Waiting for case %d: another program writing it back holds it" % case_id
            deadline = time.time() + 60
            text = ""
            while waiting not in text and time.time() < deadline and child.poll() is None:
                time.sleep(0.1)
                out.seek(0)
                text = out.read()
            self.assertIn(waiting, text)
            self.assertIsNone(child.poll())  # still waiting
            DATABASE.release_row()
            self.assertEqual(child.wait(timeout=60), 0)
            out.seek(0)
            text = out.read()
        self.assertEqual(text.count(waiting), 1)
        self.assertIn("result 0", text)
        stored = m.new_Handle(uuid)
        self.assertEqual(m.Handle_tag(stored), "renamed")
        m.delete_Handle(stored)
        m.delete_Handle(handle)


if __name__ == "__main__":
    unittest.main()
