"""One match: the clock, the referee's play modes, substitutions and what each step says.

The clock stands (the cycle stays, the stopped count grows) before kick-off, after a goal
and during fouls and offsides; there the players only turn. Referee announcements of a step
go out after that step's global view, so a view never carries an older cycle than a play
mode that was already announced.
"""

import random

from . import saycodec
from .world import PITCH_HALF_LENGTH, PITCH_HALF_WIDTH, World, clamp, dist

STOPPED_KINDS = ("before_kick_off", "after_goal", "offside", "foul_charge", "foul_push",
                 "back_pass", "free_kick_fault", "catch_fault", "time_over")
ANALYSED_KINDS = ("play_on", "kick_in", "free_kick", "corner_kick", "goal_kick")
SET_PLAY_TIMEOUT = 150


def other(side):
    return "r" if side == "l" else "l"


class StepOutput:
    """What one step sends the coach, in this order: the view, the players' says, then the
    announcements (referee and substitutions)."""

    def __init__(self, cycle, stopped):
        self.cycle = cycle
        self.stopped = stopped
        self.see = None
        self.hears = []
        self.events = []


class Match:
    def __init__(self, scenario, params, scorecard):
        self.sc = scenario
        self.params = params
        self.card = scorecard
        seed = scenario["seed"]
        self.world = World(params, random.Random(seed * 7919 + 1), scenario["fatigue"],
                           scenario["dash_body_drift"])
        self.say_rng = random.Random(seed * 104729 + 2)
        self.names = {"l": scenario["teams"]["left"], "r": scenario["teams"]["right"]}
        self.coach_side = None
        self.cycle = 0
        self.stopped = 0
        self.kind = "before_kick_off"
        self.mode_side = None
        self.countdown = scenario["before_kick_off_steps"]
        self.after_countdown = ("kick_off", "l")
        self.half = 1
        self.kicked_off = False
        self.score = {"l": 0, "r": 0}
        self.playon_start = 0
        self.subs_used = {"l": 0, "r": 0}
        self.setplay_age = 0
        self.events = list(scenario["events"])
        self.opponent_subs = sorted(scenario["opponent_subs"], key=lambda s: s["cycle"])
        self.finished = False
        self.steps = 0
        self.view_mode = None  # play mode in force at the previous step's view
        self.world.place_for_kick_off("l")

    # ---- clock -------------------------------------------------------------------------
    @property
    def clock_stopped(self):
        return self.kind in STOPPED_KINDS

    @property
    def normal_time(self):
        return self.params.half_cycles * self.params.normal_halfs

    def _set_mode(self, kind, side, text, out):
        self.kind = kind
        self.mode_side = side
        self.setplay_age = 0
        if kind == "play_on":
            self.playon_start = self.cycle
        out.events.append("(hear %d referee %s)" % (self.cycle, text))

    # ---- one step ----------------------------------------------------------------------
    def step(self):
        """Advance the clock and play one step. Between steps `cycle` and `stopped` name the
        time of the last step, which is the time the server answers commands with."""
        if self.steps > 0:
            if self.clock_stopped:
                self.stopped += 1
            else:
                self.cycle += 1
                self.stopped = 0
        out = StepOutput(self.cycle, self.stopped)
        touched = None
        mode = (self.kind, self.mode_side)
        if self.clock_stopped:
            self.world.idle_step()
        else:
            touched = self.world.simulate(self.cycle, self.kind, self.mode_side)
            if self.kind not in ("play_on", "time_over") and self.mode_side:
                self.world.clear_around(other(self.mode_side), self.world.ball.pos)
                if self.kind == "goal_kick":
                    self.world.clear_penalty_area(other(self.mode_side), self.mode_side)
            # A coach compares a view with the one before: the first view of a new play
            # mode shows a change of rules rather than play, so it is no analysed cycle.
            self.card.note_cycle(self.cycle, self.kind in ANALYSED_KINDS and mode == self.view_mode)
        self.view_mode = mode
        self.card.note_own_players(self)
        out.see = "(see_global %d %s)" % (self.cycle, self.world.view_body(self.names))
        out.hears = self._hears()
        self._opponent_coach(out)
        self._referee(touched, out)
        self.steps += 1
        return out

    def look_reply(self):
        return "(ok look %d %s)" % (self.cycle, self.world.view_body(self.names, look_form=True))

    def ball_position_word(self):
        x, y = self.world.ball.pos
        if abs(x) > PITCH_HALF_LENGTH and abs(y) < self.params.sp("goal_width") / 2.0:
            return "goal_r" if x > 0 else "goal_l"
        if abs(x) > PITCH_HALF_LENGTH or abs(y) > PITCH_HALF_WIDTH:
            return "out_of_field"
        return "in_field"

    # ---- players' say messages ----------------------------------------------------------
    def _hears(self):
        say = self.sc["say"]
        if say["every"] <= 0 or self.steps % say["every"] != 0:
            return []
        sp = self.params.sp
        rng = self.say_rng
        ball = self.world.ball
        near = min(self.world.on_field(), key=lambda p: dist(p.pos, ball.pos))
        hears = []
        for p in self.world.on_field():
            text = (saycodec.recovery_item(p.recovery, sp("recover_init"), sp("recover_min"))
                    + saycodec.stamina_item(p.stamina, sp("stamina_max")))
            if say["extra_items"]:
                if p is near and rng.random() < 0.3:
                    text += saycodec.ball_item(ball.pos, ball.vel, sp("ball_speed_max"))
                elif rng.random() < 0.1:
                    mate = rng.choice([m for m in self.world.on_field() if m.side == p.side])
                    text += saycodec.teammate_item(mate.unum, mate.pos, mate.body)
            if (say["opponent_chatter"] and p.side != self.coach_side
                    and rng.random() < 0.05):
                text = "(go %d) now" % rng.randint(1, 11)
            sender = '(p "%s" %d%s)' % (self.names[p.side], p.unum, " goalie" if p.goalie else "")
            hears.append('(hear %d %s "%s")' % (self.cycle, sender, text))
        return hears

    # ---- substitutions ----------------------------------------------------------------
    @property
    def extra_time(self):
        """Cycles of extra time the server's parameters allow after normal time."""
        sp = self.params.server
        return sp.int("nr_extra_halfs") * sp.int("extra_half_time") * 10

    def substitute(self, side, unum, tid, by):
        """Apply the server's substitution rules, its checks in its own order (the first
        that fails answers); returns the refusal text or None."""
        pp = self.params.pp
        if self.kind == "play_on":
            return "(warning cannot_sub_while_playon)"
        if self.cycle >= self.normal_time + self.extra_time:
            return "(warning cannot_sub_while_penalty_shootouts)"
        if self.kicked_off and self.subs_used[side] >= int(pp("subs_max")):
            return "(warning no_subs_left)"
        if not 0 <= tid < len(self.params.types):
            return "(error out_of_range_player_type)"
        if not self._type_free(side, tid):
            # Every holder counts, the changing player too: a change already made is
            # refused when asked again.
            return "(warning no_left_of_that_type)"
        if not 1 <= unum <= 11:
            return "(warning no_such_player)"
        self._assign(side, unum, tid, by)
        if self.kicked_off:
            self.subs_used[side] += 1
        return None

    def _assign(self, side, unum, tid, by):
        player = self.world.by_key[(side, unum)]
        self.card.note_substitution(self, player, tid, by)
        self.world.substitute(player, self.params.types[tid])

    def _type_free(self, side, tid):
        """Whether one more player of the side may take the type."""
        pp = self.params.pp
        if tid == 0 and int(pp("allow_mult_default_type")):
            return True
        used = sum(1 for p in self.world.players if p.side == side and p.assigned == tid)
        return used < int(pp("pt_max"))

    def _lowest_free_type(self, side):
        return next((tid for tid in range(len(self.params.types)) if self._type_free(side, tid)), 0)

    def _announce_change(self, side, unum, tid, out):
        if side == self.coach_side:
            out.events.append("(change_player_type %d %d)" % (unum, tid))
        else:
            out.events.append("(change_player_type %d)" % unum)

    def _first_kick_off_types(self, out):
        """Every player whose coach did not choose a type gets the lowest free one; the
        goalie's default type is not announced."""
        for side in ("l", "r"):
            for p in [q for q in self.world.players if q.side == side]:
                if p.assigned is not None:
                    continue
                tid = 0 if p.goalie and self._type_free(side, 0) else self._lowest_free_type(side)
                self._assign(side, p.unum, tid, "kick_off")
                if not (p.goalie and tid == 0):
                    self._announce_change(side, p.unum, tid, out)

    def _opponent_coach(self, out):
        """The other team's coach makes the scenario's substitutions once it may."""
        if self.coach_side is None:
            return
        side = other(self.coach_side)
        while self.opponent_subs and self.opponent_subs[0]["cycle"] <= self.cycle:
            if self.kind == "play_on" or (self.kind == "before_kick_off" and self.stopped < 1):
                return
            sub = self.opponent_subs.pop(0)
            refusal = self.substitute(side, sub["unum"], sub["type"], "opponent_coach")
            if refusal:
                self.card.note_opponent_refusal(self, sub, refusal)
            else:
                self._announce_change(side, sub["unum"], sub["type"], out)

    # ---- referee -----------------------------------------------------------------------
    def _referee(self, touched, out):
        if self.countdown is not None:
            self.countdown -= 1
            if self.countdown <= 0:
                self.countdown = None
                self._after_countdown(out)
            return
        if self.kind == "time_over":
            return
        if self.cycle >= self.params.half_cycles * self.half:
            self._end_of_half(out)
            return
        if self.kind != "play_on":
            if touched:
                self._set_mode("play_on", None, "play_on", out)
                return
            self.setplay_age += 1
            if self.setplay_age > SET_PLAY_TIMEOUT:
                self._set_mode("play_on", None, "drop_ball", out)
            return
        if self.events and self.events[0]["cycle"] <= self.cycle:
            self._scenario_event(self.events.pop(0), out)
            return
        self._ball_out(out)

    def _after_countdown(self, out):
        what, side = self.after_countdown
        self.after_countdown = None
        if what == "kick_off":
            self.world.place_for_kick_off(side)
            if not self.kicked_off:
                self._first_kick_off_types(out)
                self.kicked_off = True
            if self.cycle == self.params.half_cycles * (self.half - 1):
                self.world.start_half()
            self._set_mode("kick_off", side, "kick_off_" + side, out)
        elif what == "time_over":
            self._set_mode("time_over", None, "time_over", out)
            self.countdown = self.sc["game_over_steps"]
            self.after_countdown = ("finish", None)
        elif what == "finish":
            self.finished = True
        else:
            self._place_set_play(what, side)
            self._set_mode(what, side, "%s_%s" % (what, side), out)

    def _end_of_half(self, out):
        if self.half < self.params.normal_halfs:
            self._set_mode("half_time", None, "half_time", out)
            self.half += 1
            self._set_mode("before_kick_off", None, "before_kick_off", out)
            self.world.place_for_kick_off("r" if self.half % 2 == 0 else "l")
            self.countdown = self.sc["half_time_break_steps"]
            self.after_countdown = ("kick_off", "r" if self.half % 2 == 0 else "l")
        else:
            self._set_mode("time_over", None, "time_up", out)
            self.countdown = 1
            self.after_countdown = ("time_over", None)

    def _scenario_event(self, ev, out):
        kind = ev["type"]
        side = ev.get("side")
        self.card.note_event(self, ev)
        if kind == "goal":
            self.score[side] += 1
            self._set_mode("after_goal", side, "goal_%s_%d" % (side, self.score[side]), out)
            self.countdown = self.sc["after_goal_steps"]
            self.after_countdown = ("kick_off", other(side))
        elif kind == "foul":
            self._set_mode("foul_charge", side, "foul_charge_" + side, out)
            offender = self._offender(side, ev.get("unum"))
            if offender is not None:
                offender.charged_left = int(self.params.sp("foul_cycles"))
                self._card(offender, ev.get("card"), out)
            self.countdown = self.sc["foul_steps"]
            self.after_countdown = ("free_kick", other(side))
        elif kind in ("offside", "back_pass", "free_kick_fault"):
            self._set_mode(kind, side, "%s_%s" % (kind, side), out)
            self.countdown = self.sc["foul_steps"]
            follow = "free_kick" if kind == "offside" else "indirect_free_kick"
            self.after_countdown = (follow, other(side))
        elif kind == "drop_ball":
            self._set_mode("play_on", None, "drop_ball", out)
        else:
            self._place_set_play(kind, side)
            self._set_mode(kind, side, "%s_%s" % (kind, side), out)

    def _offender(self, side, unum):
        players = [p for p in self.world.on_field() if p.side == side]
        if unum:
            players = [p for p in players if p.unum == unum]
        if not players:
            return None
        return min(players, key=lambda p: dist(p.pos, self.world.ball.pos))

    def _card(self, player, card, out):
        if card is None:
            return
        if card == "yellow":
            out.events.append("(hear %d referee yellow_card_%s_%d)"
                              % (self.cycle, player.side, player.unum))
            if player.card != "y":
                player.card = "y"
                return
        out.events.append("(hear %d referee red_card_%s_%d)" % (self.cycle, player.side, player.unum))
        player.sent_off = True

    def _place_set_play(self, kind, side):
        ball = self.world.ball
        x, y = ball.pos
        sy = 1.0 if y >= 0 else -1.0
        attack = 1.0 if side == "l" else -1.0
        ckick = self.params.sp("ckick_margin")
        if kind == "kick_in":
            ball.place(clamp(x, -PITCH_HALF_LENGTH + 1, PITCH_HALF_LENGTH - 1), sy * PITCH_HALF_WIDTH)
        elif kind == "corner_kick":
            ball.place(attack * (PITCH_HALF_LENGTH - ckick), sy * (PITCH_HALF_WIDTH - ckick))
        elif kind == "goal_kick":
            ball.place(-attack * (PITCH_HALF_LENGTH - 5.5), sy * 9.16)
        else:
            ball.place(clamp(x, -PITCH_HALF_LENGTH + 1, PITCH_HALF_LENGTH - 1),
                       clamp(y, -PITCH_HALF_WIDTH + 1, PITCH_HALF_WIDTH - 1))

    def _ball_out(self, out):
        x, y = self.world.ball.pos
        toucher = self.world.last_toucher
        if abs(y) > PITCH_HALF_WIDTH + self.params.sp("ball_size"):
            side = other(toucher) if toucher else ("l" if x > 0 else "r")
            self._place_set_play("kick_in", side)
            self._set_mode("kick_in", side, "kick_in_" + side, out)
        elif abs(x) > PITCH_HALF_LENGTH + self.params.sp("ball_size"):
            defending = "r" if x > 0 else "l"
            attacking = other(defending)
            if self.sc["auto_goals"] and abs(y) < self.params.sp("goal_width") / 2.0:
                self._scenario_event({"type": "goal", "side": attacking, "cycle": self.cycle}, out)
            elif toucher == defending:
                self._place_set_play("corner_kick", attacking)
                self._set_mode("corner_kick", attacking, "corner_kick_" + attacking, out)
            else:
                self._place_set_play("goal_kick", defending)
                self._set_mode("goal_kick", defending, "goal_kick_" + defending, out)
