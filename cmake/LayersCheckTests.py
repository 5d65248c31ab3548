#!/usr/bin/env python3
# Run as a test: python3 LayersCheckTests.py <scripts/layers>. Builds a small tree of three libraries and holds
# the layers check to it: a clean tree passes; an include of a library the includer does not depend on fails,
# naming the file (but not from Tests/ or a program source the library leaves out); an edited list of layers
# fails, naming README.md; the writer puts back the list the check wants.
import os, subprocess, sys, tempfile

layers = sys.argv[1]
failures = []


def write(root, path, text):
    os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
    with open(os.path.join(root, path), "w") as f:
        f.write(text)


def check(root):
    result = subprocess.run([sys.executable, layers, "--check", os.path.join(root, "graph.txt"),
                             os.path.join(root, "README.md")], capture_output=True, text=True)
    return result.returncode, result.stdout


def expect(condition, what, output=""):
    if not condition:
        failures.append(f"{what}\n{output}")


LIST = ["1. `Lib/A` (A), `Lib/C` (C)", "2. `Lib/A/B` (B)"]
BEGIN = "<!-- The layers below are written by scripts/layers from the library graph; the layering test checks them. -->"
END = "<!-- End of the written layers. -->"

with tempfile.TemporaryDirectory() as root:
    # B is nested in A's folder and depends on A; C depends on nothing.
    write(root, "graph.txt", "A Lib/A -B\nC Lib/C\nB Lib/A/B -Program A\n")
    write(root, "README.md", "# Tree\n\n" + "\n".join([BEGIN] + LIST + [END]) + "\n\nMore text.\n")
    write(root, "Lib/A/a.h", "#pragma once\n")
    write(root, "Lib/A/B/b.h", '#pragma once\n#include "Lib/A/a.h"\n')
    write(root, "Lib/C/c.h", "#pragma once\n")
    # Allowed: tests and the program sources a library leaves out reach anywhere.
    write(root, "Lib/A/Tests/t.cpp", '#include "Lib/A/B/b.h"\n')
    write(root, "Lib/A/B/Program/main.cpp", '#include "Lib/C/c.h"\n')
    status, output = check(root)
    expect(status == 0, "a tree that keeps to its graph passes", output)

    # A includes B (a library above it) and C includes A (one it does not depend on, though listed lower).
    write(root, "Lib/A/a.cpp", '#include "Lib/A/B/b.h"\n')
    write(root, "Lib/C/c.cpp", '#include "Lib/A/a.h"\n')
    status, output = check(root)
    expect(status == 1, "includes outside the graph fail", output)
    expect("Lib/A/a.cpp includes Lib/A/B/b.h (A does not depend on B)" in output, "the upward include is named",
           output)
    expect("Lib/C/c.cpp includes Lib/A/a.h (C does not depend on A)" in output, "the unrelated include is named",
           output)
    expect("README.md" not in output, "the list is not blamed for an include", output)
    os.remove(os.path.join(root, "Lib/A/a.cpp"))
    os.remove(os.path.join(root, "Lib/C/c.cpp"))

    # The README's list edited by hand: C moved up a layer.
    write(root, "README.md", "\n".join([BEGIN, "1. `Lib/A` (A)", "2. `Lib/A/B` (B), `Lib/C` (C)", END]) + "\n")
    status, output = check(root)
    expect(status == 1 and "README.md: the list of layers differs" in output, "an edited list fails", output)
    expect("+1. `Lib/A` (A), `Lib/C` (C)" in output, "the difference shows the graph's layer", output)

    # The writer puts the graph's list back between the markers, leaving the rest.
    subprocess.run([sys.executable, layers, "--write", os.path.join(root, "graph.txt"), os.path.join(root, "README.md")],
                   check=True)
    status, output = check(root)
    expect(status == 0, "the written list passes", output)
    expect(open(os.path.join(root, "README.md")).read() == "\n".join([BEGIN] + LIST + [END]) + "\n",
           "the writer changes only the list")

    # Without its markers the README fails, naming them.
    write(root, "README.md", "# Tree\n")
    status, output = check(root)
    expect(status == 1 and BEGIN in output, "a README without the markers fails", output)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the layers check holds the small tree to its graph")
