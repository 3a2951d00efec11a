"""The players' say-message items, written from the field tables of the item formats.

Players report their own stamina and recovery, sometimes the ball or a teammate, in a
74-character alphabet. The decoders exist so the tests can check the encoders by round
trip; the coach has its own, independent, decoder.
"""

ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_"
BASE = len(ALPHABET)
_DIGIT = {c: i for i, c in enumerate(ALPHABET)}


def _clamp(value, lo, hi):
    return lo if value <= lo else hi if value >= hi else value


def _rint(value):
    # Round half to even, as the floating-point default rounding mode does.
    return int(round(value))


def digits(value, length):
    """`value` as `length` base-74 characters, most significant first."""
    if value < 0 or value >= BASE ** length:
        raise ValueError("value %d does not fit %d characters" % (value, length))
    out = []
    for _ in range(length):
        out.append(ALPHABET[value % BASE])
        value //= BASE
    return "".join(reversed(out))


def undigits(text):
    value = 0
    for c in text:
        value = value * BASE + _DIGIT[c]
    return value


def percentage_char(rate):
    """A fraction in [0, 1] as one character: digit = rint(73 × rate)."""
    return ALPHABET[_rint(73 * _clamp(rate, 0.0, 1.0))]


def stamina_item(stamina, stamina_max):
    return "s" + percentage_char(stamina / stamina_max)


def recovery_item(recovery, recover_init, recover_min):
    return "r" + percentage_char((recovery - recover_min) / (recover_init - recover_min))


def _pos_vel_bits(pos, vel, ball_speed_max):
    m = ball_speed_max
    x10 = _rint((_clamp(pos[0], -52.5, 52.5) + 52.5) * 1023.0 / 105.0)
    y9 = _rint((_clamp(pos[1], -34.0, 34.0) + 34.0) * 511.0 / 68.0)
    vx6 = _rint((_clamp(vel[0], -m, m) + m) * 63.0 / (2.0 * m))
    vy6 = _rint((_clamp(vel[1], -m, m) + m) * 63.0 / (2.0 * m))
    return ((((x10 << 9) | y9) << 6 | vx6) << 6) | vy6


def ball_item(pos, vel, ball_speed_max):
    """"b" and 5 characters: a 31-bit ball position (10 + 9 bits) and velocity (6 + 6 bits)."""
    return "b" + digits(_pos_vel_bits(pos, vel, ball_speed_max), 5)


def teammate_item(unum, pos, body):
    """"T" and 4 characters: number (radix 11), x (151), y (98), body (180), most significant
    first, with x = 0.7c − 52.5, y = 0.7c − 34 and body = 2c − 180."""
    xc = _clamp(_rint((pos[0] + 52.5) / 0.7), 0, 150)
    yc = _clamp(_rint((pos[1] + 34.0) / 0.7), 0, 97)
    body = ((body + 180.0) % 360.0) - 180.0
    bc = _clamp(_rint((body + 180.0) / 2.0), 0, 179)
    return "T" + digits((((unum - 1) * 151 + xc) * 98 + yc) * 180 + bc, 4)


# ---- decoders, for the stand-in's own tests -----------------------------------------

def decode_percentage(c):
    return _DIGIT[c] / 73.0


def decode_ball(text, ball_speed_max):
    v = undigits(text)
    m = ball_speed_max
    vy = (v & 63) * (2 * m / 63) - m
    vx = ((v >> 6) & 63) * (2 * m / 63) - m
    y = ((v >> 12) & 511) * 68.0 / 511.0 - 34.0
    x = ((v >> 21) & 1023) * 105.0 / 1023.0 - 52.5
    return (x, y), (vx, vy)


def decode_teammate(text):
    v = undigits(text)
    body = 2 * (v % 180) - 180
    v //= 180
    y = 0.7 * (v % 98) - 34.0
    v //= 98
    x = 0.7 * (v % 151) - 52.5
    v //= 151
    return v + 1, (x, y), body
