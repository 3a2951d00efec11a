"""Scenario files: small JSON documents that script one match of the stand-in.

Every key is optional; `DEFAULTS` shows them all. Unknown keys are refused so that a typo
does not silently run another match than the one meant.
"""

import copy
import json
import re
from pathlib import Path

SCENARIO_DIR = Path(__file__).resolve().parents[1] / "scenarios"

DEFAULTS = {
    "name": "",
    "seed": 1,
    # Real-time pace of one cycle; in synchronous mode the pace while no "(think)" is due.
    "cycle_ms": 20,
    "synchronous": False,
    "think_timeout_ms": 1250,
    # The server's half_time parameter: a half lasts half_time × 10 cycles.
    "half_time": 30,
    "teams": {"left": "VARTEN_base", "right": "Opponents"},
    # Which team the coach under test plays (the match driver registers it under that name;
    # the stand-in itself accepts either team).
    "coach_team": "left",
    "server_param": {},
    "player_param": {},
    "before_kick_off_steps": 30,
    "half_time_break_steps": 10,
    "after_goal_steps": 10,
    "foul_steps": 5,
    "game_over_steps": 20,
    "connect_timeout_s": 30.0,
    "end_after_silence_s": 20.0,
    "auto_goals": False,
    "opponent_subs": [],
    "fatigue": {"from_cycle": 0, "players": {"l": [], "r": []}},
    # Chance that a dash also turns the body by 1 to 5 degrees, as the real server does now
    # and then. Off unless asked, so that the other scenarios play the matches they always
    # did; the type-analysis scenarios ask for it.
    "dash_body_drift": 0.1,
    "say": {"every": 1, "extra_items": True, "opponent_chatter": True},
    "events": [],
    "faults": [],
    # An imperfect network between the stand-in and the coach (see peer/network.py);
    # rates are chances per datagram. Nothing happens unless asked.
    "network": {
        "seed": 0,
        "to_coach": {"loss": 0.0, "duplicate": 0.0, "reorder": 0.0},
        "to_server": {"loss": 0.0, "duplicate": 0.0, "reorder": 0.0},
        # [{"direction": "to_coach" or "to_server", "pattern": regex, "from_cycle": C}]: each
        # drops the first datagram whose plain text matches (at cycle C or later), once.
        "drop_first": [],
    },
    # Synchronous mode: the chance that a step's referee announcements leave after that
    # step's "(think)" instead of before it, as the real server's sometimes arrive.
    "late_play_mode": 0.0,
    # Registration (peer/registration.py): a coach is refused with no_such_team until a
    # player of its team is there, `players_after_s` seconds after the start and after
    # `players_after_inits` inits refused for it; `port` "player" makes the well-known port
    # a player port; `after_bye_s` keeps the well-known port answering that long after the
    # coach's goodbye (connection_failed).
    "registration": {"players_after_s": 0.0, "players_after_inits": 0, "port": "coach",
                     "after_bye_s": 0.0},
}

EVENT_TYPES = ("goal", "foul", "offside", "kick_in", "free_kick", "corner_kick", "goal_kick",
               "indirect_free_kick", "drop_ball", "back_pass", "free_kick_fault")
FAULT_TYPES = ("silence", "garbage", "truncated", "nul_cut", "duplicate", "out_of_order")


def _check(cond, message):
    if not cond:
        raise ValueError(message)


def _merge(base, extra, where):
    for key, value in extra.items():
        _check(key in base, "unknown scenario key '%s%s'" % (where, key))
        if isinstance(base[key], dict) and key not in ("server_param", "player_param"):
            _check(isinstance(value, dict), "'%s%s' must be an object" % (where, key))
            _merge(base[key], value, where + key + ".")
        else:
            base[key] = value


