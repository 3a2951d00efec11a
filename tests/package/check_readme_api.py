"""Holds README's "Writing your own coach" to the library as it is.

    python3 check_readme_api.py SOURCE_DIR

Every header it names exists; every function or method it names (a name followed by "(")
and every class it names is declared in the library's headers; and every C++ block in it
is a verbatim part of one of the example coach's files (the coach, its program, its test),
which the test command compiles and runs. A renamed or removed interface thus breaks this
check instead of the readers' builds.
"""
import re
import sys
from pathlib import Path

SECTION = "## Writing your own coach"
EXAMPLE = "examples/minimal_coach"
EXAMPLE_FILES = ("minimal_coach.h", "minimal_coach.cpp", "minimal_coach_test.cpp")


def section(readme):
    start = readme.index(SECTION)
    end = readme.find("\n## ", start + len(SECTION))
    return readme[start:] if end < 0 else readme[start:end]


def problems(source):
    text = section((source / "README.md").read_text())
    headers = "\n".join(p.read_text() for p in sorted((source / "vorsk").rglob("*.h")))
    examples = [(source / EXAMPLE / name).read_text() for name in EXAMPLE_FILES]
    found = []

    blocks = re.findall(r"```cpp\n(.*?)```", text, re.S)
    for block in blocks:
        if not any(block in example for example in examples):
            found.append("a C++ block is not part of a file of %s:\n%s" % (EXAMPLE, block))
    # The blocks are checked by compiling the example; the rest names things in passing.
    prose = re.sub(r"```.*?```", "", text, flags=re.S)
    spans = re.findall(r"`([^`\n]+)`", prose)
    if not blocks or not spans:
        found.append("the section has no C++ block or no names: has it moved?")

    for span in spans:
        for header in re.findall(r"<(vorsk/[\w/]+\.h)>", span):
            if not (source / header).is_file():
                found.append("no header %s" % header)
        # Wire texts such as (say (freeform "text")) put a blank before "(", names do not.
        for name in re.findall(r"\b([A-Za-z_]\w*)\(", span):
            if not re.search(r"\b%s\s*\(" % name, headers):
                found.append("no function %s() (in `%s`)" % (name, span))
        for name in re.findall(r"\b([A-Z][a-z0-9]+(?:[A-Z][a-z0-9]*)+)\b", span):
            # My... names are the reader's own.
            if not name.startswith("My") and not re.search(
                    r"\b(?:class|struct|using)\s+%s\b" % name, headers):
                found.append("no class %s (in `%s`)" % (name, span))
    return found


def main():
    found = problems(Path(sys.argv[1]))
    for p in found:
        print("README: " + p, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
