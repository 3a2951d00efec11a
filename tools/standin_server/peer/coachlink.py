"""The coach's commands and the server's replies to them.

`handle` takes one received command text and returns the replies as (text, level) pairs,
where level is the compression in force when that reply leaves (None: plain text). The
compression reply is the one that still leaves in the old encoding.
"""

import math
import re

_INIT = re.compile(r'\(init\s+([^\s()]+)(?:\s+([^\s()]+))?\s+\(version\s+([^\s()]+)\)\s*\)')
_TEAM_NAME = re.compile(r"[-_a-zA-Z0-9]+")
_CHANGE = re.compile(r"\(change_player_type\s+(-?\d+)\s+(-?\d+)\s*\)")
_FREEFORM = re.compile(r'\(say\s+\(freeform\s+"([^"]*)"\s*\)\s*\)')
_TILE = re.compile(r'\(team_graphic\s+\(\s*(-?\d+)\s+(-?\d+)((?:\s+"[^"]*")*)\s*\)\s*\)')
_COMPRESSION = re.compile(r"\(compression\s+(-?\d+)\s*\)")
_KEYWORD = re.compile(r"\((\w+)")
# The only characters the server takes in free-form text; anything else (a comma, a colon,
# a percent sign, a quote, a newline) makes the whole command unparsable.
_FREEFORM_TEXT = re.compile(r"[A-Za-z0-9 ().+\-*/?<>_]+")

MAX_TILE_COLUMNS = 32
MAX_TILE_ROWS = 8


def command_kind(text):
    m = _KEYWORD.match(text)
    return m.group(1) if m else "malformed"


def is_known_command(kind):
    """Whether the server knows the command (it runs it or answers it as its own)."""
    return kind not in ("init", "change_player_types") and hasattr(CoachLink, "_cmd_" + kind)


def parse_init(text, team_names):
    """Check a registration request. Returns (side, reply-or-None, version, coach_name):
    the side is set only when the request is acceptable."""
    m = _INIT.fullmatch(text.strip())
    if not m or not _TEAM_NAME.fullmatch(m.group(1)):
        return None, "(error illegal_command_form)", None, None
    try:
        version = float(m.group(3))
    except ValueError:
        version = math.nan
    if not math.isfinite(version):
        return None, "(error illegal_command_form)", None, None
    if version < 5 or version >= 20:
        return None, "(error illegal_client_version)", version, None
    team = m.group(1)[:15]
    for side in ("l", "r"):
        if team_names[side] == team:
            return side, None, version, m.group(2)
    return None, "(error no_such_team)", version, None


def valid_tile(strings):
    """An 8 × 8 XPM tile with one character per pixel, every pixel a defined colour."""
    if not strings:
        return False
    head = strings[0].split()
    if len(head) != 4 or not all(h.isdigit() for h in head):
        return False
    width, height, colors, cpp = (int(h) for h in head)
    if (width, height, cpp) != (8, 8, 1) or colors < 1 or len(strings) != 1 + colors + 8:
        return False
    palette = strings[1:1 + colors]
    if any(not c for c in palette):
        return False
    chars = {c[0] for c in palette}
    rows = strings[1 + colors:]
    return all(len(r) == 8 and set(r) <= chars for r in rows)


