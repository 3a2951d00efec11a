#!/usr/bin/env python3
"""The match report as a person sees it: two matches recorded against the stand-in server,
pages of every kind made from them (as recorded; a protocol-7 server's; an opponent renamed
after his substitution went unheard; a lost announcement; a log cut inside its parameters;
a lost type description; two matches in one log) and the index over a folder of them, each
opened in a real headless browser and read as rendered text, checked against the stand-in's
scorecards.

    VORSK_SAMPLE_COACH=build/bin/sample_coach VORSK_REPORT=build/bin/vorsk_report \\
        python3 tests/e2e/report_match_test.py

The matches run in a scratch directory, removed afterwards unless VORSK_KEEP_MATCH_FILES is
set (its path is then printed; the pages, screenshot.png and print.pdf are there).
"""

import gzip
import html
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

# Our coach on the left: opponents substituted at kick-off and later, goals for both sides, a
# card, set plays; its logo still going up at kick-off, so that tiles are refused.
SCENARIO_A = {
    "seed": 7, "synchronous": True, "cycle_ms": 10, "think_timeout_ms": 200, "half_time": 15,
    "before_kick_off_steps": 3, "half_time_break_steps": 5, "after_goal_steps": 5,
    "game_over_steps": 5,
    "opponent_subs": [{"cycle": 0, "unum": 3, "type": 15}, {"cycle": 0, "unum": 8, "type": 11},
                      {"cycle": 100, "unum": 10, "type": 17}],
    "fatigue": {"from_cycle": 0, "players": {"l": [2, 9, 11, 7], "r": [4]}},
    "events": [{"cycle": 60, "type": "foul", "side": "r", "unum": 6, "card": "yellow"},
               {"cycle": 100, "type": "kick_in", "side": "l"},
               {"cycle": 120, "type": "goal", "side": "l"},
               {"cycle": 200, "type": "corner_kick", "side": "r"},
               {"cycle": 230, "type": "goal", "side": "r"},
               {"cycle": 260, "type": "offside", "side": "l"}],
}
# Our coach on the right, against another team.
SCENARIO_B = {
    "seed": 8, "synchronous": True, "cycle_ms": 10, "think_timeout_ms": 200, "half_time": 10,
    "before_kick_off_steps": 20, "half_time_break_steps": 5, "after_goal_steps": 5,
    "game_over_steps": 5, "teams": {"left": "Visitors", "right": "VARTEN_base"},
    "coach_team": "right",
    "opponent_subs": [{"cycle": 0, "unum": 9, "type": 4}, {"cycle": 0, "unum": 2, "type": 13}],
    "events": [{"cycle": 150, "type": "goal", "side": "r"}],
}

# The parameter messages of a protocol-7 server: values in a fixed order, no names. "=..."
# are values of that form without a parameter name of their own.
SERVER_PARAM_V7 = """goal_width inertia_moment player_size player_decay player_rand player_weight
player_speed_max player_accel_max stamina_max stamina_inc_max recover_init recover_dec_thr
recover_min recover_dec effort_init effort_dec_thr effort_min effort_dec effort_inc_thr effort_inc
kick_rand team_actuator_noise prand_factor_l prand_factor_r kick_rand_factor_l kick_rand_factor_r
ball_size ball_decay ball_rand ball_weight ball_speed_max ball_accel_max dash_power_rate
kick_power_rate kickable_margin control_radius =control_radius_width maxpower minpower maxmoment
minmoment maxneckmoment minneckmoment maxneckang minneckang visible_angle visible_distance
wind_dir wind_force wind_ang wind_rand =kickable_area catchable_area_l catchable_area_w
catch_probability goalie_max_moves ckick_margin offside_active_area_size wind_none wind_random
say_coach_cnt_max say_coach_msg_size clang_win_size clang_define_win clang_meta_win
clang_advice_win clang_info_win clang_mess_delay clang_mess_per_cycle half_time simulator_step
send_step recv_step sense_body_step =300 say_msg_size hear_max hear_inc hear_decay catch_ban_cycle
slow_down_factor use_offside forbid_kick_off_offside offside_kick_margin audio_cut_dist
quantize_step quantize_step_l =0.1 =0.1 =0.1 =0.01 =0.01 =0.1 =0.1 coach coach_w_referee
old_coach_hear send_vi_step start_goal_l start_goal_r fullstate_l fullstate_r
drop_ball_time""".split()
PLAYER_PARAM_V7 = """player_types subs_max pt_max player_speed_max_delta_min
player_speed_max_delta_max stamina_inc_max_delta_factor player_decay_delta_min
player_decay_delta_max inertia_moment_delta_factor dash_power_rate_delta_min
dash_power_rate_delta_max player_size_delta_factor kickable_margin_delta_min
kickable_margin_delta_max kick_rand_delta_factor extra_stamina_delta_min extra_stamina_delta_max
effort_max_delta_factor effort_min_delta_factor""".split()
PLAYER_TYPE_V7 = """id player_speed_max stamina_inc_max player_decay inertia_moment dash_power_rate
player_size kickable_margin kick_rand extra_stamina effort_max effort_min""".split()

