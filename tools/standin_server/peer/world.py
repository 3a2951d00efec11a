"""Players and ball, moved by the server's movement rules.

Per running cycle, in this order: every player picks one action (dash, turn, kick, tackle
or nothing); turns change the body at once, dashes and kicks give accelerations (a rare
dash also turns the body a few degrees, as seen on the real server; dashes go sideways
and backwards too, weaker by the server's side and back rates); then each object
moves: velocity += acceleration, speed capped at the type's maximum, a noise vector uniform
in a disc of radius rand × |velocity| added, position += velocity, velocity ×= decay.
Collisions push overlapping players apart afterwards. So for an undisturbed player the
printed velocity is decay × (position now − position before), up to printing.
"""

import math

from .wire import fmt, fmt_int

PITCH_HALF_LENGTH = 52.5
PITCH_HALF_WIDTH = 34.0
SET_PLAY_DISTANCE = 9.15
PENALTY_AREA_LENGTH = 16.5
PENALTY_AREA_HALF_WIDTH = 20.16
# The real server was seen to turn a dashing player's body by 1 to 5 degrees now and then.
DASH_BODY_DRIFT = (1.0, 5.0)

# Home positions of the left team; the right team mirrors them.
HOME = {
    1: (-50.0, 0.0), 2: (-36.0, -20.0), 3: (-37.0, -7.0), 4: (-37.0, 7.0), 5: (-36.0, 20.0),
    6: (-22.0, -14.0), 7: (-21.0, 0.0), 8: (-22.0, 14.0), 9: (-10.0, -20.0), 10: (-11.0, 0.0),
    11: (-10.0, 20.0),
}


def norm_angle(angle):
    return (angle + 180.0) % 360.0 - 180.0


def clamp(value, lo, hi):
    return max(lo, min(hi, value))


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def direction(a, b):
    return math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))


def dash_dir_rate(sp, rel_dir):
    """Full along the body, falling linearly to side_dash_rate at 90 degrees and changing
    linearly to back_dash_rate at 180."""
    off = abs(norm_angle(rel_dir))
    side = sp("side_dash_rate")
    if off <= 90.0:
        return 1.0 - (1.0 - side) * off / 90.0
    return side + (sp("back_dash_rate") - side) * (off - 90.0) / 90.0


def disc_noise(rng, radius):
    """A vector uniform in the disc of the given radius."""
    if radius <= 0.0:
        return 0.0, 0.0
    r = radius * math.sqrt(rng.random())
    a = rng.uniform(-math.pi, math.pi)
    return r * math.cos(a), r * math.sin(a)


class Ball:
    def __init__(self):
        self.pos = [0.0, 0.0]
        self.vel = [0.0, 0.0]
        self.accel = [0.0, 0.0]

    def place(self, x, y):
        self.pos = [x, y]
        self.vel = [0.0, 0.0]
        self.accel = [0.0, 0.0]


class Player:
    def __init__(self, side, unum, ptype, sp):
        self.side = side
        self.unum = unum
        self.goalie = unum == 1
        self.type = ptype
        self.assigned = None  # type id the server gave; None until substituted or kick-off
        self.pos = [0.0, 0.0]
        self.vel = [0.0, 0.0]
        self.accel = [0.0, 0.0]
        self.body = 0.0
        self.neck = 0.0
        self.point_dir = None
        self.point_left = 0
        self.kick_flag = False
        self.kick_linger = False
        self.tackle_left = 0
        self.charged_left = 0
        self.card = None  # "y" once booked
        self.sent_off = False
        self.disturbed = False
        self.roam = None
        self.tired_since = None
        self.reset_stamina(sp)

    @property
    def key(self):
        return (self.side, self.unum)

    def reset_stamina(self, sp):
        self.stamina = sp("stamina_max")
        self.effort = self.type.effort_max
        self.recovery = sp("recover_init")
        self.capacity = sp("stamina_capacity")

    def home(self):
        x, y = HOME[self.unum]
        return (x, y) if self.side == "l" else (-x, -y)