class CoachLink:
    def __init__(self, match, params, card, synchronous):
        self.match = match
        self.params = params
        self.card = card
        self.synchronous = synchronous
        self.level = None
        self.eye = False
        self.freeform_said = 0
        self.freeform_allowed = params.server.int("say_coach_cnt_max")
        self.done_pending = False
        self.bye = False

    # ---- entry -----------------------------------------------------------------------
    def handle(self, text, nul_terminated):
        replies = []
        if not nul_terminated:
            self.card.counters["not_nul_terminated"] += 1
            replies.append(("(warning message_not_null_terminated)", self.level))
        kind = command_kind(text)
        self.card.note_command(kind)
        handler = getattr(self, "_cmd_" + kind, None) if kind != "malformed" else None
        if handler is None:
            reply = ("(error unknown_command)" if kind != "malformed"
                     else "(error illegal_command_form)")
            self.card.note_refusal(self.match, text, reply)
            replies.append((reply, self.level))
            return replies
        level = self.level
        for reply in handler(text.strip()):
            if reply.startswith("(error") or reply.startswith("(warning"):
                self.card.note_refusal(self.match, text, reply)
            replies.append((reply, level))
        return replies

    # ---- commands ----------------------------------------------------------------------
    def _cmd_init(self, text):
        return ["(error already_have_coach)"]

    def _cmd_bye(self, text):
        if text != "(bye)":
            return ["(error illegal_command_form)"]
        self.bye = True
        return []

    def _cmd_done(self, text):
        if text != "(done)":
            return ["(error illegal_command_form)"]
        self.done_pending = True
        return []

    def _cmd_eye(self, text):
        if text == "(eye on)":
            self.eye = True
            return ["(ok eye on)"]
        if text == "(eye off)":
            self.eye = False
            return ["(ok eye off)"]
        return ["(error illegal_command_form)"]

    def _cmd_check_ball(self, text):
        if text != "(check_ball)":
            return ["(error illegal_command_form)"]
        return ["(ok check_ball %d %s)" % (self.match.cycle, self.match.ball_position_word())]

    def _cmd_look(self, text):
        if text != "(look)":
            return ["(error illegal_command_form)"]
        return [self.match.look_reply()]

    def _cmd_team_names(self, text):
        if text != "(team_names)":
            return ["(error illegal_command_form)"]
        names = self.match.names
        # The server ends this reply with a newline before the NUL.
        return ["(ok team_names (team l %s) (team r %s))\n" % (names["l"], names["r"])]

    def _cmd_change_player_type(self, text):
        m = _CHANGE.fullmatch(text)
        if not m:
            return ["(error illegal_command_form)"]
        unum, tid = int(m.group(1)), int(m.group(2))
        refusal = self.match.substitute(self.match.coach_side, unum, tid, "coach")
        if refusal:
            return [refusal]
        return ["(change_player_type %d %d)" % (unum, tid), "(ok change_player_type %d %d)" % (unum, tid)]

    def _cmd_say(self, text):
        m = _FREEFORM.fullmatch(text)
        if not m:
            return ["(error could_not_parse_say)"]
        if _FREEFORM_TEXT.fullmatch(m.group(1)):
            reply = self._freeform_verdict(m.group(1))
        else:
            reply = "(error could_not_parse_say)"
        self.card.note_broadcast(self.match, m.group(1), reply)
        if reply == "(ok say)":
            self.freeform_said += 1
        return [reply]

    def _freeform_verdict(self, message):
        match = self.match
        if len(message) > self.params.server.int("say_coach_msg_size"):
            return "(error said_too_long_message)"
        allowed = self.freeform_allowed
        if match.cycle >= match.normal_time > 0:
            allowed += self.params.server.int("say_coach_cnt_max")
        if 0 <= allowed <= self.freeform_said:
            return "(error said_too_many_freeform_messages)"
        if match.kind == "play_on":
            wait = self.params.server.int("freeform_wait_period")
            send = self.params.server.int("freeform_send_period")
            elapsed = match.cycle - match.playon_start
            if wait <= 0 or elapsed <= wait or elapsed % wait >= send:
                return "(error cannot_say_freeform_while_playon)"
        return "(ok say)"

    def _cmd_team_graphic(self, text):
        m = _TILE.fullmatch(text)
        if not m:
            return ["(error illegal_command_form)"]
        if self.match.kicked_off:
            return ["(warning only_before_kick_off)"]
        x, y = int(m.group(1)), int(m.group(2))
        strings = re.findall(r'"([^"]*)"', m.group(3))
        replies = []
        inside = 0 <= x < MAX_TILE_COLUMNS and 0 <= y < MAX_TILE_ROWS
        if not inside:
            # The server warns about the location and still acknowledges the tile.
            replies.append("(warning invalid_tile_location)")
        if not valid_tile(strings):
            return replies + ["(error invalid_xpm_data)"]
        self.card.note_tile(x, y, inside)
        return replies + ["(ok team_graphic %d %d)" % (x, y)]

    def _cmd_compression(self, text):
        m = _COMPRESSION.fullmatch(text)
        if not m or not -1 <= int(m.group(1)) <= 9:
            return ["(error illegal_command_form)"]
        level = int(m.group(1))
        self.card.compression_requests.append({"cycle": self.match.cycle, "level": level})
        # The reply still leaves in the old encoding (handle() fixed the level of every
        # reply before calling this); both directions switch from the next datagram on.
        self.level = None if level < 0 else level
        return ["(ok compression %d)" % level]

    def _cmd_change_player_types(self, text):
        return ["(error unknown_command)"]