# Injected into a copy of a page (the page itself has no script): what the rendered page
# shows, as text, and where its parts lie, written into the document for --dump-dom.
PROBE = """<script>
(function () {
  const text = (el) => el ? el.innerText.trim() : null;
  const all = (sel) => Array.from(document.querySelectorAll(sel));
  const out = {
    width: window.innerWidth,
    scroll_width: document.documentElement.scrollWidth,
    h1: text(document.querySelector('h1')),
    body: document.body.innerText,
    facts: Object.fromEntries(all('table.facts tr').map(
        (tr) => [text(tr.cells[0]), text(tr.cells[1])])),
    opponents: all('table.opponents tr').slice(1).map((tr) => Array.from(tr.cells).map(text)),
    warnings: all('.warning').map(text),
    nav: text(document.getElementById('matches')),
    links: all('a').map((a) => a.getAttribute('href')),
    goal_titles: all('#timeline .goal-marker title').map((t) => t.textContent),
    goal_labels: all('#timeline .goal-marker text').map((t) => t.textContent),
    pitch_goals: all('#goal-pitch .goal-marker').length,
    sub_titles: all('#our-types path.sub title').map((t) => t.textContent),
    strip_titles: all('#naming-strip title').map((t) => t.textContent),
    type_titles: all('#our-types rect title').map((t) => t.textContent),
    refusals: all('#refusals tr').slice(1).map((tr) => Array.from(tr.cells).map(text)),
    counts: all('table.action-counts tr').slice(1).map((tr) => Array.from(tr.cells).map(text)),
    dominance: all('#dominance tr').map((tr) => Array.from(tr.cells).map(text)),
    results: all('#results tr.match-row').map((tr) => Array.from(tr.cells).map(text)),
    accuracy: all('#accuracy tr').slice(1).map((tr) => Array.from(tr.cells).map(text)),
    right_edges: Object.fromEntries(['timeline', 'naming-strip', 'our-types'].map(
        (id) => [id, document.getElementById(id) ?
                     document.getElementById(id).getBoundingClientRect().right : null])),
  };
  const pre = document.createElement('pre');
  pre.id = 'probe';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>"""


class TagOrder(html.parser.HTMLParser):
    """The page's elements, each closed where it was opened; faults where not."""

    VOID = {"meta", "br", "hr", "img", "input", "link", "wbr"}

    def __init__(self, text):
        super().__init__()
        self.open, self.faults = [], []
        self.feed(text)
        self.close()
        self.faults += ["<%s> never closed" % t for t in self.open]

    def handle_starttag(self, tag, attrs):
        if tag not in self.VOID:
            self.open.append(tag)

    def handle_endtag(self, tag):
        if tag in self.VOID:
            return
        if not self.open or self.open[-1] != tag:
            self.faults.append("</%s> closes <%s>" % (tag, self.open[-1] if self.open else ""))
        else:
            self.open.pop()


