"""Calls that would crash or hang the interpreter if the module did not guard them: each runs
in an interpreter of its own (a crash or a hang fails it), with Python's own allocator and
with its debug allocator, which turns a release of freed memory into a crash."""
import unittest

from support import run_python

PRELUDE = "import _orvan_tolvek as m\n"
ALLOCATORS = ({}, {"PYTHONMALLOC": "debug"})

# Each script prints "end" after its last check; an unexpected exception or answer ends it
# before that.
SCRIPTS = {
    # A chain of references that leads back to its head would be walked for ever.
    "appending a reference to itself": """
h = m.new_Handle()
try:
    h.append(h)
except ValueError as e:
    assert str(e) == "Attempt to append a SwigPyObject to itself or a second time", e
else:
    raise AssertionError("appended to itself")
assert repr(h).count("Swig Object") == 1, repr(h)
m.delete_Handle(h)
""",
    "appending a reference twice": """
a, b = m.new_Handle(), m.new_Handle()
a.append(b)
try:
    a.append(b)
except ValueError:
    pass
else:
    raise AssertionError("appended twice")
b.append(a)  # b's own chain is let go: no ring
assert repr(a).count("Swig Object") == 1 and repr(b).count("Swig Object") == 2
assert m.Handle_toString(a) == "invalid"
m.delete_Handle(a)
m.delete_Handle(b)
""",
    "binding a reference to itself": """
h = m.new_Handle()
try:
    m.Handle_swiginit(h, h)
except ValueError:
    pass
else:
    raise AssertionError("bound to itself")
assert m.Handle_id(h) == 0
m.delete_Handle(h)
""",
    # A long chain is let go and printed without one level of the stack per reference.
    "a long chain": """
def unowned():
    p = m.new_intPointer()
    p.disown()
    return p
h = unowned()
for _ in range(200000):
    h.append(unowned())
assert repr(h).count("Swig Object") == 200001
del h
""",
    # Taking an object the reference was never given would free what its owner holds.
    "acquiring through a view": """
k = m.new_KernelImplementation(*"abcdef")
for take in (lambda r: r.acquire(), lambda r: r.own(True)):
    for _ in range(3):
        view = m.KernelImplementation_supportedLocales__get(k)
        try:
            take(view)
        except ValueError as e:
            assert str(e) == "acquire: this reference was never given its object to own", e
        else:
            raise AssertionError("a view took its object")
        assert view.own() is False
        del view
# The vector the views stood for is still the kernel descriptor's own.
m.KernelImplementation_supportedLocales__set(k, m.KernelImplementation_supportedLocales__get(k))
m.delete_KernelImplementation(k)
p = m.new_intPointer()
cell = m.intPointer_frompointer(m.intPointer_cast(p))
for _ in range(3):
    try:
        cell.acquire()
    except ValueError:
        pass
m.intPointer_assign(p, 5)
assert m.intPointer_value(cell) == 5
m.delete_intPointer(p)
""",
    "acquiring after a delete": """
h = m.new_Handle()
m.delete_Handle(h)
try:
    h.acquire()
except ValueError as e:
    assert str(e) == "acquire: the object of this reference was deleted", e
else:
    raise AssertionError("a deleted object was taken back")
""",
    # What a reference made owning gives away, it can take back; each release is once.
    "disowning and acquiring back": """
for _ in range(3):
    p = m.new_intPointer()
    assert p.own(False) is True and p.own() is False
    p.disown()
    p.acquire()
    assert p.own(True) is True
    m.delete_intPointer(p)
    p = m.new_intPointer()
    p.disown()
    del p
""",
    # A "this" that leads back to its object would be followed for ever.
    "an object that is its own this": """
class Carrier:
    pass
c = Carrier()
c.this = c
for call in (lambda: m.Handle_id(c), lambda: m.delete_Handle(c), lambda: m.new_Handle(c),
             lambda: m.remove(c), lambda: m.KernelImplementation_supportedLocales__set(c, ())):
    try:
        call()
    except TypeError:
        pass
    else:
        raise AssertionError("a ring of this was taken")
a, b = Carrier(), Carrier()
a.this, b.this = b, a
try:
    m.Handle_isValid(a)
except TypeError:
    pass
else:
    raise AssertionError("a ring of two was taken")
""",
    "a this made afresh at each look-up": """
class Fresh:
    @property
    def this(self):
        h = m.new_Handle()
        h.disown()
        return h
try:
    m.Handle_id(Fresh())
except TypeError:
    pass
else:
    raise AssertionError("a vanishing this was taken")
""",
    # The overload dispatcher answered a refused argument tuple with NotImplemented.
    "an iterator operator with too many arguments": """
for count in (3, 8):
    try:
        m.SwigPyIterator___sub__(*range(count))
    except TypeError:
        pass
    else:
        raise AssertionError(count)
h = m.new_Handle()
assert m.SwigPyIterator___sub__(h, 1) is NotImplemented
m.delete_Handle(h)
""",
    # The runtime read any other object as a reference: a float whose bits are the address
    # of the handle compared equal to it.
    "comparing a reference with another object": """
import struct
h = m.new_Handle()
alias = struct.unpack("d", struct.pack("Q", int(h)))[0]
assert (h == alias) is False and (h != object()) is True and h == h
m.delete_Handle(h)
""",
}


class HostileCalls(unittest.TestCase):
    def test_each_in_its_own_interpreter(self):
        for name, script in SCRIPTS.items():
            for env in ALLOCATORS:
                with self.subTest(name, **env):
                    rc, out, err = run_python(PRELUDE + script + "print('end')\n", **env)
                    self.assertEqual((rc, out), (0, "end\n"), err)


if __name__ == "__main__":
    unittest.main()
