"""A tiny scripted coach for the stand-in's own tests: registers, follows the server's
fresh port, speaks plain or deflated datagrams, and runs the server in a thread."""

import socket
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from peer.scenario import load_scenario  # noqa: E402
from peer.server import StandinServer  # noqa: E402
from peer.wire import deflate_datagram, inflate_datagram  # noqa: E402


class ServerThread:
    """A stand-in server on a free loopback port, run in a background thread."""

    def __init__(self, scenario, **kw):
        self.server = StandinServer(load_scenario(scenario), port=0, **kw)
        self.port = self.server.port
        self.result = None
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        self.result = self.server.run()

    def join(self, timeout=30.0):
        self.thread.join(timeout)
        if self.thread.is_alive():
            raise AssertionError("the stand-in did not finish in time")
        return self.result


class Client:
    def __init__(self, port):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.settimeout(2.0)
        self.server = ("127.0.0.1", port)
        self.level = None
        self.log = []

    def __del__(self):
        self.sock.close()

    def send(self, text, nul=True, raw=None):
        data = raw if raw is not None else text.encode("latin-1") + (b"\0" if nul else b"")
        if raw is None and self.level is not None:
            data = deflate_datagram(data, self.level)
        self.sock.sendto(data, self.server)

    def recv(self, timeout=2.0):
        """One message as text (NUL removed); follows the sender's port like a coach."""
        self.sock.settimeout(timeout)
        data, addr = self.sock.recvfrom(65536)
        self.server = addr
        if self.level is not None:
            data = inflate_datagram(data)
        text = data.split(b"\0", 1)[0].decode("latin-1")
        self.log.append(text)
        return text

    def recv_until(self, predicate, timeout=5.0):
        """Messages up to and including the first for which predicate is true."""
        got = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                msg = self.recv(max(0.01, deadline - time.monotonic()))
            except socket.timeout:
                break
            got.append(msg)
            if predicate(msg):
                return got
        raise AssertionError("no matching message; last ones: %r" % [g[:80] for g in got[-5:]])

    def drain(self, seconds):
        """Every message that arrives within the given time."""
        got = []
        deadline = time.monotonic() + seconds
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return got
            try:
                got.append(self.recv(remaining))
            except socket.timeout:
                return got

    def register(self, team="VARTEN_base", version=14):
        self.send("(init %s (version %s))" % (team, version))
        return self.recv_until(lambda m: m.startswith("(player_type (id 17)"))

    def close(self):
        self.sock.close()


class Coach(Client):
    """A client that keeps track of the game as a coach would: the last view's cycle, the
    referee's mode and when play on began; it answers every "(think)" with "(done)"."""

    def __init__(self, port):
        super().__init__(port)
        self.cycle = 0
        self.mode = "before_kick_off"
        self.playon_start = 0

    def track(self, msg):
        if msg.startswith("(see_global "):
            self.cycle = int(msg.split()[1])
        elif " referee " in msg and msg.startswith("(hear "):
            words = msg[1:-1].split()
            self.mode = words[3]
            if self.mode in ("play_on", "drop_ball"):
                self.playon_start = int(words[1])

    def pump(self, until, on_think=None, timeout=10.0):
        """Read until `until(msg)`; at each "(think)" call `on_think(self)`, then answer."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            msg = self.recv(max(0.01, deadline - time.monotonic()))
            self.track(msg)
            if msg == "(think)":
                if on_think:
                    on_think(self)
                self.send("(done)")
            if until(msg):
                return msg
        raise AssertionError("pump timed out")

    def ask(self, command, count=1):
        """Send a command and collect its `count` replies (views and hears skipped)."""
        self.send(command)
        replies = []
        while len(replies) < count:
            msg = self.recv()
            self.track(msg)
            if msg == "(think)":
                self.send("(done)")
            elif not msg.startswith(("(see_global", "(hear")):
                replies.append(msg)
        return replies