def play(scenario, out):
    """One match against the stand-in, recorded; its log, scorecard and stamped truth."""
    out.mkdir(parents=True)
    (out / "scenario.json").write_text(json.dumps(scenario))
    cmd = [sys.executable, str(RUN_MATCH), "--scenario", str(out / "scenario.json"), "--coach",
           COACH, "--out", str(out), "--timeout", "120", "--", "--offline_logging", "on",
           "--log_dir", str(out), "--use_team_graphic", "on"]
    run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180,
                         check=False)
    if run.returncode != 0:
        raise AssertionError("the match failed: %s" % run.stdout.decode(errors="replace"))
    card = json.loads((out / "scorecard.json").read_text())
    logs = sorted(out.glob("*-coach.ocl"))
    if not logs:
        raise AssertionError("the coach wrote no offline client log")
    return logs[0], card


def stamped_truth(card):
    """Each opponent's types over the match, as the scorecard tells them: type 0 until his
    first substitution, then each change from its cycle on."""
    types = {}
    for unum, entry in card["opponents"].items():
        types[unum] = [[0, 0]] + [[c["cycle"], c["type"]] for c in entry["changes"]]
    return {"opponent_types": types}


def with_record(lines, version):
    """The log as a coach writes it that records its protocol version first."""
    if lines and lines[0].startswith("(offline_log "):
        lines = lines[1:]
    return ["(offline_log (version %s))" % version] + lines


def positional(line, order):
    values = dict(re.findall(r"\((\w+) ([^()]*)\)", line[line.index(" "):]))
    out = []
    for name in order:
        if name == "=control_radius_width":
            value = repr(float(values["control_radius"]) - float(values["player_size"]))
        elif name == "=kickable_area":
            value = repr(sum(float(values[n]) for n in ("kickable_margin", "ball_size",
                                                         "player_size")))
        elif name.startswith("="):
            value = name[1:]
        else:
            value = values.get(name, "0")
        out.append(value)
    return line[:line.index(" ")] + " " + " ".join(out) + ")"


def to_protocol7(lines):
    """The log as a coach registered at protocol 7 would have received the same match."""
    orders = {"(server_param ": SERVER_PARAM_V7, "(player_param ": PLAYER_PARAM_V7,
              "(player_type ": PLAYER_TYPE_V7}
    out = []
    for line in lines:
        order = next((o for p, o in orders.items() if line.startswith(p)), None)
        out.append(positional(line, order) if order else line)
    return with_record(out, 7)


def without(lines, text, nth=0):
    """The log as if the nth message equal to (or starting with) text had been lost."""
    found = [i for i, line in enumerate(lines) if line == text or line.startswith(text)]
    if len(found) <= nth:
        raise AssertionError("no %d. %r in the log" % (nth + 1, text))
    return lines[:found[nth]] + lines[found[nth] + 1:]


def write_lines(path, lines):
    path.write_text("".join(line + "\n" for line in lines))
    return path


