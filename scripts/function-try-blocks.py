#!/usr/bin/env python3
"""Turns functions whose whole body is `try { ... } catch (Error& e) { e.append(X); throw; }`
(after at most one `function`/`signature` declaration) into function-try-blocks that append
__PRETTY_FUNCTION__. Constructors with initialiser lists are left alone."""
import re, sys

DECL = re.compile(r'^  (?:static )?const char\*(?: const)? (\w+) = (__PRETTY_FUNCTION__|"[^"]*");\n$')
CATCH = re.compile(r'^  \} catch \(Error& e\) \{\n    e\.append\((\w+|__PRETTY_FUNCTION__|"[^"]*")\);\n    throw;\n  \}\n\}\n$')

def match_brace(lines, start):
    """Index of the line closing the block opened at the end of lines[start] (2-space try)."""
    depth = 0
    for i in range(start, len(lines)):
        code = re.sub(r'"(\\.|[^"\\])*"', '""', lines[i])
        code = re.sub(r"'(\\.|[^'\\])*'", "''", code)
        code = code.split('//')[0]
        for ch in code:
            if ch == '{':
                depth += 1
            elif ch == '}':
                depth -= 1
                if depth == 0:
                    return i
    return None

def convert(text):
    lines = text.splitlines(keepends=True)
    out_changed = 0
    i = 0
    while i < len(lines):
        if lines[i] != '  try {\n':
            i += 1
            continue
        # the line before: the signature's '{' or a declaration after it
        j = i - 1
        decl = None
        if DECL.match(lines[j]):
            decl = DECL.match(lines[j])
            j -= 1
        if not lines[j].endswith('{\n') or lines[j].startswith(' ') and not lines[j].startswith('    '):
            i += 1; continue
        # the signature starts at the last line at column 0 at or before j
        k = j
        while k > 0 and (lines[k].startswith(' ') or lines[k].startswith('\t')):
            k -= 1
        sig = ''.join(lines[k:j + 1])
        if lines[k].startswith(('namespace', 'class', 'struct', '#', '}', 'template <', 'extern')) and not re.search(r'\)\s*(const)?\s*(override)?\s*(noexcept)?\s*\{\n$', sig):
            i += 1; continue
        if not re.search(r'\)\s*(const\s*)?(override\s*)?(noexcept\s*)?\{\n$', sig):
            i += 1; continue
        if re.search(r'^\s+: ', sig, re.M) or re.search(r'\) : \w', sig) or '= [' in sig or '(' not in sig:
            i += 1; continue
        end = match_brace(lines, i)
        if end is None:
            i += 1; continue
        tail = ''.join(lines[end:end + 5])
        m = CATCH.match(tail)
        if not m or lines[end] != '  } catch (Error& e) {\n':
            i += 1; continue
        appended = m.group(1)
        if decl:
            name, value = decl.group(1), decl.group(2)
            if appended not in (name, '__PRETTY_FUNCTION__'):
                i += 1; continue
        elif appended != '__PRETTY_FUNCTION__' and not appended.startswith('"'):
            i += 1; continue
        body = lines[i + 1:end]
        new_body = [l[2:] if l.startswith('  ') else l for l in body]
        head = []
        if decl:
            name = decl.group(1)
            uses = any(re.search(r'\b%s\b' % name, l) for l in body)
            if uses:
                head = ['  const char* %s = __PRETTY_FUNCTION__;\n' % name if not decl.group(0).startswith('  static') else '  const char* const %s = __PRETTY_FUNCTION__;\n' % name]
        sigline = lines[j]
        lines[j] = sigline[:-2] + 'try {\n'
        replacement = head + new_body + ['} catch (Error& e) {\n', '  e.append(__PRETTY_FUNCTION__);\n', '  throw;\n', '}\n']
        start = i - (1 if decl else 0)
        lines[start:end + 5] = replacement
        out_changed += 1
        i = start + len(replacement)
    return ''.join(lines), out_changed

if __name__ == '__main__':
    total = 0
    for path in sys.argv[1:]:
        text = open(path).read()
        new, n = convert(text)
        if n:
            open(path, 'w').write(new)
            print(f'{path}: {n}')
            total += n
    print('total', total)
