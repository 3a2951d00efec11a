#!/usr/bin/env python3
"""The match report as a person sees it: a match recorded against the stand-in server, its
report checked against the stand-in's scorecard, and the page opened in a real headless
browser, its DOM counted and its screenshot looked at.

    VORSK_SAMPLE_COACH=build/bin/sample_coach VORSK_REPORT=build/bin/vorsk_report \\
        python3 tests/e2e/report_match_test.py

The match runs in a scratch directory, removed afterwards unless VORSK_KEEP_MATCH_FILES is
set (its path is then printed; the screenshot is screenshot.png there).
"""

import gzip
import html.parser
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[1]
RUN_MATCH = ROOT / "tools" / "standin_server" / "run_match.py"
COACH = os.environ.get("VORSK_SAMPLE_COACH", str(ROOT / "build" / "bin" / "sample_coach"))
REPORT = os.environ.get("VORSK_REPORT", str(ROOT / "build" / "bin" / "vorsk_report"))
BROWSER = "chromium-headless-shell"
# A fresh profile and nothing that reaches for the network; as root it needs --no-sandbox.
BROWSER_OPTIONS = ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--disable-extensions"]
VOID_TAGS = {"meta", "br", "hr", "img", "input", "link", "wbr"}


class Node:
    def __init__(self, tag, attrs, parent):
        self.tag = tag
        self.attrs = dict(attrs)
        self.parent = parent
        self.children = []
        self.text = ""

    def classes(self):
        return (self.attrs.get("class") or "").split()

    def all_text(self):
        return self.text + "".join(c.all_text() for c in self.children)

    def find_all(self, pred):
        found = [self] if pred(self) else []
        for c in self.children:
            found += c.find_all(pred)
        return found


class Dom(html.parser.HTMLParser):
    """The page as a tree of elements; a tag closed out of order is a fault."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.root = Node("#root", [], None)
        self.cur = self.root
        self.faults = []
        self.feed(text)
        self.close()

    def handle_starttag(self, tag, attrs):
        node = Node(tag, attrs, self.cur)
        self.cur.children.append(node)
        if tag not in VOID_TAGS:
            self.cur = node

    def handle_startendtag(self, tag, attrs):
        self.cur.children.append(Node(tag, attrs, self.cur))

    def handle_endtag(self, tag):
        if tag in VOID_TAGS:
            return
        if self.cur.tag != tag:
            self.faults.append("</%s> closes <%s>" % (tag, self.cur.tag))
            return
        self.cur = self.cur.parent

    def handle_data(self, data):
        self.cur.text += data

    def by_class(self, cls, tag=None):
        return self.root.find_all(lambda n: cls in n.classes() and (tag is None or n.tag == tag))


def png_rows(path, most_rows):
    """The first rows of an 8-bit, non-interlaced RGB or RGBA PNG, unfiltered (stdlib only)."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is not a PNG" % path)
    pos, idat, width, height, bpp = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise AssertionError("unexpected PNG format %d/%d/%d" % (depth, colour, interlace))
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompressobj().decompress(idat, (1 + width * bpp) * min(height, most_rows))
    stride = width * bpp
    prev = bytes(stride)
    rows = []
    for y in range(min(height, most_rows)):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind != 0:
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b = prev[x]
                c = prev[x - bpp] if x >= bpp else 0
                if kind == 1:
                    line[x] = (line[x] + a) & 255
                elif kind == 3:
                    line[x] = (line[x] + ((a + b) >> 1)) & 255
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, bpp, rows


