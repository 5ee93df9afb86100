#!/usr/bin/env python3
"""Replaces an include guard (#ifndef X / #define X ... #endif at the end) by #pragma once."""
import re, sys

GUARD = re.compile(r'\A((?:\s*//[^\n]*\n)*)\s*#ifndef (\w+)\n#define \2\n')
END = re.compile(r'\n#endif[^\n]*\n*\Z')

for path in sys.argv[1:]:
    text = open(path).read()
    if '#pragma once' in text:
        continue
    m = GUARD.match(text)
    if not m or not END.search(text):
        print('left alone:', path)
        continue
    body = text[m.end():]
    body = END.sub('\n', body)
    text = m.group(1) + '#pragma once\n' + body
    text = re.sub(r'\n{3,}\Z', '\n', text)
    open(path, 'w').write(text.rstrip('\n') + '\n')
    print('converted:', path)
