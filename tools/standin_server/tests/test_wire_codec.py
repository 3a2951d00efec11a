"""Number printing, datagram framing against the real server's captures, and the say-item
encoder against the item formats."""

import sys
import unittest
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from peer import saycodec  # noqa: E402
from peer.params import REPO_ROOT  # noqa: E402
from peer.wire import deflate_datagram, fmt, inflate_datagram, split_command  # noqa: E402

REAL = REPO_ROOT / "tests" / "data" / "real-server"


class NumberPrinting(unittest.TestCase):
    def test_six_significant_digits_like_a_default_stream(self):
        cases = [(0.0, "0"), (-0.0, "-0"), (52.5, "52.5"), (-33.8, "-33.8"),
                 (0.304351234, "0.304351"), (2.22893e-15, "2.22893e-15"),
                 (-7.932041e-11, "-7.93204e-11"), (1234567.0, "1.23457e+06"),
                 (-29.58543, "-29.5854"), (0.0001, "0.0001"), (0.00001, "1e-05")]
        for value, text in cases:
            self.assertEqual(fmt(value), text, value)


class Framing(unittest.TestCase):
    def _samples(self):
        lines = (REAL / "compressed-samples.hex").read_text().splitlines()
        return [(bytes.fromhex(lines[i]), lines[i + 1]) for i in range(0, len(lines) - 1, 2)]

    def test_real_server_datagrams_inflate_one_by_one(self):
        samples = self._samples()
        self.assertGreater(len(samples), 10)
        for data, text in samples:
            plain = inflate_datagram(data)
            # The captures drop the newline the server puts before the team-names NUL.
            self.assertEqual(plain.replace(b"\n\0", b"\0"), text.encode("latin-1") + b"\0")

    def test_deflated_datagram_has_the_servers_shape_and_inflates_alone(self):
        for level, header in ((1, b"\x78\x01"), (0, b"\x78\x01"), (9, b"\x78\xda")):
            data = deflate_datagram(b"(ok say)\0", level)
            self.assertEqual(data[:2], header)
            self.assertTrue(data.endswith(b"\x00\x00\xff\xff"), "sync-flush marker, no trailer")
            self.assertEqual(zlib.decompressobj().decompress(data), b"(ok say)\0")
        # Level 0 is still zlib framing, with a stored block.
        self.assertEqual(deflate_datagram(b"(think)\0", 0)[2], 0x00)

    def test_garbage_does_not_inflate(self):
        self.assertIsNone(inflate_datagram(b"(look)\0"))

    def test_command_text_ends_at_the_first_nul(self):
        self.assertEqual(split_command(b"(look)\0junk"), ("(look)", True))
        self.assertEqual(split_command(b"(look)"), ("(look)", False))
        self.assertEqual(split_command(b"\xff(\0"), ("\xff(", True))


class SayItems(unittest.TestCase):
    def test_percentage_characters(self):
        self.assertEqual(saycodec.percentage_char(0.0), "0")
        self.assertEqual(saycodec.percentage_char(1.0), "_")
        self.assertEqual(saycodec.percentage_char(0.5), "A")  # 36.5 rounds to even
        self.assertEqual(saycodec.percentage_char(1.2), "_")

    def test_fresh_players_say_what_the_real_players_said(self):
        # hear-samples: a rested player reports "r_s_".
        said = (saycodec.recovery_item(1.0, 1.0, 0.5) + saycodec.stamina_item(8000.0, 8000.0))
        self.assertIn('"%s"' % said, (REAL / "hear-samples.txt").read_text())

    def test_a_small_recovery_drop_shows_once_it_passes_half_a_step(self):
        self.assertEqual(saycodec.recovery_item(0.998, 1.0, 0.5), "r_")
        item = saycodec.recovery_item(0.994, 1.0, 0.5)
        decoded = 0.5 + 0.5 * saycodec.decode_percentage(item[1])
        self.assertLess(decoded, 1.0 - 0.002)

    def test_ball_and_teammate_items_round_trip(self):
        for pos, vel in [((0.0, 0.0), (0.0, 0.0)), ((52.5, 34.0), (3.0, -3.0)),
                         ((-12.34, 20.5), (1.2, 0.7)), ((80.0, -50.0), (9.0, 0.0))]:
            item = saycodec.ball_item(pos, vel, 3.0)
            self.assertEqual((item[0], len(item)), ("b", 6))
            (x, y), (vx, vy) = saycodec.decode_ball(item[1:], 3.0)
            self.assertAlmostEqual(x, max(-52.5, min(52.5, pos[0])), delta=0.06)
            self.assertAlmostEqual(y, max(-34.0, min(34.0, pos[1])), delta=0.07)
            self.assertAlmostEqual(vx, max(-3.0, min(3.0, vel[0])), delta=0.05)
            self.assertAlmostEqual(vy, max(-3.0, min(3.0, vel[1])), delta=0.05)
        for unum, pos, body in [(1, (-52.5, -34.0), -180.0), (11, (52.5, 33.9), 179.0),
                                (7, (3.3, -4.4), 45.0)]:
            item = saycodec.teammate_item(unum, pos, body)
            self.assertEqual((item[0], len(item)), ("T", 5))
            got_unum, (x, y), got_body = saycodec.decode_teammate(item[1:])
            self.assertEqual(got_unum, unum)
            self.assertAlmostEqual(x, pos[0], delta=0.36)
            self.assertAlmostEqual(y, pos[1], delta=0.36)
            self.assertAlmostEqual(got_body, body, delta=1.01)

    def test_known_digit_strings(self):
        self.assertEqual(saycodec.digits(75, 2), "11")
        self.assertEqual(saycodec.digits(74 ** 3 - 1, 3), "___")
        with self.assertRaises(ValueError):
            saycodec.digits(74 ** 3, 3)
        # Ball at the centre, at rest: x10 = 512, y9 = 256, both speed codes 32 (rint of 31.5).
        self.assertEqual(saycodec.undigits(saycodec.ball_item((0, 0), (0, 0), 3.0)[1:]),
                         (((512 << 9 | 256) << 6 | 32) << 6) | 32)


if __name__ == "__main__":
    unittest.main()