class ReportOfARecordedMatch(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = Path(tempfile.mkdtemp(prefix="vorsk-report-"))
        if os.environ.get("VORSK_KEEP_MATCH_FILES"):
            print("\nmatch files in %s" % cls.dir, file=sys.stderr)
        cmd = [sys.executable, str(RUN_MATCH), "--scenario", "match_sync", "--coach", COACH,
               "--out", str(cls.dir), "--timeout", "120", "--", "--offline_logging", "on",
               "--log_dir", str(cls.dir)]
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180,
                             check=False)
        if run.returncode != 0:
            raise AssertionError("the match failed: %s" % run.stdout.decode(errors="replace"))
        cls.card = json.loads((cls.dir / "scorecard.json").read_text())
        cls.truth = json.loads((cls.dir / "truth.json").read_text())
        logs = sorted(cls.dir.glob("*-coach.ocl"))
        if not logs:
            raise AssertionError("the coach wrote no offline client log")
        cls.log = logs[0]
        # The report reads the log compressed, as it would be kept.
        cls.gz = cls.dir / (cls.log.name + ".gz")
        cls.gz.write_bytes(gzip.compress(cls.log.read_bytes()))
        cls.page_path = cls.dir / "report.html"
        start = time.monotonic()
        cls.made = cls.report(str(cls.gz), "-o", str(cls.page_path), "--truth",
                              str(cls.dir / "truth.json"))
        cls.seconds = time.monotonic() - start
        cls.page = cls.page_path.read_text() if cls.page_path.exists() else ""

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("VORSK_KEEP_MATCH_FILES"):
            shutil.rmtree(cls.dir, True)

    @staticmethod
    def report(*args):
        return subprocess.run([REPORT] + list(args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=120, check=False, text=True)

    def browser(self, *args):
        exe = shutil.which(BROWSER)
        if not exe:
            self.fail("%s is not installed (scripts/deps.sh installs it)" % BROWSER)
        profile = tempfile.mkdtemp(prefix="vorsk-browser-", dir=self.dir)
        cmd = [exe] + BROWSER_OPTIONS + ["--user-data-dir=" + profile] + list(args) + [
            self.page_path.as_uri()]
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                             check=False, text=True)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        return run

    def opponent_cells(self, dom):
        """Per opponent number, the texts of its row: true type, default, precise."""
        rows = {}
        for table in dom.by_class("opponents", "table"):
            for tr in table.find_all(lambda n: n.tag == "tr"):
                cells = [td.all_text().strip() for td in tr.children if td.tag == "td"]
                if len(cells) == 4:
                    rows[cells[0]] = cells[1:]
        return rows

    def test_the_report_agrees_with_the_scorecard(self):
        self.assertEqual(self.made.returncode, 0, self.made.stderr)
        self.assertEqual(self.made.stderr, "")
        dom = Dom(self.page)
        self.assertEqual(dom.faults, [])
        left, right = self.card["teams"]["l"], self.card["teams"]["r"]
        heading = dom.root.find_all(lambda n: n.tag == "h1")[0].all_text()
        self.assertEqual(heading, "%s %d : %d %s" % (left, self.card["score"][0], self.card["score"][1], right))

        subs = sorted((s["cycle"], s["unum"], s["type"]) for s in self.card["substitutions"])
        shown = []
        for mark in dom.by_class("sub", "path"):
            m = re.fullmatch(r"cycle (\d+): #(\d+) to type (\d+)", mark.all_text())
            self.assertTrue(m, mark.all_text())
            shown.append(tuple(int(g) for g in m.groups()))
        self.assertEqual(sorted(shown), subs)

        rows = self.opponent_cells(dom)
        self.assertEqual(sorted(rows), sorted(self.card["opponents"]))
        for unum, entry in self.card["opponents"].items():
            true_type, default, precise = rows[unum]
            self.assertEqual(true_type, str(entry["truth"]), unum)
            if not entry["substituted"]:
                self.assertTrue(default.startswith("default type"), default)
                continue
            named = re.match(r"type (\d+) at cycle (\d+)", default)
            if entry["first_correct_cycle"] is not None:
                # The coach in the match ran the default analysis: what it named and told
                # its players is what the report's default analysis names, no later.
                self.assertTrue(named, (unum, default))
                self.assertEqual(int(named.group(1)), entry["last_named"], unum)
                self.assertLessEqual(int(named.group(2)), entry["first_correct_cycle"], unum)
            for cell in (default, precise):
                m = re.match(r"type (\d+)", cell)
                if m:
                    mark = "right" if int(m.group(1)) == entry["truth"] else "wrong"
                    self.assertIn(mark, cell, (unum, cell))
        if not self.card["refused"]:
            self.assertIn("The server refused none of our commands.", self.page)

    def test_the_page_is_small_quick_and_self_contained(self):
        self.assertLess(len(self.page.encode()), 2 * 1024 * 1024)
        self.assertLess(self.seconds, 10.0)
        for outside in ("http:", "https:", "url(", "<script", "src=", "href=", "<link"):
            self.assertNotIn(outside, self.page)
        plain = self.dir / "plain.html"
        self.assertEqual(self.report(str(self.log), "-o", str(plain), "--truth",
                                     str(self.dir / "truth.json")).returncode, 0)
        self.assertEqual(plain.read_text().replace(str(self.log), str(self.gz)), self.page)

    def test_the_page_renders_in_a_browser(self):
        dom_run = self.browser("--dump-dom")
        dom = Dom(dom_run.stdout)
        self.assertEqual(dom.faults, [])
        halves = dom.by_class("shape", "svg")
        self.assertEqual(len(halves), 2)
        for svg in halves:
            markers = svg.find_all(lambda n: "shape-marker" in n.classes())
            self.assertEqual(len(markers), 22, svg.attrs.get("id"))
        self.assertEqual(len(dom.by_class("heatmap", "svg")), 2)
        substituted = [u for u, e in self.card["opponents"].items() if e["substituted"]]
        charts = dom.by_class("candidate-chart", "svg")
        self.assertEqual(sorted(c.attrs["id"] for c in charts),
                         sorted("candidates-" + u for u in substituted))
        self.assertEqual(len(dom.by_class("condition-chart", "svg")), 11)
        self.assertTrue(dom.root.find_all(lambda n: n.attrs.get("id") == "timeline"))

        shot = self.dir / "screenshot.png"
        self.browser("--screenshot=" + str(shot), "--window-size=1280,2400")
        width, bpp, rows = png_rows(shot, 900)
        self.assertEqual(width, 1280)
        pixels = [row[i:i + 3] for row in rows for i in range(0, len(row), bpp)]
        colours = set(pixels)
        white = sum(1 for p in pixels if p == b"\xff\xff\xff")
        self.assertGreater(len(colours), 50, "a blank screenshot")
        self.assertLess(white / len(pixels), 0.95, "a blank screenshot")

    def test_a_log_that_ends_early_still_gives_a_page(self):
        text = self.log.read_bytes()
        cut = self.dir / "cut.ocl"
        cut.write_bytes(text[:len(text) // 2])
        page = self.dir / "cut.html"
        run = self.report(str(cut), "-o", str(page))
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stderr, r"^vorsk_report: \S+ ends early, at cycle \d+; the report shows what could be read\n$")
        self.assertIn('id="ended-early"', page.read_text())

    def test_files_that_are_no_log_end_in_one_line(self):
        empty = self.dir / "empty.ocl"
        empty.write_bytes(b"")
        for path, words in ((self.dir / "missing.ocl", "No such file"), (empty, "is empty"),
                            (self.dir / "scorecard.json", "is not a coach's offline client log")):
            run = self.report(str(path), "-o", str(self.dir / "never.html"))
            self.assertEqual(run.returncode, 1)
            self.assertIn(words, run.stderr)
            self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
            self.assertFalse((self.dir / "never.html").exists())


if __name__ == "__main__":
    unittest.main()
