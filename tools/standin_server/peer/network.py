"""An imperfect network between the stand-in and the coach: loss, duplication and
reordering of datagrams, and targeted drops of the first datagram whose text matches.

Each direction has its own random stream, seeded from the scenario's `network.seed` and
the direction's name, and every datagram that may be touched draws the same three numbers
whatever happens to it: the same scenario loses the same datagrams as long as the coach
sends the same ones.
"""

import random
import re
from collections import Counter

DIRECTIONS = ("to_coach", "to_server")
RATES = ("loss", "duplicate", "reorder")


class Route:
    """What happens to one datagram: the datagrams to deliver now, in order, each a
    (text, payload, copy) triple (`copy`: the network's second copy of a duplicated one;
    a held-back datagram comes after the one that overtook it); whether this datagram was
    lost; and notes for the traffic log."""

    def __init__(self):
        self.deliver = []
        self.lost = False
        self.notes = []


class Direction:
    def __init__(self, name, rates, seed, drop_first, matches=None):
        self.name = name
        self.rates = {k: float(rates.get(k, 0.0)) for k in RATES}
        self.rng = random.Random("%d/%s" % (seed, name))
        self.drop_first = [dict(d, regex=re.compile(d["pattern"])) for d in drop_first]
        self.held = None
        self.counts = Counter()
        # Targeted drops that fired, in the order they did (shared by both directions).
        self.matches = [] if matches is None else matches

    def route(self, text, payload, protected=False, when=None):
        """Decide the fate of one datagram. `protected` ones are never lost, duplicated or
        held back (they still release a held-back one); `when` is the match time for the
        records of targeted drops."""
        route = Route()
        for entry in self.drop_first:
            too_early = when is not None and when[0] < entry.get("from_cycle", 0)
            if not entry.get("fired") and not too_early and entry["regex"].search(text):
                entry["fired"] = True
                self.counts["dropped_first"] += 1
                self.matches.append({"direction": self.name, "pattern": entry["pattern"],
                                     "cycle": when[0] if when else None,
                                     "stopped": when[1] if when else None, "text": text[:160]})
                route.notes.append("<dropped first match of %s> %s" % (entry["pattern"], text))
                route.lost = True
                if not protected:
                    self._draw()
                return route
        if protected:
            self._release(route, [(text, payload, False)])
            return route
        lose, duplicate, reorder = self._draw()
        if lose:
            self.counts["lost"] += 1
            route.notes.append("<lost> " + text)
            route.lost = True
            return route
        copies = [(text, payload, False)] + ([(text, payload, True)] if duplicate else [])
        if duplicate:
            self.counts["duplicated"] += 1
            route.notes.append("<duplicated> " + text)
        if reorder and self.held is None:
            self.counts["reordered"] += 1
            route.notes.append("<held back> " + text)
            self.held = copies
            return route
        self._release(route, copies)
        return route

    def flush(self):
        """Whatever is still held back, to be delivered now."""
        held, self.held = self.held or [], None
        return held

    def _draw(self):
        return tuple(self.rng.random() < self.rates[k] for k in RATES)

    def _release(self, route, copies):
        route.deliver.extend(copies)
        if self.held is not None:
            route.deliver.extend(self.held)
            self.held = None


class Network:
    """Both directions of the coach's link, as the scenario's `network` key describes."""

    def __init__(self, conf):
        seed = conf.get("seed", 0)
        drops = conf.get("drop_first", [])
        self.matches = []
        self.directions = {
            name: Direction(name, conf.get(name, {}), seed,
                            [d for d in drops if d["direction"] == name], self.matches)
            for name in DIRECTIONS}

    def __getitem__(self, name):
        return self.directions[name]

    def summary(self):
        result = {name: {k: d.counts[k] for k in ("lost", "duplicated", "reordered",
                                                   "dropped_first")}
                  for name, d in self.directions.items()}
        result["drop_first"] = self.matches
        return result
