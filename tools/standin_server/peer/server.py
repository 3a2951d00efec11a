"""Sockets, timing and fault injection around one match.

The coach registers on the well-known port; everything after that (the init reply too)
comes from a fresh port, so a coach that does not follow the sender port is noticed.
"""

import errno
import random
import re
import select
import socket
import time

from .coachlink import CoachLink, command_kind, is_known_command, parse_init
from .match import Match
from .network import Network
from .params import ServerParams
from .registration import Registrations
from .scorecard import Scorecard
from .wire import deflate_datagram, encode_message, inflate_datagram, split_command

MISSED_THINKS_BEFORE_GIVING_UP = 20
# Never lost, duplicated or held back by the imperfect network, so that whether the match
# ran to its end with a goodbye stays checkable.
_TIME_OVER = re.compile(r"\(hear \d+ referee time_over\)")


def escape_line(text):
    """One message as one line of a log: the NUL and newlines written as \\0 and \\n."""
    return text.replace("\0", "\\0").replace("\n", "\\n")


class TrafficLog:
    def __init__(self, path):
        self.file = open(path, "w", encoding="latin-1", errors="replace") if path else None
        self.start = time.monotonic()

    def write(self, direction, text):
        if self.file:
            self.file.write("%9.3f %s %s\n" % (time.monotonic() - self.start, direction,
                                               escape_line(text)))
            self.file.flush()

    def close(self):
        if self.file:
            self.file.close()


class DeliveredLog:
    """Every message text that reached the coach's socket, one per line, in order."""

    def __init__(self, path):
        self.file = open(path, "w", encoding="latin-1", errors="replace") if path else None

    def write(self, text):
        if self.file:
            self.file.write(escape_line(text) + "\n")

    def close(self):
        if self.file:
            self.file.close()


