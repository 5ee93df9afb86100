"""Reads every variable of every creatable kernel type by its path, as the default test
bed's test does for one type; prints per type how many paths were read and which failed.
Run by hand against the case database (it creates and removes one case per type):

    PYTHONPATH=build/python python3 python/test/path_sweep.py [type ...]
"""
import json
import os
import sys
import tempfile

import _orvan_tolvek as m
from support import captured_stdout, cell, sweep_paths


def main(types):
    folder = tempfile.TemporaryDirectory()
    os.chdir(folder.name)
    with captured_stdout([]):
        m.initializeKernel()
    code = cell(7)
    if not types:
        listing = json.loads(m.jsonListTypes(code))["types"]
        types = [t["name"] for t in listing if t["instantiable"]]
    total_read, total_wrong = 0, 0
    for name in types:
        with captured_stdout([]):
            handle = m.createCase(name, "sweep", "", {}, {}, code)
        if m.intPointer_value(code) != 0:
            print("%-45s not created (%d)" % (name, m.intPointer_value(code)))
            continue
        with captured_stdout([]):
            case = m.new_Case(handle)
            m.Case_exportJson(case, "case.json")
            with open("case.json", encoding="utf-8") as f:
                wrong, count = sweep_paths(case, json.load(f))
            m.delete_Case(case)
            m.remove(handle)
        m.delete_Handle(handle)
        total_read += count
        total_wrong += len(wrong)
        print("%-45s %6d paths read, %d wrong %s" % (name, count, len(wrong), wrong[:3]))
    print("all: %d paths read, %d wrong" % (total_read, total_wrong))
    m.delete_intPointer(code)
    with captured_stdout([]):
        m.uninitializeKernel()
    return 1 if total_wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
