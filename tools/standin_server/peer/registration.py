"""Who may register on the well-known port, and what it answers, as the real server does.

The real server takes an online coach only once a player of its team is connected and
answers `(error no_such_team)` until then; a coach's place is never given back in a match
(after its `(bye)` a new init gets `(error connection_failed)`, while it holds the place,
or after it died without a goodbye, `(error already_have_coach)`); and the same init sent
to the player port registers a player, `(init l 1 before_kick_off)`.

The scenario's `registration` settings choose when "a player of the team is there" (seconds
after the stand-in started, or a number of inits refused first) and whether the well-known
port plays the coach port or a player port.
"""

import time

PLAYER_MODE = "before_kick_off"


class Registrations:
    def __init__(self, settings, clock=time.monotonic):
        self.clock = clock
        self.start = clock()
        self.players_after_s = float(settings["players_after_s"])
        self.players_after_inits = int(settings["players_after_inits"])
        self.player_port = settings["port"] == "player"
        self.after_bye_s = float(settings["after_bye_s"])
        self.not_yet = 0

    def team_there(self):
        """Whether a player of the team has connected by now; each init refused for the lack
        of one counts toward `players_after_inits`."""
        if (self.clock() - self.start >= self.players_after_s
                and self.not_yet >= self.players_after_inits):
            return True
        self.not_yet += 1
        return False

    @staticmethod
    def answer_after_registration(text, coach_said_bye):
        """The well-known port's answer to an init once the team's coach place is taken."""
        if not text.startswith("(init"):
            return None
        return "(error connection_failed)" if coach_said_bye else "(error already_have_coach)"

    @staticmethod
    def player_reply(side, unum=1):
        """A player's init reply: side, uniform number and the play mode."""
        return "(init %s %d %s)" % (side, unum, PLAYER_MODE)

    @staticmethod
    def player_sense(cycle):
        """What a player is sent each cycle instead of a coach's view."""
        return ("(sense_body %d (view_mode high normal) (stamina 8000 1 130600) (speed 0 0) "
                "(head_angle 0) (kick 0) (dash 0) (turn 0) (say 0))" % cycle)