def _validate(sc):
    _check(isinstance(sc["seed"], int), "seed must be an integer")
    _check(1 <= sc["cycle_ms"] <= 1000, "cycle_ms must be 1..1000")
    _check(isinstance(sc["half_time"], int) and sc["half_time"] >= 1, "half_time must be >= 1")
    for side in ("left", "right"):
        name = sc["teams"].get(side, "")
        _check(isinstance(name, str) and 0 < len(name) <= 15, "teams.%s must be 1..15 characters" % side)
    _check(sc["teams"]["left"] != sc["teams"]["right"], "the two teams need different names")
    _check(sc["coach_team"] in ("left", "right"), "coach_team must be left or right")
    _check(sc["before_kick_off_steps"] >= 1, "before_kick_off_steps must be >= 1")
    _check(isinstance(sc["dash_body_drift"], (int, float)) and 0 <= sc["dash_body_drift"] <= 1,
           "dash_body_drift must be 0..1")
    for sub in sc["opponent_subs"]:
        _check({"cycle", "unum", "type"} <= set(sub), "opponent_subs entries need cycle, unum, type")
        _check(1 <= sub["unum"] <= 11, "opponent_subs: unum must be 1..11")
    for ev in sc["events"]:
        _check(ev.get("type") in EVENT_TYPES, "events: type must be one of %s" % (EVENT_TYPES,))
        _check(isinstance(ev.get("cycle"), int) and ev["cycle"] >= 1, "events need a cycle >= 1")
        if ev["type"] != "drop_ball":
            _check(ev.get("side") in ("l", "r"), "events: side must be 'l' or 'r'")
        if ev["type"] == "foul":
            _check(ev.get("card") in (None, "yellow", "red"), "events: card must be yellow or red")
            if ev.get("card"):
                _check(1 <= ev.get("unum", 0) <= 11, "events: a card needs unum 1..11")
    for fault in sc["faults"]:
        _check(fault.get("type") in FAULT_TYPES, "faults: type must be one of %s" % (FAULT_TYPES,))
        _check(isinstance(fault.get("cycle"), int) and fault["cycle"] >= 0, "faults need a cycle >= 0")
        if fault["type"] == "silence":
            _check(fault.get("forever") or fault.get("seconds", 0) > 0,
                   "a silence needs seconds > 0 or forever")
    _validate_network(sc["network"])
    _validate_registration(sc["registration"])
    _check(isinstance(sc["late_play_mode"], (int, float)) and 0 <= sc["late_play_mode"] <= 1,
           "late_play_mode must be 0..1")


def _validate_registration(reg):
    for key in ("players_after_s", "after_bye_s"):
        _check(isinstance(reg[key], (int, float)) and 0 <= reg[key] <= 600,
               "registration.%s must be 0..600 seconds" % key)
    _check(isinstance(reg["players_after_inits"], int) and reg["players_after_inits"] >= 0,
           "registration.players_after_inits must be an integer >= 0")
    _check(reg["port"] in ("coach", "player"), "registration.port must be coach or player")


def _validate_network(net):
    _check(isinstance(net["seed"], int), "network.seed must be an integer")
    for direction in ("to_coach", "to_server"):
        for key, rate in net[direction].items():
            _check(isinstance(rate, (int, float)) and 0 <= rate <= 1,
                   "network.%s.%s must be 0..1" % (direction, key))
    _check(isinstance(net["drop_first"], list), "network.drop_first must be a list")
    for entry in net["drop_first"]:
        _check(isinstance(entry, dict) and {"direction", "pattern"} <= set(entry)
               <= {"direction", "pattern", "from_cycle"},
               "network.drop_first entries need direction and pattern (and may have from_cycle)")
        _check(isinstance(entry.get("from_cycle", 0), int) and entry.get("from_cycle", 0) >= 0,
               "network.drop_first: from_cycle must be a cycle")
        _check(entry["direction"] in ("to_coach", "to_server"),
               "network.drop_first: direction must be to_coach or to_server")
        try:
            re.compile(entry["pattern"])
        except (re.error, TypeError) as exc:
            raise ValueError("network.drop_first: bad pattern %r: %s" % (entry["pattern"], exc))


def load_scenario(source):
    """A scenario from a path, a bare name in the scenario folder, or a dict."""
    if isinstance(source, dict):
        data = copy.deepcopy(source)
    else:
        path = Path(source)
        if not path.exists() and not path.suffix:
            path = SCENARIO_DIR / (str(source) + ".json")
        data = json.loads(path.read_text(encoding="utf-8"))
        data.setdefault("name", path.stem)
    _check(isinstance(data, dict), "a scenario is a JSON object")
    sc = copy.deepcopy(DEFAULTS)
    _merge(sc, data, "")
    _validate(sc)
    sc["events"] = sorted(sc["events"], key=lambda e: e["cycle"])
    return sc
