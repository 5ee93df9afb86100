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


def run_python(code):
    """Runs `code` in a fresh interpreter that imports the module; returns (rc, out, err)."""
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          env=dict(os.environ), timeout=120)
    return done.returncode, done.stdout, done.stderr


def cell(value=0):
    """A fresh error-code cell holding `value`."""
    p = m.new_intPointer()
    m.intPointer_assign(p, value)
    return p
