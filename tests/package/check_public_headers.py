#!/usr/bin/env python3
"""The installed headers are closed: each one's <vorsk/...> includes are installed too.

    check_public_headers.py SOURCE_DIR
"""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
listed = [line.strip() for line in (root / "cmake" / "public_headers.txt").read_text().splitlines()
          if line.strip() and not line.startswith("#")]
installed = set(listed)
faults = []
for header in listed:
    path = root / "vorsk" / header
    if not path.is_file():
        faults.append(f"{header}: listed but not in vorsk/")
        continue
    for included in re.findall(r"#include <vorsk/([^>]+)>", path.read_text()):
        if included not in installed:
            faults.append(f"{header}: includes {included}, which is not installed")
print("\n".join(faults) if faults else f"{len(listed)} installed headers, closed")
sys.exit(1 if faults else 0)