class StandinServer:
    def __init__(self, scenario, host="127.0.0.1", port=0, params_file=None, log_path=None,
                 delivered_path=None):
        self.sc = scenario
        overrides = dict(scenario["server_param"])
        overrides.setdefault("half_time", scenario["half_time"])
        overrides.setdefault("synch_mode", bool(scenario["synchronous"]))
        self.params = ServerParams(params_file, overrides, scenario["player_param"])
        self.card = Scorecard(scenario)
        self.match = Match(scenario, self.params, self.card)
        self.link = CoachLink(self.match, self.params, self.card, scenario["synchronous"])
        self.log = TrafficLog(log_path)
        self.delivered = DeliveredLog(delivered_path)
        self.network = Network(scenario["network"])
        self.fault_rng = random.Random(scenario["seed"] * 31 + 5)
        self.late_rng = random.Random(scenario["seed"] * 4099 + 13)
        self.faults = sorted(scenario["faults"], key=lambda f: f["cycle"])
        self.held_back = []
        self.late_events = []
        self.reg = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.reg.bind((host, port))
        self.reg.setblocking(False)
        self.host = host
        self.port = self.reg.getsockname()[1]
        self.coach = None
        self.coach_addr = None
        self.coach_gone = False
        self.silent = False
        self.registrations = Registrations(scenario["registration"])
        # (side, unum) when the well-known port plays a player port and took a player.
        self.player = None

    # ---- sending -----------------------------------------------------------------------
    def _frame(self, text, level, nul=True):
        data = encode_message(text, nul)
        return data if level is None else deflate_datagram(data, level)

    def _send_raw(self, data, note):
        self.log.write(">", note)
        try:
            self.coach.send(data)
        except OSError as exc:
            if exc.errno in (errno.ECONNREFUSED, errno.EPIPE):
                self.coach_gone = True

    def _now(self):
        return (self.match.cycle, self.match.stopped)

    def send(self, text, level="current", protected=False):
        """Send one message through the imperfect network; returns whether it was not lost
        (a held-back message counts as on its way)."""
        if self.silent or self.coach is None:
            return False
        level = self.link.level if level == "current" else level
        protected = protected or bool(_TIME_OVER.fullmatch(text))
        route = self.network["to_coach"].route(text, self._frame(text, level), protected,
                                               self._now())
        for note in route.notes:
            self.log.write(">", note)
        for sent_text, data, _ in route.deliver:
            self._send_raw(data, sent_text)
            self.delivered.write(sent_text)
        return not route.lost

    # ---- receiving ---------------------------------------------------------------------
    def poll(self, timeout):
        """Wait up to `timeout` seconds for datagrams; handle every pending one and return
        as soon as something was handled."""
        socks = [self.reg] + ([self.coach] if self.coach else [])
        ready, _, _ = select.select(socks, [], [], max(0.0, timeout))
        for sock in ready:
            self._drain(sock)

    def wait_until(self, deadline, stop=lambda: False):
        """Handle datagrams until the deadline or until `stop()` holds."""
        while not stop():
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return
            self.poll(remaining)

    def _drain(self, sock):
        while True:
            try:
                data, addr = sock.recvfrom(65536)
            except BlockingIOError:
                return
            except OSError as exc:
                if exc.errno != errno.ECONNREFUSED:
                    return
                # The coach's port is closed; what it sent before (a goodbye) may still
                # be queued behind the error.
                self.coach_gone = True
                continue
            if sock is self.reg:
                self._registration(data, addr)
            else:
                self._command(data)

    def _registration(self, data, addr):
        text, _ = split_command(data)
        self.log.write("<reg", text)
        if self.coach is not None:
            self._wellknown_after_init(text, addr)
            return
        side, refusal, version, coach_name = parse_init(text, self.match.names)
        if not refusal and not self.registrations.team_there():
            refusal = "(error no_such_team)"
        if refusal:
            self.card.registration["refused"].append({"command": text[:160], "reply": refusal})
            self.log.write(">reg", refusal)
            self.reg.sendto(encode_message(refusal), addr)
            return
        self._open_fresh_port(addr)
        if self.registrations.player_port:
            self._register_player(side, version)
        else:
            self._register_coach(side, version, coach_name)

    def _open_fresh_port(self, addr):
        """Everything after a registration comes from a port of its own."""
        self.coach = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.coach.bind((self.host, 0))
        self.coach.connect(addr)
        self.coach.setblocking(False)
        self.coach_addr = addr

    def _register_coach(self, side, version, coach_name):
        self.match.coach_side = side
        self.card.registration.update({"registered": True, "team": self.match.names[side],
                                       "side": side, "version": version,
                                       "coach_name": coach_name})
        self.send("(init %s ok)" % side, protected=True)
        for message in self.params.messages():
            self.send(message)

    def _register_player(self, side, version):
        """The well-known port is a player port: the init takes one of the team's places."""
        self.player = (side, 1)
        self.card.registration.update({"as_player": {"team": self.match.names[side],
                                                     "side": side, "unum": 1,
                                                     "version": version}})
        self.send(Registrations.player_reply(side, 1), protected=True)
        for message in self.params.messages():
            self.send(message)

    def _play_player(self):
        """A player's sensing each cycle until the player says goodbye (or the silence
        limit); the server keeps his place until then."""
        cycle = 0
        deadline = time.monotonic() + self.sc["end_after_silence_s"]
        left = lambda: self.link.bye or self.coach_gone  # noqa: E731
        while not left() and time.monotonic() < deadline:
            self.send(Registrations.player_sense(cycle))
            self.wait_until(time.monotonic() + self.sc["cycle_ms"] / 1000.0, left)
            cycle += 1
        self.card.registration["as_player"]["said_bye"] = self.link.bye
        return "player_bye" if self.link.bye else ("coach_gone" if self.coach_gone
                                                   else "player_kept")

    def _stay_after_bye(self):
        """The match goes on after the coach left: its place is not given back."""
        if self.registrations.after_bye_s > 0:
            self.wait_until(time.monotonic() + self.registrations.after_bye_s)

    def _wellknown_after_init(self, text, addr):
        """Only registrations belong on the well-known port. The registered coach's commands
        sent there (before it read the init reply that named the fresh port) are refused
        and not run; anything else gets the registration refusals."""
        if text.startswith("(init"):
            reply = Registrations.answer_after_registration(text, self.link.bye)
        elif addr == self.coach_addr and is_known_command(command_kind(text)):
            reply = "(error only_init_allowed_on_init_port)"
        else:
            reply = "(error illegal_command_form)"
        if addr == self.coach_addr:
            # A registered coach writing to the well-known port has not (yet) followed
            # the server to its fresh port.
            self.card.counters["to_wellknown_port_after_init"] += 1
            self.card.note_refusal(self.match, text, reply)
            self.card.note_answer(self.match, text, reply, True)
            self.delivered.write(reply)
        self.log.write(">reg", reply)
        self.reg.sendto(encode_message(reply), addr)

    def _plain(self, data):
        """The received datagram as plain bytes; None when it does not inflate while
        compression is on (such a datagram is lost, as on the server)."""
        if self.link.level is None:
            return data
        return inflate_datagram(data)

    def _command(self, data):
        plain = self._plain(data)
        if plain is None:
            self._handle(data)
            return
        text, _ = split_command(plain)
        route = self.network["to_server"].route(text, data, text.strip() == "(bye)", self._now())
        for note in route.notes:
            self.log.write("<", note)
        for _, payload, copy in route.deliver:
            self._handle(payload, copy)

    def _handle(self, data, network_copy=False):
        # Decoded again on handling: a datagram held back behind a change of compression
        # is read with the encoding in force when it arrives.
        plain = self._plain(data)
        if plain is None:
            self.card.counters["undecodable_datagrams"] += 1
            self.log.write("<", "<undecodable %d bytes>" % len(data))
            return
        text, nul = split_command(plain)
        self.log.write("<", text)
        if self.silent:
            self.card.counters["ignored_while_silent"] += 1
            self.card.note_command(command_kind(text))
            return
        replies = self.link.handle(text, nul)
        delivered = [self.send(reply, level) for reply, level in replies]
        if replies:
            self.card.note_answer(self.match, text, replies[-1][0], delivered[-1], network_copy)

    # ---- faults ------------------------------------------------------------------------
    def _due_faults(self, cycle):
        due = []
        while self.faults and self.faults[0]["cycle"] <= cycle:
            due.append(self.faults.pop(0))
        return due

    def _garbage(self, count):
        for _ in range(count):
            if self.fault_rng.random() < 0.5:
                n = self.fault_rng.randint(1, 200)
                data = bytes(self.fault_rng.randrange(256) for _ in range(n))
            else:
                data = self.fault_rng.choice([b"(", b"((((((", b")", b"(see_global", b"(hear",
                                              b"(hear x y z)", b"(see_global abc)", b"\x00",
                                              b"(ok", b"(change_player_type", b""])
            self._send_raw(data, "<garbage %d bytes>" % len(data))

    # ---- the match ---------------------------------------------------------------------
    def _send_step(self, out, faults):
        kinds = {f["type"] for f in faults}
        for fault in faults:
            self.card.note_fault(out.cycle, out.stopped, fault)
        if "silence" in kinds:
            return
        if "garbage" in kinds:
            self._garbage(max(f.get("count", 3) for f in faults if f["type"] == "garbage"))
        if self.link.eye:
            if "out_of_order" in kinds:
                self.held_back.append(out.see)
            else:
                if "truncated" in kinds:
                    cut = self.fault_rng.randint(10, max(11, len(out.see) // 2))
                    data = self._frame(out.see, self.link.level, nul=False)
                    self._send_raw(data[:cut], out.see[:cut] + "<truncated>")
                else:
                    self.send(out.see)
                if "duplicate" in kinds:
                    self.send(out.see)
                for held in self.held_back:
                    self.send(held)
                self.held_back = []
        for i, hear in enumerate(out.hears):
            if i == 0 and "nul_cut" in kinds:
                data = self._frame(hear + "\0junk after the terminator)", self.link.level)
                self._send_raw(data, hear + "\\0junk")
            else:
                self.send(hear)
        late = self._late_referee(out)
        for event in out.events:
            if event not in late:
                self.send(event)
        self.late_events = late

    def _late_referee(self, out):
        """The referee's announcements of this step when they are to leave after its
        "(think)" (synchronous mode, eye on, by the scenario's chance), else nothing."""
        referee = [e for e in out.events if " referee " in e and e.startswith("(hear ")]
        if not (referee and self.sc["synchronous"] and self.link.eye
                and self.sc["late_play_mode"] > 0):
            return []
        if self.late_rng.random() >= self.sc["late_play_mode"]:
            return []
        self.card.late_play_modes.append([out.cycle, out.stopped])
        return referee

    def _send_late_events(self):
        for event in self.late_events:
            self.send(event)
        self.late_events = []

    def _silence(self, fault):
        """The server falls silent: nothing is sent and commands go unanswered."""
        self.silent = True
        limit = float("inf") if fault.get("forever") else fault["seconds"]
        end = time.monotonic() + min(limit, self.sc["end_after_silence_s"])
        self.wait_until(end, lambda: self.coach_gone or self.link.bye)
        self.silent = False
        return bool(fault.get("forever"))

    def _wait_for_coach(self):
        deadline = time.monotonic() + self.sc["connect_timeout_s"]
        self.wait_until(deadline, lambda: self.coach is not None)
        return self.coach is not None

    def _pace(self, missed):
        """Between two steps: in synchronous mode wait for "(done)" after a "(think)", else
        keep the cycle's real-time pace. Returns the updated count of missed thinks."""
        cycle_s = self.sc["cycle_ms"] / 1000.0
        start = time.monotonic()
        if self.sc["synchronous"] and self.link.eye:
            self.link.done_pending = False
            self.send("(think)")
            self._send_late_events()
            self.card.sync["thinks"] += 1
            if missed >= MISSED_THINKS_BEFORE_GIVING_UP:
                self.wait_until(start + cycle_s)
            else:
                deadline = start + self.sc["think_timeout_ms"] / 1000.0
                self.wait_until(deadline, lambda: self.link.done_pending or self.coach_gone
                                or self.link.bye)
            if self.link.done_pending:
                self.card.sync["dones_in_time"] += 1
                return 0
            if self.link.bye or self.coach_gone:
                return missed
            self.card.sync["missed_thinks"] += 1
            return missed + 1
        self.wait_until(start + cycle_s)
        return missed

    def run(self):
        """Play the match; returns the scorecard as a dict."""
        if not self._wait_for_coach():
            return self._finish("no_coach")
        if self.player is not None:
            return self._finish(self._play_player())
        missed = 0
        reason = "time_over"
        while not self.match.finished:
            if self.link.bye:
                reason = "bye"
                break
            if self.coach_gone:
                reason = "coach_gone"
                break
            out = self.match.step()
            faults = self._due_faults(out.cycle)
            silence = next((f for f in faults if f["type"] == "silence"), None)
            self._send_step(out, faults)
            if silence and self._silence(silence):
                reason = "silence"
                break
            missed = self._pace(missed)
            self._send_late_events()
        if reason == "time_over":
            # Give the coach a moment to say goodbye after the last announcement.
            self.wait_until(time.monotonic() + 1.0, lambda: self.link.bye or self.coach_gone)
            reason = "bye" if self.link.bye else "time_over"
        if reason == "bye":
            self._stay_after_bye()
        return self._finish(reason)

    def _finish(self, reason):
        self.log.close()
        self.delivered.close()
        self.card.network = self.network.summary()
        result = self.card.to_dict(self.match, self.link, reason)
        for sock in (self.reg, self.coach):
            if sock:
                sock.close()
        return result
