#!/usr/bin/env python3
"""Fails when a file includes a header of a library that its own target does not link.

Reads the CMake files from the top CMakeLists.txt down (add_subdirectory, nevari_tests,
nevari_library, nevari_test, nevari_bench, nevari_fuzz, add_library, add_executable,
target_link_libraries, target_sources), then every quoted #include of the tree:
- a source file is checked against each target that compiles it: it may include headers of that
  target, of the targets it links, and of what those link PUBLIC, on and on;
- a header of a library is checked against that library as seen from outside: its own headers
  and those of what it links PUBLIC, on and on (a header that needs another library makes that
  link PUBLIC);
- a header of no library (the helpers beside a test) counts as part of each file that includes it.
A header belongs to the library that compiles it or its .cpp, else to the library of its folder
(the nearest above it); in a tests folder only the first rule holds.
Needs no build folder. Exit status 1 and one line a fault when something is wrong.
"""

import os
import re
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
TOP = os.path.realpath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
# --needs: for each target, the libraries that its headers and its sources include.
NEEDS = "--needs" in sys.argv
SOURCE_ENDINGS = (".cpp", ".h", ".hpp", ".cc")


def commands(text):
    """The commands of a CMake file as (name, [arguments]) with quotes taken off."""
    out = []
    i, n = 0, len(text)
    name_re = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
    while i < n:
        c = text[i]
        if c == "#":
            j = text.find("\n", i)
            i = n if j < 0 else j + 1
            continue
        m = name_re.match(text, i)
        if not m or (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_")):
            i += 1
            continue
        i = m.end()
        depth, args, word, quoted = 1, [], "", False
        while i < n and depth:
            c = text[i]
            if quoted:
                if c == "\\" and i + 1 < n:
                    word += text[i:i + 2]
                    i += 2
                    continue
                if c == '"':
                    quoted = False
                else:
                    word += c
            elif c == '"':
                quoted = True
            elif c == "#":
                j = text.find("\n", i)
                i = n if j < 0 else j
                continue
            elif c == "(":
                depth += 1
                word += c
            elif c == ")":
                depth -= 1
                if depth:
                    word += c
            elif c.isspace():
                if word:
                    args.append(word)
                word = ""
            else:
                word += c
            i += 1
        if word:
            args.append(word)
        out.append((m.group(1).lower(), args))
    return out


def split_keywords(args, keywords):
    """cmake_parse_arguments: the values after each keyword (the first value is the name)."""
    parts = {k: [] for k in keywords}
    key = None
    for a in args[1:]:
        if a in keywords:
            key = a
        elif key:
            parts[key].append(a)
    return parts


class Target:
    def __init__(self, name, folder, library):
        self.name = name
        self.folder = folder
        self.library = library
        self.sources = set()
        self.public = []   # links seen by who links this target
        self.private = []  # links of its own sources only


targets = {}
include_dirs = set()


def add_links(target, items, default="PUBLIC"):
    scope = default
    for item in items:
        if item in ("PUBLIC", "PRIVATE", "INTERFACE"):
            scope = item
        elif not item.startswith("$<"):
            (target.private if scope == "PRIVATE" else target.public).append(item)


def read_cmake(path, variables):
    folder = os.path.dirname(path)
    variables = dict(variables, CMAKE_CURRENT_SOURCE_DIR=folder)

    def expand(words):
        out = []
        for w in words:
            w = re.sub(r"\$\{(\w+)\}", lambda m: variables.get(m.group(1), ""), w)
            out.extend(x for x in w.split(";") if x)
        return out

    def source_paths(words):
        paths = set()
        for w in words:
            if w.startswith("$<"):
                continue
            p = os.path.normpath(w if os.path.isabs(w) else os.path.join(folder, w))
            if p.endswith(SOURCE_ENDINGS):
                paths.add(p)
        return paths

    def new_target(name, library):
        t = targets.setdefault(name, Target(name, folder, library))
        return t

    with open(path, encoding="utf-8") as f:
        text = f.read()
    for name, raw in commands(text):
        args = expand(raw)
        if name == "set" and args:
            values = args[1:]
            if "CACHE" in values:
                values = values[:values.index("CACHE")]
            if "PARENT_SCOPE" in values:
                values.remove("PARENT_SCOPE")
            variables[args[0]] = ";".join(values)
        elif name in ("add_subdirectory", "nevari_tests"):
            sub = os.path.normpath(os.path.join(folder, args[0] if args else "tests"))
            if os.path.isfile(os.path.join(sub, "CMakeLists.txt")):
                read_cmake(os.path.join(sub, "CMakeLists.txt"), variables)
        elif name == "nevari_library":
            p = split_keywords(args, ("SOURCES", "LINKS"))
            t = new_target(args[0], True)
            t.sources |= source_paths(p["SOURCES"])
            add_links(t, p["LINKS"], default="PRIVATE")
        elif name in ("nevari_test", "nevari_bench", "nevari_fuzz"):
            p = split_keywords(args, ("SOURCES", "LINKS", "SEEDS", "SECONDS", "DATABASE"))
            t = new_target(args[0], False)
            t.sources |= source_paths(p["SOURCES"])
            add_links(t, p["LINKS"], default="PRIVATE")
            if name == "nevari_test":
                t.private += ["nevari_testmain", "nevari_testsupport"]
            if name == "nevari_fuzz":
                t.sources.add(os.path.join(TOP, "tests", "support", "FuzzMain.cpp"))
        elif name in ("add_library", "add_executable") and args:
            if "IMPORTED" in args or "ALIAS" in args:
                continue
            t = new_target(args[0], name == "add_library")
            t.sources |= source_paths(args[1:])
        elif name == "target_sources" and args and args[0] in targets:
            targets[args[0]].sources |= source_paths(args[1:])
        elif name == "target_link_libraries" and args and args[0] in targets:
            add_links(targets[args[0]], args[1:])
        elif name == "target_include_directories" and args:
            for w in args[1:]:
                if os.path.isabs(w) and os.path.normpath(w) != TOP:
                    include_dirs.add(os.path.normpath(w))


read_cmake(os.path.join(TOP, "CMakeLists.txt"), {"CMAKE_SOURCE_DIR": TOP, "PROJECT_SOURCE_DIR": TOP})


def closure(names, seen=None):
    """The targets named and all they link PUBLIC, on and on."""
    seen = set() if seen is None else seen
    for name in names:
        if name in targets and name not in seen:
            seen.add(name)
            closure(targets[name].public, seen)
    return seen


def rel(path):
    return os.path.relpath(path, TOP)


# Who compiles each file, and who owns each header.
compiled_by = {}
for t in targets.values():
    for s in t.sources:
        compiled_by.setdefault(s, set()).add(t.name)
library_folders = {}
for t in targets.values():
    if t.library:
        library_folders.setdefault(t.folder, []).append(t.name)


def owner(header):
    """The library a header belongs to, or None."""
    twin = os.path.splitext(header)[0] + ".cpp"
    for candidate in (header, twin):
        libs = sorted(n for n in compiled_by.get(candidate, ()) if targets[n].library)
        if libs:
            return libs[0]
    if "tests" in rel(header).split(os.sep):
        return None
    folder = os.path.dirname(header)
    while len(folder) > len(TOP):
        if folder in library_folders:
            return library_folders[folder][0]
        folder = os.path.dirname(folder)
    return None


include_re = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
includes_cache = {}


def includes(path):
    """The project files a file includes, resolved as the compiler does."""
    if path not in includes_cache:
        found = []
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        for m in include_re.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            for base in [os.path.dirname(path), TOP, *sorted(include_dirs)]:
                p = os.path.normpath(os.path.join(base, m.group(1)))
                if os.path.isfile(p):
                    found.append((line, m.group(1), p))
                    break
        includes_cache[path] = found
    return includes_cache[path]


faults = set()


def check(path, who, visible, trail, seen):
    """Every header that path includes belongs to a target in visible; headers of no library
    are followed."""
    for line, written, header in includes(path):
        lib = owner(header)
        if lib is None:
            if header not in seen:
                seen.add(header)
                check(header, who, visible, trail + [rel(header)], seen)
        elif lib not in visible:
            where = " (through " + " -> ".join(trail) + ")" if trail else ""
            faults.add(f"{rel(path)}:{line}: includes \"{written}\" of {lib}, which {who}{where}")


# Sources, in each target that compiles them.
for path, names in sorted(compiled_by.items()):
    for name in sorted(names):
        t = targets[name]
        own = {owner(s) for s in t.sources} - {None}
        visible = {name} | own | closure(t.public + t.private)
        check(path, name + " does not link", visible, [], {path})

# Headers of libraries, as what includes them sees them.
for folder, dirs, files in os.walk(TOP):
    dirs[:] = [d for d in dirs if not d.startswith(".") and not os.path.isfile(os.path.join(folder, d, "CMakeCache.txt"))]
    for f in files:
        path = os.path.join(folder, f)
        if f.endswith((".h", ".hpp")):
            lib = owner(path)
            if lib:
                check(path, lib + " does not link PUBLIC", closure([lib]), [], {path})

if NEEDS:
    def needed(path, seen):
        out = set()
        for _, _, header in includes(path):
            lib = owner(header)
            if lib is None and header not in seen:
                seen.add(header)
                out |= needed(header, seen)
            elif lib:
                out.add(lib)
        return out
    for name, t in sorted(targets.items()):
        by_headers, by_sources = set(), set()
        for folder, _, files in os.walk(t.folder):
            for f in files:
                path = os.path.join(folder, f)
                if f.endswith((".h", ".hpp")) and owner(path) == name:
                    by_headers |= needed(path, {path})
        for s in t.sources:
            by_sources |= needed(s, {s})
        by_headers.discard(name)
        by_sources = by_sources - by_headers - {name}
        print(f"{name}: public {' '.join(sorted(t.public))} | private {' '.join(sorted(t.private))}")
        print(f"    headers need: {' '.join(sorted(by_headers))}")
        print(f"    sources need: {' '.join(sorted(by_sources))}")
    sys.exit(0)

for fault in sorted(faults):
    print(fault)
if faults:
    print(f"{len(faults)} include(s) of libraries not linked: link the library (PUBLIC when a header "
          "needs it) or include something else.", file=sys.stderr)
    sys.exit(1)
