"""Helpers the binding's test scripts share."""
import contextlib
import os
import subprocess
import sys
import tempfile

import _orvan_tolvek as m


@contextlib.contextmanager
def captured_stdout(into):
    """Collects what the library writes to file descriptor 1 (C++ std::cout as well as
    Python's print) into the list `into`, as one text."""
    sys.stdout.flush()
    saved = os.dup(1)
    with tempfile.TemporaryFile() as sink:
        os.dup2(sink.fileno(), 1)
        try:
            yield
        finally:
            sys.stdout.flush()
            os.dup2(saved, 1)
            os.close(saved)
            sink.seek(0)
            into.append(sink.read().decode("utf-8", "surrogateescape"))


def run_python(code, **env):
    """Runs `code` in a fresh interpreter that imports the module, with the variables of
    env added to the environment; returns (rc, out, err)."""
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=dict(os.environ, **env), timeout=120)
    return done.returncode, done.stdout, done.stderr


def cell(value=0):
    """A fresh error-code cell holding `value`."""
    p = m.new_intPointer()
    m.intPointer_assign(p, value)
    return p


class PrivateCaseDatabase:
    """A private copy of the case database's tables and a scratch working directory (cases
    and studies write files there) around an initialized kernel: open() in setUpModule,
    close() in tearDownModule."""

    def open(self):
        # The helper keeps the private tables while its input stays open.
        self.schema = subprocess.Popen([os.environ["ORVAN_DB_SCHEMA_PROGRAM"]],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        name = self.schema.stdout.readline().strip()
        if not name:
            self.schema.wait()
            raise RuntimeError("no private schema for the test")
        os.environ["PGOPTIONS"] = "-c search_path=" + name
        self.previous_dir = os.getcwd()
        self.workdir = tempfile.TemporaryDirectory()
        os.chdir(self.workdir.name)
        with captured_stdout([]):
            m.initializeKernel()

    def lock_row(self, case_id):
        """Locks the root row of case_id, as another writer's open write-back does."""
        self._say("lock %d" % case_id, "locked")

    def release_row(self):
        self._say("release", "released")

    def _say(self, line, answer):
        self.schema.stdin.write(line + "\n")
        self.schema.stdin.flush()
        got = self.schema.stdout.readline().strip()
        if got != answer:
            raise RuntimeError("the schema helper answered %r to %r" % (got, line))

    def close(self):
        m.uninitializeKernel()
        os.chdir(self.previous_dir)
        self.workdir.cleanup()
        self.schema.stdin.close()
        self.schema.wait(timeout=60)


def variable_paths(node, root_tag):
    """(kind, path, stored text) of every quantity, integer and text of a JSON dump's tree,
    by the paths Case_get reads: a child's full tag without the case's own, then the name."""
    prefix = node["fullTag"][len(root_tag) + 1:]
    for kind in ("Q", "I", "S"):
        for name, text in node.get(kind, {}).items():
            yield kind, prefix + "." + name if prefix else name, text
    for child in node.get("children", {}).values():
        yield from variable_paths(child, root_tag)


def sweep_paths(case, dump):
    """Reads every variable of the dump by its path (matrix elements in both bracket forms);
    the paths that fail or read otherwise than the dump, and how many were read."""
    code = cell(7)
    wrong, count = [], 0
    for kind, path, text in variable_paths(dump, dump["fullTag"]):
        forms = [path]
        if kind == "Q" and "][" in path.rsplit(".", 1)[-1]:
            forms.append(path[::-1].replace("][", ",", 1)[::-1])
        for form in forms:
            count += 1
            if kind == "Q":
                got = m.Case_get(case, form, code)
                stored = float(text.split()[0]) if text.split() else 0.0
                same = got == stored or (got != got and stored != stored) or \
                    abs(got - stored) <= 1e-9 * abs(stored)
            elif kind == "I":
                got = m.Case_getInteger(case, form, code)
                same = got == int(text)
            else:
                got = m.Case_getString(case, form, code)
                same = got == text
            if m.intPointer_value(code) != 0 or not same:
                wrong.append((form, got, text, m.intPointer_value(code)))
    m.delete_intPointer(code)
    return wrong, count