class ReportOfRecordedMatches(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = Path(tempfile.mkdtemp(prefix="vorsk-report-"))
        if os.environ.get("VORSK_KEEP_MATCH_FILES"):
            print("\nmatch files in %s" % cls.dir, file=sys.stderr)
        cls.log_a, cls.card_a = play(SCENARIO_A, cls.dir / "matches" / "a")
        cls.log_b, cls.card_b = play(SCENARIO_B, cls.dir / "matches" / "b")
        for log, card in ((cls.log_a, cls.card_a), (cls.log_b, cls.card_b)):
            (log.parent / "truth.json").write_text(json.dumps(stamped_truth(card)))
        cls.lines_a = with_record(cls.log_a.read_text().splitlines(), 14)
        cls.lines_b = with_record(cls.log_b.read_text().splitlines(), 14)
        cls.truth_a = cls.log_a.parent / "truth.json"
        cls.pages = cls.dir / "pages"
        cls.pages.mkdir()

    @classmethod
    def tearDownClass(cls):
        if not os.environ.get("VORSK_KEEP_MATCH_FILES"):
            shutil.rmtree(cls.dir, True)

    @staticmethod
    def report(*args):
        return subprocess.run([REPORT] + [str(a) for a in args], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=120, check=False, text=True)

    def page_of(self, name, lines, truth=None, expect_stderr=""):
        """The report of the lines as a log, with the truth of match A; its page's path."""
        log = write_lines(self.dir / (name + ".ocl"), lines)
        page = self.pages / (name + ".html")
        args = [log, "-o", page] + (["--truth", truth] if truth else [])
        run = self.report(*args)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stderr, expect_stderr)
        return page

    def browser(self, page, *args):
        exe = shutil.which(BROWSER)
        if not exe:
            self.fail("%s is not installed (scripts/deps.sh installs it)" % BROWSER)
        profile = tempfile.mkdtemp(prefix="vorsk-browser-", dir=self.dir)
        cmd = [exe] + BROWSER_OPTIONS + ["--user-data-dir=" + profile] + list(args) + [
            Path(page).as_uri()]
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                             check=False, text=True)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        return run

    def seen(self, page, width=1024):
        """What the page shows at that window width, read from the rendered page."""
        text = Path(page).read_text()
        self.assertEqual(TagOrder(text).faults, [], page)
        probe = Path(page).with_name(Path(page).stem + ".probe.html")
        probe.write_text(text.replace("</body>", PROBE + "</body>"))
        run = self.browser(probe, "--dump-dom", "--window-size=%d,900" % width,
                           "--virtual-time-budget=2000")
        found = re.search(r'<pre id="probe">(.*?)</pre>', run.stdout, re.S)
        self.assertTrue(found, run.stdout[-500:])
        return json.loads(html.unescape(found.group(1)))

    def cells(self, seen, unum):
        """The opponents' table row of that opponent: true type, default, precise."""
        row = next((r for r in seen["opponents"] if r[0] == str(unum)), None)
        self.assertIsNotNone(row, unum)
        return row[1:]

    def assert_no_wrong_name(self, seen, card):
        for unum, entry in card["opponents"].items():
            for cell in self.cells(seen, unum)[1:]:
                self.assertNotIn("✗ wrong", cell, (unum, cell))

    def coach_replay(self, name, lines, precise):
        """What the coach's own type analysis says of the log, replayed offline: per
        opponent, its namings [(cycle, type)] and how often it gave a name up."""
        folder = self.dir / ("replay-" + name + ("-precise" if precise else ""))
        folder.mkdir()
        write_lines(folder / "VARTEN_base-coach.ocl", lines)
        cmd = [COACH, "-t", "VARTEN_base", "--offline_client_mode", "on", "--log_dir",
               str(folder)] + (["--precise_type_analysis", "on"] if precise else [])
        run = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60,
                             check=False, text=True)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        named, given_up = {}, {}
        for m in re.finditer(r"^\[(\d+), \d+\] VARTEN_base Coach: (?:determined opponent (\d+) "
                             r"type = (\d+)|opponent (\d+) moves unlike type)", run.stdout, re.M):
            if m.group(2):
                named.setdefault(m.group(2), []).append((int(m.group(1)), int(m.group(3))))
            else:
                given_up[m.group(4)] = given_up.get(m.group(4), 0) + 1
        return named, given_up

    # ---- the match as recorded -------------------------------------------------------

    def test_a_match_as_recorded_agrees_with_the_scorecard(self):
        card = self.card_a
        start = time.monotonic()
        page = self.page_of("recorded", self.lines_a, self.truth_a)
        seconds = time.monotonic() - start
        seen = self.seen(page)
        left, right = card["teams"]["l"], card["teams"]["r"]
        self.assertEqual(seen["h1"], "%s %d : %d %s" % (left, card["score"][0], card["score"][1],
                                                         right))
        self.assertTrue(seen["facts"]["Protocol"].startswith("14 (recorded in the log)"))
        # Goals: one marker each on the time line and on the pitch, each saying for whom.
        goals = [e for e in card["events"] if e["type"] == "goal"]
        self.assertEqual(len(seen["goal_titles"]), len(goals))
        self.assertEqual(seen["pitch_goals"], len([t for t in seen["goal_titles"]
                                                   if "scorer not seen" not in t]))
        for title, goal in zip(seen["goal_titles"], goals):
            self.assertRegex(title, r"^cycle %d: goal for %s, \d:\d, (scored by|own goal by) "
                                    r"\S+ #\d+ from \(" % (goal["cycle"], card["teams"][goal["side"]]))
        self.assertEqual(len(seen["facts"]["Goals"].splitlines()), len(goals))
        # Our substitutions, each where it happened (the goalie's default type at kick-off is
        # given silently).
        subs = sorted((s["cycle"], s["unum"], s["type"]) for s in card["substitutions"]
                      if not (s["by"] == "kick_off" and s["type"] == 0))
        shown = sorted(tuple(int(g) for g in re.fullmatch(r"cycle (\d+): #(\d+) to type (\d+)",
                                                          t).groups())
                       for t in seen["sub_titles"])
        self.assertEqual(shown, subs)
        # What the coach did: the refused logo tiles with the server's reason.
        refused = card["refused"]
        self.assertEqual(sum(int(row[1]) for row in seen["refusals"]), len(refused))
        for row in seen["refusals"]:
            self.assertEqual(row[2:4], ["a logo tile", "only_before_kick_off"])
        self.assertEqual({e["reply"] for e in refused}, {"(warning only_before_kick_off)"})
        logo = next(r for r in seen["counts"] if r[0] == "logo tile")
        self.assertEqual(logo[1:], [str(card["logo_tiles_acknowledged"]), str(len(refused))])
        # Every opponent as the truth has him; the default analysis names what the coach
        # named in the match.
        for unum, entry in card["opponents"].items():
            true_type, default, precise = self.cells(seen, unum)
            # His types over the match, the last at the end.
            self.assertEqual(true_type.split(", ")[-1].split(" ")[0], str(entry["truth"]), unum)
            if not entry["substituted"]:
                self.assertIn("the default type 0 is taken", default)
                continue
            if entry["first_correct_cycle"] is not None:
                self.assertRegex(default, r"^type %d at cycle \d+" % entry["last_named"], unum)
        self.assert_no_wrong_name(seen, card)
        self.assertIn("0 wrong at any time", seen["body"])
        # Who dominated: the goals per half as the referee gave them.
        half = card["final_time"][0] // 2
        goal_row = next(r for r in seen["dominance"] if r[0].startswith("Goals,"))
        per_half = ["%d : %d" % (sum(1 for g in goals if g["side"] == "l" and (g["cycle"] > half) == h),
                                 sum(1 for g in goals if g["side"] == "r" and (g["cycle"] > half) == h))
                    for h in (False, True)]
        self.assertEqual(goal_row[1:], per_half)
        # Small, quick, self-contained: nothing fetched, no script.
        text = page.read_text()
        self.assertLess(len(text.encode()), 2 * 1024 * 1024)
        self.assertLess(seconds, 10.0)
        for outside in ("http:", "https:", "url(", "<script", "src=", "href=", "<link"):
            self.assertNotIn(outside, text)

    def test_a_page_fits_a_narrow_window_and_prints_whole(self):
        page = self.page_of("narrow", self.lines_a, self.truth_a)
        wide = self.seen(page, 1024)
        self.assertLessEqual(wide["scroll_width"], wide["width"])
        # About the printable width of an A4 page.
        narrow = self.seen(page, 700)
        for part, right in narrow["right_edges"].items():
            self.assertLessEqual(right, narrow["width"], part)
        pdf = self.dir / "print.pdf"
        self.browser(page, "--print-to-pdf=" + str(pdf), "--no-pdf-header-footer")
        self.assertTrue(pdf.read_bytes().startswith(b"%PDF"))
        shot = self.dir / "screenshot.png"
        self.browser(page, "--screenshot=" + str(shot), "--window-size=1024,2400")
        width, bpp, rows = png_rows(shot, 900)
        self.assertEqual(width, 1024)
        pixels = [row[i:i + 3] for row in rows for i in range(0, len(row), bpp)]
        self.assertGreater(len(set(pixels)), 50, "a blank screenshot")
        self.assertLess(sum(1 for p in pixels if p == b"\xff\xff\xff") / len(pixels), 0.95)

    def test_plain_and_compressed_logs_give_the_same_page(self):
        plain = write_lines(self.dir / "same.ocl", self.lines_a)
        packed = self.dir / "same.ocl.gz"
        packed.write_bytes(gzip.compress(plain.read_bytes()))
        pages = []
        for log in (plain, packed):
            page = self.pages / (log.name + ".html")
            self.assertEqual(self.report(log, "-o", page).returncode, 0)
            pages.append(page.read_text().replace(str(log), "LOG"))
        self.assertEqual(pages[0], pages[1])

    # ---- pages of every kind ---------------------------------------------------------

    def test_a_protocol_7_match(self):
        page = self.page_of("protocol7", to_protocol7(self.lines_a), self.truth_a)
        seen = self.seen(page)
        facts = seen["facts"]
        self.assertTrue(facts["Protocol"].startswith("7 (recorded in the log)"), facts)
        half = SCENARIO_A["half_time"] * 10
        self.assertIn("halves of %d; normal time unknown (not in the server_param message of "
                      "protocol 7)" % half, facts["Length"])
        self.assertIn("synchronous or normal: unknown", facts["Server mode"])
        self.assertIn("types: 18;", facts["Player types"])
        self.assertIn("allow_mult_default_type: unknown", facts["Player types"])
        # Our players' types as the server confirmed them, not the default type.
        firsts = {unum: t for unum, t in self.card_a["first_substitution"]}
        for unum, type_id in firsts.items():
            if type_id != 0:
                self.assertIn("#%d type %d from cycle 0" % (unum, type_id), seen["type_titles"])
        named = [c for u in self.card_a["opponents"] for c in self.cells(seen, u)[1:]
                 if c.startswith("type ")]
        self.assertTrue(named, seen["opponents"])
        self.assert_no_wrong_name(seen, self.card_a)

    def test_an_opponent_renamed_after_his_substitution_went_unheard(self):
        # The announcement of #10's substitution at a stoppage never arrived: the analyses
        # may name his old type, give it up when he moves unlike it, and name the new one.
        lines = without(self.lines_a, "(change_player_type 10)", 1)
        page = self.page_of("renamed", lines, self.truth_a)
        seen = self.seen(page)
        history = stamped_truth(self.card_a)["opponent_types"]["10"]
        truth_at = lambda cycle: [t for c, t in history if c <= cycle][-1]
        renamed = False
        for cell, precise in zip(self.cells(seen, 10)[1:], (False, True)):
            named, given_up = self.coach_replay("renamed", lines, precise)
            namings = named.get("10", [])
            wrong = sum(1 for c, t in namings if t != truth_at(c))
            renamed = renamed or (len(namings) >= 2 and given_up.get("10", 0) >= 1)
            # Every naming and every name given up, as the coach's own analysis said them;
            # an analysis that never named him says so.
            if namings:
                self.assertIn("named %d %s (%d wrong), given up %d" % (
                    len(namings), "time" if len(namings) == 1 else "times", wrong,
                    given_up.get("10", 0)), cell)
            else:
                self.assertTrue(cell.startswith("not named"), cell)
            if namings and cell.startswith("type "):
                self.assertTrue(cell.startswith("type %d at cycle %d" % namings[-1][::-1]), cell)
                self.assertIn("✓ right" if namings[-1][1] == truth_at(namings[-1][0])
                              else "✗ wrong", cell)
        self.assertTrue(renamed, "neither analysis renamed #10: %s" % self.cells(seen, 10))
        later = history[-1][1]
        strip = [t for t in seen["strip_titles"] if t.startswith("opponent #10: ")]
        self.assertTrue(any(t.endswith(": name given up (he moved as that type cannot)")
                            for t in strip), strip)
        self.assertTrue(any(t.endswith(": named type %d (right)" % later) for t in strip))

    def test_an_announcement_that_never_arrived(self):
        # #3's substitution before kick-off was announced to nobody.
        page = self.page_of("unannounced", without(self.lines_a, "(change_player_type 3)", 0),
                            self.truth_a)
        seen = self.seen(page)
        true_type = self.card_a["opponents"]["3"]["truth"]
        cells = self.cells(seen, 3)[1:]
        for cell in cells:
            self.assertNotIn("the default type 0 is taken\n", cell + "\n")
        self.assertTrue(any(re.match(r"type %d at cycle \d+.*✓ right\nno substitution announced; "
                                     r"named" % true_type, c, re.S) for c in cells), cells)

    def test_a_log_cut_inside_its_parameters(self):
        lines = self.lines_a
        at = next(i for i, line in enumerate(lines) if line.startswith("(server_param "))
        log = self.dir / "cut.ocl"
        log.write_text("".join(line + "\n" for line in lines[:at]) + lines[at][:300])
        page = self.pages / "cut.html"
        run = self.report(log, "-o", page)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertRegex(run.stderr, r"^vorsk_report: \S+ ends early, at cycle 0; the report shows "
                                     r"what could be read\n$")
        seen = self.seen(page)
        self.assertIn("The log ends early, at cycle 0: this report shows what could be read up "
                      "to there.", seen["warnings"])
        self.assertIn("The log ends before these arrived: the server's parameters "
                      "(server_param) and the limits on player types (player_param).",
                      "\n".join(seen["warnings"]))
        facts = seen["facts"]
        self.assertIn("normal time unknown (the log ends before the server_param message)",
                      facts["Length"])
        self.assertIn("types: unknown", facts["Player types"])
        self.assertIn("per normal time: unknown", facts["Free-form messages"])
        self.assertIn("No answer to any command of ours in the part of the log that could be "
                      "read (it ends at cycle 0).", seen["body"])
        self.assertNotIn("6000", "\n".join(facts.values()))

    def test_a_type_description_that_never_arrived(self):
        lost = self.card_a["opponents"]["3"]["truth"]
        page = self.page_of("lost-type", without(self.lines_a, "(player_type (id %d)" % lost),
                            self.truth_a)
        seen = self.seen(page)
        self.assertIn("Never received from the server: the description of type %d (player_type)"
                      % lost, "\n".join(seen["warnings"]))
        for cell in self.cells(seen, 3)[1:]:
            if cell.startswith("type "):
                self.assertIn("✓ right", cell)
            else:
                self.assertRegex(cell, r"^not named at the end; types still possible: .*\b%d "
                                       r"\(its description never arrived\)" % lost)
        self.assert_no_wrong_name(seen, self.card_a)

    def test_two_matches_in_one_log(self):
        log = write_lines(self.dir / "two.ocl", self.lines_a + self.lines_b)
        first = self.pages / "two.html"
        data = self.dir / "two.json"
        run = self.report(log, "-o", first, "--json", data)
        self.assertEqual(run.returncode, 0, run.stderr)
        second = self.pages / "two-2.html"
        self.assertEqual(run.stdout, "vorsk_report: %s holds 2 matches; wrote %s, %s\n"
                         % (log, first, second))
        one, two = self.seen(first), self.seen(second)
        self.assertEqual(one["nav"], "This log holds 2 matches one after another; this page is "
                                     "match 1. Matches: 1 (this page) match 2")
        self.assertIn("two-2.html", one["links"])
        self.assertIn("two.html", two["links"])
        for seen, card in ((one, self.card_a), (two, self.card_b)):
            self.assertEqual(seen["h1"], "%s %d : %d %s" % (card["teams"]["l"], card["score"][0],
                                                             card["score"][1], card["teams"]["r"]))
        matches = json.loads(data.read_text())["matches"]
        self.assertEqual([m["page"] for m in matches], ["two.html", "two-2.html"])
        self.assertEqual([m["score"] for m in matches], [self.card_a["score"], self.card_b["score"]])

    # ---- many matches ----------------------------------------------------------------

    def test_the_index_of_a_folder_of_matches(self):
        out = self.dir / "summary"
        run = self.report("--summary", "-o", out, self.dir / "matches")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout, "vorsk_report: wrote %s/index.html: 2 matches from 2 logs\n"
                         % out)
        seen = self.seen(out / "index.html")
        self.assertEqual(len(seen["results"]), 2)
        rows = list(csv_rows(out / "summary.csv"))
        self.assertEqual(len(rows), 2)
        for shown, row, card in zip(seen["results"], rows, (self.card_a, self.card_b)):
            ours, theirs = card["coach_side"], "r" if card["coach_side"] == "l" else "l"
            score = (card["score"][0], card["score"][1])[::1 if ours == "l" else -1]
            result = "won" if score[0] > score[1] else "lost" if score[0] < score[1] else "drawn"
            self.assertEqual(shown[2], "%s (%s)" % (card["teams"][ours],
                                                    "left" if ours == "l" else "right"))
            self.assertEqual(shown[3], card["teams"][theirs])
            self.assertEqual(shown[4], "%d : %d, %s" % (score[0], score[1], result))
            self.assertEqual(shown[5], str(card["final_time"][0]))
            self.assertEqual(shown[-2], str(len(card["refused"])))
            self.assertEqual((row["our_score"], row["their_score"], row["result"]),
                             (str(score[0]), str(score[1]), result))
            # Right at the end: every opponent the precise analysis named, and the goalie.
            self.assertEqual(row["precise_wrong"], "0")
            self.assertTrue((out / row["page"]).exists(), row["page"])
            self.assertIn(row["page"], seen["links"])
        precise = next(r for r in seen["accuracy"] if r[0] == "precise")
        self.assertEqual(precise[2], "0")
        # Types seen per opponent team: what the precise analysis named is the truth.
        for card in (self.card_a, self.card_b):
            theirs = card["teams"]["r" if card["coach_side"] == "l" else "l"]
            section = seen["body"].split(theirs + ": 1 match")[1]
            for unum, entry in card["opponents"].items():
                line = next(l for l in section.splitlines() if l.startswith(unum + "\t"))
                cells = line.split("\t")
                self.assertIn(cells[1], ("%d (1)" % entry["truth"], "not named (1)",
                                         "default type (1)"), (theirs, unum, line))
                self.assertEqual(cells[3], "%d (1)" % entry["truth"], (theirs, unum, line))

    def test_files_that_are_no_log_end_in_one_line(self):
        empty = self.dir / "empty.ocl"
        empty.write_bytes(b"")
        foreign = self.dir / "foreign.ocl"
        foreign.write_text("#!/bin/sh\necho hello\n")
        bad_truth = self.dir / "bad-truth.json"
        bad_truth.write_text('{"opponent_types": {"3": [[0, 40]]}}')
        cases = ((self.dir / "missing.ocl", [], "No such file"), (empty, [], "is empty"),
                 (foreign, [], "is not a coach's offline client log"),
                 (write_lines(self.dir / "t.ocl", self.lines_a), ["--truth", bad_truth],
                  "gives opponent 3 type 40, but the match has types 0 to 17"))
        for path, extra, words in cases:
            run = self.report(path, "-o", self.dir / "never.html", *extra)
            self.assertEqual(run.returncode, 1)
            self.assertIn(words, run.stderr)
            self.assertEqual(run.stderr.count("\n"), 1, run.stderr)
            self.assertFalse((self.dir / "never.html").exists())


def csv_rows(path):
    import csv
    with open(path, newline="") as f:
        yield from csv.DictReader(f)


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


if __name__ == "__main__":
    unittest.main()
