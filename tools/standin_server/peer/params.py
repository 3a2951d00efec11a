"""The server's parameter and player-type messages.

The stand-in sends the messages captured from the real server, verbatim except for the
values a scenario overrides (half length, synchronous mode, free-form periods, ...), so the
coach parses exactly what the real server sends.
"""

import re
from pathlib import Path

from .wire import fmt

REPO_ROOT = Path(__file__).resolve().parents[3]
DEFAULT_PARAMS_FILE = REPO_ROOT / "tests" / "data" / "real-server" / "init-and-params.txt"

_PAIR = re.compile(r'\((\w+) ("[^"]*"|[^()\s]+)\)')

TYPE_FIELDS = (
    "player_speed_max", "stamina_inc_max", "player_decay", "inertia_moment",
    "dash_power_rate", "player_size", "kickable_margin", "kick_rand", "extra_stamina",
    "effort_max", "effort_min", "kick_power_rate", "foul_detect_probability",
    "catchable_area_l_stretch",
)


def _render_value(old_text, value):
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, str):
        return '"' + value.replace('"', "") + '"'
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        return fmt(value)
    raise ValueError("unsupported parameter value %r" % (value,))


class ParamMessage:
    """One "(server_param ...)" or "(player_param ...)" message: its values by name and its
    text with overrides applied in place (the order of the parameters is kept)."""

    def __init__(self, text):
        self.text = text
        self.values = {m.group(1): m.group(2) for m in _PAIR.finditer(text)}

    def override(self, overrides):
        for name, value in overrides.items():
            if name not in self.values:
                raise ValueError("unknown parameter '%s'" % name)
            self.values[name] = _render_value(self.values[name], value)

        def repl(match):
            return "(%s %s)" % (match.group(1), self.values[match.group(1)])

        self.text = _PAIR.sub(repl, self.text)

    def num(self, name):
        return float(self.values[name])

    def int(self, name):
        return int(float(self.values[name]))


class PlayerType:
    """A heterogeneous player type with the few quantities the movement model needs."""

    def __init__(self, tid, fields, ball_size):
        self.id = tid
        self.speed_max = fields["player_speed_max"]
        self.stamina_inc_max = fields["stamina_inc_max"]
        self.decay = fields["player_decay"]
        self.inertia_moment = fields["inertia_moment"]
        self.dash_power_rate = fields["dash_power_rate"]
        self.size = fields["player_size"]
        self.kickable_margin = fields["kickable_margin"]
        self.kick_rand = fields["kick_rand"]
        self.extra_stamina = fields["extra_stamina"]
        self.effort_max = fields["effort_max"]
        self.effort_min = fields["effort_min"]
        self.kick_power_rate = fields["kick_power_rate"]
        self.kickable_area = self.size + self.kickable_margin + ball_size


class ServerParams:
    """Everything the server tells a coach right after the init reply."""

    def __init__(self, path=None, server_overrides=None, player_overrides=None):
        lines = Path(path or DEFAULT_PARAMS_FILE).read_text(encoding="latin-1").splitlines()
        server_line = next(l for l in lines if l.startswith("(server_param "))
        player_line = next(l for l in lines if l.startswith("(player_param "))
        self.type_texts = [l for l in lines if l.startswith("(player_type ")]
        self.server = ParamMessage(server_line)
        self.server.override(server_overrides or {})
        self.player = ParamMessage(player_line)
        self.player.override(player_overrides or {})
        count = self.player.int("player_types")
        if count < 1 or count > len(self.type_texts):
            raise ValueError("player_types must be 1..%d" % len(self.type_texts))
        self.type_texts = self.type_texts[:count]
        ball_size = self.server.num("ball_size")
        self.types = []
        for text in self.type_texts:
            pairs = {m.group(1): m.group(2) for m in _PAIR.finditer(text)}
            fields = {name: float(pairs[name]) for name in TYPE_FIELDS}
            self.types.append(PlayerType(int(pairs["id"]), fields, ball_size))

    def sp(self, name):
        return self.server.num(name)

    def pp(self, name):
        return self.player.num(name)

    def messages(self):
        """The messages that follow the init reply, in the server's order."""
        return [self.server.text, self.player.text] + list(self.type_texts)

    @property
    def half_cycles(self):
        return self.server.int("half_time") * 10

    @property
    def normal_halfs(self):
        return self.server.int("nr_normal_halfs")