class World:
    """The ball and the 22 players, with a deterministic random source."""

    def __init__(self, params, rng, fatigue=None, dash_body_drift=0.0):
        self.params = params
        self.sp = params.sp
        self.rng = rng
        self.dash_body_drift = dash_body_drift  # chance that a dash turns the body a little
        self.ball = Ball()
        default = params.types[0]
        self.players = [Player(side, unum, default, self.sp)
                        for side in ("l", "r") for unum in range(1, 12)]
        self.by_key = {p.key: p for p in self.players}
        self.last_toucher = None
        fatigue = fatigue or {"from_cycle": 0, "players": {}}
        self.fatigue_from = fatigue.get("from_cycle", 0)
        self.fatigued = {(side, unum) for side, unums in fatigue.get("players", {}).items()
                         for unum in unums}
        self.cycle = 0

    # ---- placement --------------------------------------------------------------
    def on_field(self):
        return [p for p in self.players if not p.sent_off]

    def place_for_kick_off(self, kicking_side):
        """Players to their home positions, facing the other goal; the kicker near the ball."""
        self.ball.place(0.0, 0.0)
        for p in self.players:
            x, y = p.home()
            if p.unum == 10 and p.side == kicking_side:
                x = -3.0 if p.side == "l" else 3.0
                y = 0.5
            p.pos = [x, y]
            p.vel = [0.0, 0.0]
            p.accel = [0.0, 0.0]
            p.body = 0.0 if p.side == "l" else 180.0
            p.neck = 0.0
            p.roam = None

    def start_half(self):
        for p in self.players:
            p.reset_stamina(self.sp)

    def substitute(self, player, ptype):
        player.type = ptype
        player.assigned = ptype.id
        player.reset_stamina(self.sp)
        player.tired_since = None

    # ---- stopped cycles -------------------------------------------------------------
    def idle_step(self):
        """While the clock stands the players only turn their body and neck."""
        for p in self.on_field():
            p.kick_flag = False
            p.disturbed = False
            if self.rng.random() < 0.15:
                p.body = norm_angle(p.body + self.rng.uniform(-60.0, 60.0))
            if self.rng.random() < 0.05:
                p.neck = clamp(p.neck + self.rng.uniform(-45.0, 45.0), -90.0, 90.0)

    # ---- one running cycle ----------------------------------------------------------
    def simulate(self, cycle, kind, setplay_side):
        """One running cycle. `kind` is the play-mode kind ("play_on", "kick_off", "kick_in",
        ...), `setplay_side` the side taking a set play. Returns the side of a player that
        touched the ball with a kick or tackle this cycle, or None."""
        self.cycle = cycle
        for p in self.players:
            p.disturbed = False
        chasers = self._chasers(kind, setplay_side)
        touched = None
        for p in self.on_field():
            action = self._decide(p, kind, setplay_side, chasers)
            side = self._apply(p, action)
            touched = side or touched
        for p in self.on_field():
            self._move(p)
        self._move_ball()
        self._collide()
        for p in self.on_field():
            inside = [clamp(p.pos[0], -PITCH_HALF_LENGTH - 5.0, PITCH_HALF_LENGTH + 5.0),
                      clamp(p.pos[1], -PITCH_HALF_WIDTH - 5.0, PITCH_HALF_WIDTH + 5.0)]
            if inside != p.pos:
                p.pos = inside
                p.disturbed = True
            p.vel[0] *= p.type.decay
            p.vel[1] *= p.type.decay
            self._stamina_step(p, cycle)
        if touched:
            self.last_toucher = touched
        return touched

    def _chasers(self, kind, setplay_side):
        chasers = {}
        for side in ("l", "r"):
            if kind != "play_on" and setplay_side != side:
                continue
            field = [p for p in self.on_field() if p.side == side and not p.goalie
                     and p.tackle_left == 0]
            if field:
                chasers[side] = min(field, key=lambda p: dist(p.pos, self.ball.pos))
        return chasers

    def _power(self, p, normal):
        if p.key in self.fatigued and self.cycle >= self.fatigue_from:
            return 100.0
        return normal

    def _go_to(self, p, target, power, tolerance=0.7):
        d = dist(p.pos, target)
        if d < tolerance:
            return ("turn", self.rng.uniform(-30.0, 30.0)) if self.rng.random() < 0.05 else None
        diff = norm_angle(direction(p.pos, target) - p.body)
        if abs(diff) > 15.0:
            # Real teams also dash sideways and backwards instead of turning first.
            if self.rng.random() < 0.3:
                return ("dash", min(power, 30.0 + 25.0 * d), round(diff))
            speed = math.hypot(*p.vel)
            return ("turn", clamp(diff * (1.0 + p.type.inertia_moment * speed), -180.0, 180.0))
        return ("dash", min(power, 30.0 + 25.0 * d))

    def _decide(self, p, kind, setplay_side, chasers):
        rng = self.rng
        p.kick_flag = p.kick_linger
        p.kick_linger = False
        if p.charged_left > 0:
            p.charged_left -= 1
        if p.point_left > 0:
            p.point_left -= 1
            if p.point_left == 0:
                p.point_dir = None
        elif rng.random() < 0.01:
            p.point_dir = rng.uniform(-180.0, 180.0)
            p.point_left = rng.randint(5, 25)
        if rng.random() < 0.1:
            p.neck = clamp(p.neck + rng.uniform(-40.0, 40.0), -90.0, 90.0)
        if p.tackle_left > 0:
            p.tackle_left -= 1
            return None
        ball = self.ball.pos
        own_goal_x = -PITCH_HALF_LENGTH if p.side == "l" else PITCH_HALF_LENGTH
        if p.goalie:
            target = (own_goal_x * 0.96, clamp(ball[1] * 0.2, -6.0, 6.0))
            return self._go_to(p, target, 50.0, tolerance=1.0)
        d_ball = dist(p.pos, ball)
        if chasers.get(p.side) is p:
            if d_ball <= p.type.kickable_area:
                return ("kick",) + self._kick_choice(p)
            other = chasers.get("r" if p.side == "l" else "l")
            if (kind == "play_on" and other is not None and d_ball < 2.0
                    and dist(other.pos, ball) < 1.5 and rng.random() < 0.05):
                return ("tackle",)
            return self._go_to(p, ball, self._power(p, 100.0), tolerance=0.0)
        if d_ball < 25.0 and rng.random() < 0.004:
            return ("kick",) + self._kick_choice(p)
        if rng.random() < 0.03:
            return ("turn", rng.uniform(-90.0, 90.0))
        hx, hy = p.home()
        target = (hx + ball[0] * 0.35, hy + ball[1] * 0.25)
        if p.key in self.fatigued and self.cycle >= self.fatigue_from:
            if p.roam is None or dist(p.pos, p.roam) < 1.0:
                p.roam = (clamp(hx + rng.uniform(-15.0, 15.0), -50.0, 50.0),
                          clamp(hy + rng.uniform(-12.0, 12.0), -32.0, 32.0))
            target = p.roam
        if kind not in ("play_on", "kick_off") and setplay_side not in (None, p.side):
            if dist(target, ball) < SET_PLAY_DISTANCE + 1.0:
                away = direction(ball, target)
                target = (ball[0] + 11.0 * math.cos(math.radians(away)),
                          ball[1] + 11.0 * math.sin(math.radians(away)))
        return self._go_to(p, target, self._power(p, 45.0))

    def _kick_choice(self, p):
        rng = self.rng
        goal_x = PITCH_HALF_LENGTH if p.side == "l" else -PITCH_HALF_LENGTH
        if rng.random() < 0.5:
            target = (goal_x, rng.uniform(-12.0, 12.0))
            power = rng.uniform(60.0, 100.0)
        else:
            mates = [m for m in self.on_field() if m.side == p.side and m is not p]
            target = tuple(rng.choice(mates).pos)
            power = rng.uniform(30.0, 80.0)
        return power, norm_angle(direction(p.pos, target) - p.body)

    def _apply(self, p, action):
        sp = self.sp
        if action is None:
            return None
        if action[0] == "turn":
            moment = clamp(action[1], sp("minmoment"), sp("maxmoment"))
            moment *= 1.0 + self.rng.uniform(-sp("player_rand"), sp("player_rand"))
            speed = math.hypot(*p.vel)
            p.body = norm_angle(p.body + moment / (1.0 + p.type.inertia_moment * speed))
            return None
        if action[0] == "dash":
            power = clamp(action[1], sp("min_dash_power"), sp("max_dash_power"))
            if p.stamina + p.type.extra_stamina < power:
                power = max(0.0, p.stamina + p.type.extra_stamina)
            p.stamina = max(0.0, p.stamina - power)
            rel_dir = action[2] if len(action) > 2 else 0.0
            a = power * dash_dir_rate(sp, rel_dir) * p.type.dash_power_rate * p.effort
            # The server divides a team's dashes on the top half (y < 0) by its slowness.
            slowness = sp("slowness_on_top_for_left_team" if p.side == "l"
                          else "slowness_on_top_for_right_team")
            if p.pos[1] < 0.0 and slowness > 0.0:
                a /= slowness
            a = min(a, sp("player_accel_max"))
            rad = math.radians(p.body + rel_dir)
            p.accel[0] += a * math.cos(rad)
            p.accel[1] += a * math.sin(rad)
            if self.dash_body_drift > 0.0 and self.rng.random() < self.dash_body_drift:
                drift = self.rng.uniform(*DASH_BODY_DRIFT)
                p.body = norm_angle(p.body + (drift if self.rng.random() < 0.5 else -drift))
            return None
        if action[0] == "kick":
            p.kick_flag = True
            p.kick_linger = self.rng.random() < 0.3
            return self._kick(p, action[1], action[2])
        if action[0] == "tackle":
            p.tackle_left = int(sp("tackle_cycles"))
            if self.rng.random() < 0.5:
                rad = math.radians(p.body)
                accel = 0.8
                self.ball.accel[0] += accel * math.cos(rad)
                self.ball.accel[1] += accel * math.sin(rad)
                return p.side
        return None

    def _kick(self, p, power, rel_dir):
        sp = self.sp
        d = dist(p.pos, self.ball.pos)
        if d > p.type.kickable_area:
            return None  # an attempt that misses: flagged, no effect
        power = clamp(power, sp("minpower"), sp("maxpower"))
        dir_diff = abs(norm_angle(direction(p.pos, self.ball.pos) - p.body))
        gap = max(0.0, d - p.type.size - sp("ball_size"))
        eff = 1.0 - 0.25 * dir_diff / 180.0 - 0.25 * gap / p.type.kickable_margin
        a = min(power * p.type.kick_power_rate * eff, sp("ball_accel_max"))
        rad = math.radians(p.body + rel_dir)
        self.ball.accel[0] += a * math.cos(rad)
        self.ball.accel[1] += a * math.sin(rad)
        return p.side

    def _move(self, p):
        vx = p.vel[0] + p.accel[0]
        vy = p.vel[1] + p.accel[1]
        speed = math.hypot(vx, vy)
        if speed > p.type.speed_max:
            vx *= p.type.speed_max / speed
            vy *= p.type.speed_max / speed
            speed = p.type.speed_max
        nx, ny = disc_noise(self.rng, self.sp("player_rand") * speed)
        p.vel = [vx + nx, vy + ny]
        p.pos[0] += p.vel[0]
        p.pos[1] += p.vel[1]
        p.accel = [0.0, 0.0]

    def _move_ball(self):
        sp = self.sp
        b = self.ball
        vx = b.vel[0] + b.accel[0]
        vy = b.vel[1] + b.accel[1]
        speed = math.hypot(vx, vy)
        if speed > sp("ball_speed_max"):
            vx *= sp("ball_speed_max") / speed
            vy *= sp("ball_speed_max") / speed
            speed = sp("ball_speed_max")
        nx, ny = disc_noise(self.rng, sp("ball_rand") * speed)
        b.vel = [vx + nx, vy + ny]
        b.pos[0] += b.vel[0]
        b.pos[1] += b.vel[1]
        b.vel[0] *= sp("ball_decay")
        b.vel[1] *= sp("ball_decay")
        b.accel = [0.0, 0.0]

    def _collide(self):
        """Overlapping players are pushed apart along the line between them, to a little more
        than touching distance, and bounce (velocity × −0.1); a ball inside a player is
        pushed out to its edge."""
        field = self.on_field()
        for i, a in enumerate(field):
            for b in field[i + 1:]:
                need = a.type.size + b.type.size
                d = dist(a.pos, b.pos)
                if d >= need:
                    continue
                if d < 1e-9:
                    ang = self.rng.uniform(-math.pi, math.pi)
                    ux, uy = math.cos(ang), math.sin(ang)
                else:
                    ux, uy = (b.pos[0] - a.pos[0]) / d, (b.pos[1] - a.pos[1]) / d
                # Pushed apart a little beyond touching, as the server leaves them.
                push = (need + self.rng.uniform(0.02, 0.10) - d) / 2.0
                a.pos[0] -= ux * push
                a.pos[1] -= uy * push
                b.pos[0] += ux * push
                b.pos[1] += uy * push
                for q in (a, b):
                    q.vel = [-0.1 * q.vel[0], -0.1 * q.vel[1]]
                    q.disturbed = True
        ball = self.ball
        for p in field:
            need = p.type.size + self.sp("ball_size")
            d = dist(p.pos, ball.pos)
            if 1e-9 < d < need:
                ux, uy = (ball.pos[0] - p.pos[0]) / d, (ball.pos[1] - p.pos[1]) / d
                ball.pos = [p.pos[0] + ux * need, p.pos[1] + uy * need]
                ball.vel = [-0.1 * ball.vel[0], -0.1 * ball.vel[1]]

    def _stamina_step(self, p, cycle):
        sp = self.sp
        smax = sp("stamina_max")
        s = p.stamina
        if s <= sp("recover_dec_thr") * smax and p.recovery > sp("recover_min"):
            p.recovery = max(sp("recover_min"), p.recovery - sp("recover_dec"))
        if s <= sp("effort_dec_thr") * smax:
            if p.effort > p.type.effort_min:
                p.effort = max(p.type.effort_min, p.effort - sp("effort_dec"))
        elif s >= sp("effort_inc_thr") * smax and p.effort < p.type.effort_max:
            p.effort = min(p.type.effort_max, p.effort + sp("effort_inc"))
        inc = min(p.type.stamina_inc_max * p.recovery, smax - s)
        if p.capacity >= 0.0:
            inc = min(inc, p.capacity)
            p.capacity = max(0.0, p.capacity - inc)
        p.stamina = min(smax, s + inc)
        if p.tired_since is None and p.recovery < sp("recover_init") - 0.002:
            p.tired_since = cycle

    # ---- referee's hand ---------------------------------------------------------------
    def clear_around(self, defending_side, center, radius=SET_PLAY_DISTANCE):
        """Move the defending side's players out of the circle around a set play's ball,
        as the referee does; their velocity is kept, so the move shows as a push."""
        for p in self.on_field():
            if p.side != defending_side:
                continue
            d = dist(p.pos, center)
            if d >= radius:
                continue
            if d < 1e-9:
                ux, uy = (-1.0 if p.side == "l" else 1.0), 0.0
            else:
                ux, uy = (p.pos[0] - center[0]) / d, (p.pos[1] - center[1]) / d
            p.pos = [center[0] + ux * (radius + 0.05), center[1] + uy * (radius + 0.05)]
            p.disturbed = True

    def clear_penalty_area(self, defending_side, area_side):
        """At a goal kick the referee also moves the other side's players out of the kicking
        side's penalty area, to its nearest edge."""
        sign = -1.0 if area_side == "l" else 1.0
        inner_x = PITCH_HALF_LENGTH - PENALTY_AREA_LENGTH
        for p in self.on_field():
            x, y = p.pos[0] * sign, p.pos[1]
            if p.side != defending_side or x <= inner_x or abs(y) >= PENALTY_AREA_HALF_WIDTH:
                continue
            to_side = PENALTY_AREA_HALF_WIDTH - abs(y)
            if x - inner_x <= to_side:
                p.pos[0] = sign * (inner_x - 0.05)
            else:
                p.pos[1] = math.copysign(PENALTY_AREA_HALF_WIDTH + 0.05, y if y else 1.0)
            p.disturbed = True

    # ---- the global view ----------------------------------------------------------------
    def player_entry(self, p, team_name, look_form=False):
        head = '(p "%s" %d%s)' % (team_name, p.unum, " goalie" if p.goalie else "")
        words = [head, fmt(p.pos[0]), fmt(p.pos[1]), fmt(p.vel[0]), fmt(p.vel[1]),
                 fmt_int(norm_angle(p.body)), fmt_int(p.neck)]
        if p.point_dir is not None:
            words.append(fmt_int(norm_angle(p.point_dir)))
        if p.tackle_left > 0:
            words.append("t")
        elif look_form:
            pass
        elif p.kick_flag:
            words.append("k")
        elif p.charged_left > 0 and p.point_dir is None:
            words.append("f")
        if p.card and not look_form:
            words.append(p.card)
        return "(" + " ".join(words) + ")"

    def view_body(self, team_names, look_form=False):
        b = self.ball
        parts = ["((g r) 52.5 0)", "((g l) -52.5 0)",
                 "((b) %s %s %s %s)" % (fmt(b.pos[0]), fmt(b.pos[1]), fmt(b.vel[0]), fmt(b.vel[1]))]
        for p in self.on_field():
            parts.append(self.player_entry(p, team_names[p.side], look_form))
        return " ".join(parts)
