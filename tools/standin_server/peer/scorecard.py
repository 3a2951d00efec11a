"""The scorecard: what the coach did during the match, and how it compares with the truth."""

import re
from collections import Counter

_GROUP = re.compile(r"\((\d+) (-?\d+)\)")


class Scorecard:
    def __init__(self, scenario):
        self.scenario = scenario
        self.commands = Counter()
        self.refused = []
        self.registration = {"registered": False, "refused": []}
        self.substitutions = []
        self.opponent_refusals = []
        self.truth = {unum: [] for unum in range(1, 12)}
        self.tiles = set()
        self.tiles_invalid = []
        self.broadcasts = []
        self.freeform = Counter()
        self.events = []
        self.faults = []
        self.analysed_cycles = set()
        self.tired = {}
        self.sync = Counter()
        self.compression_requests = []
        self.counters = Counter()
        self.last_refused = {}
        self.resent = []
        self.late_play_modes = []
        self.network = {}

    # ---- notes made by the match ---------------------------------------------------------
    def note_cycle(self, cycle, analysed):
        if analysed:
            self.analysed_cycles.add(cycle)

    def note_own_players(self, match):
        for p in match.world.players:
            if p.side == match.coach_side and p.tired_since is not None:
                self.tired.setdefault(p.unum, p.tired_since)

    def note_substitution(self, match, player, tid, by):
        entry = {"cycle": match.cycle, "stopped": match.stopped, "side": player.side,
                 "unum": player.unum, "type": tid, "by": by,
                 "counted": match.kicked_off and by != "kick_off",
                 "recovery_before": round(player.recovery, 4),
                 "tired_since": player.tired_since}
        self.substitutions.append(entry)
        if player.side == match.coach_side:
            self.tired.pop(player.unum, None)
        elif not (by == "kick_off" and player.goalie and tid == 0):
            # The goalie's default type at kick-off is not announced, so it is no news.
            self.truth[player.unum].append({"cycle": match.cycle, "type": tid, "by": by,
                                            "seq": len(self.broadcasts)})

    def note_opponent_refusal(self, match, sub, refusal):
        self.opponent_refusals.append(dict(sub, at=match.cycle, reply=refusal))

    def note_event(self, match, ev):
        self.events.append({"cycle": match.cycle, "type": ev["type"], "side": ev.get("side")})

    def note_fault(self, cycle, stopped, fault):
        self.faults.append({"cycle": cycle, "stopped": stopped, "type": fault["type"]})

    # ---- notes made by the coach link -----------------------------------------------------
    def note_command(self, kind):
        self.commands[kind] += 1

    def note_refusal(self, match, text, reply):
        self.refused.append({"cycle": match.cycle, "stopped": match.stopped,
                             "command": text[:160], "reply": reply})

    def note_answer(self, match, text, answer, delivered, network_copy=False):
        """The last reply to one handled command. A command the coach sends again after an
        identical one was refused is recorded, with whether the reason still held (the same
        refusal again). The network's second copy of a duplicated command is no new command
        of the coach, but its refusal reached the coach like any other."""
        earlier = self.last_refused.get(text)
        if earlier is not None and not network_copy:
            self.resent.append({"command": text[:160],
                                "earlier_cycle": earlier["cycle"],
                                "earlier_stopped": earlier["stopped"],
                                "earlier_reply": earlier["reply"],
                                "earlier_reply_delivered": earlier["delivered"],
                                "cycle": match.cycle, "stopped": match.stopped,
                                "reply": answer, "same_reason": answer == earlier["reply"]})
        if answer.startswith(("(error", "(warning")):
            self.last_refused[text] = {"cycle": match.cycle, "stopped": match.stopped,
                                       "reply": answer, "delivered": delivered}

    def note_tile(self, x, y, valid_location):
        if valid_location:
            self.tiles.add((x, y))
        else:
            self.tiles_invalid.append([x, y])

    def note_broadcast(self, match, text, reply):
        """A free-form message; "(player_types ...)" ones are checked against the truth."""
        accepted = reply == "(ok say)"
        self.freeform["accepted" if accepted else "refused"] += 1
        if not text.startswith("(player_types"):
            return
        checks = {}
        for unum_text, type_text in _GROUP.findall(text):
            unum, named = int(unum_text), int(type_text)
            if not 1 <= unum <= 11:
                continue
            truth = match.world.by_key[(_other(match.coach_side), unum)].assigned
            truth = 0 if truth is None else truth
            if named == -1:
                status = "unknown"
            else:
                status = "correct" if named == truth else "wrong"
            checks[str(unum)] = {"named": named, "truth": truth, "status": status}
        self.broadcasts.append({"cycle": match.cycle, "stopped": match.stopped,
                                "accepted": accepted, "reply": reply, "text": text,
                                "checks": checks})

    # ---- the result ---------------------------------------------------------------------
    def _opponents(self, match):
        result = {}
        for unum in range(1, 12):
            history = self.truth[unum]
            truth = match.world.by_key[(_other(match.coach_side), unum)].assigned if match.coach_side else None
            entry = {"truth": 0 if truth is None else truth,
                     "substituted": bool(history),
                     "changes": [{k: h[k] for k in ("cycle", "type", "by")} for h in history],
                     "wrong_broadcasts": 0, "last_named": None, "first_correct_cycle": None,
                     "cycles_to_first_correct": None, "play_cycles_to_first_correct": None}
            since_seq = history[-1]["seq"] if history else 0
            since_cycle = history[-1]["cycle"] if history else 0
            for i, bc in enumerate(self.broadcasts):
                check = bc["checks"].get(str(unum))
                if check is None:
                    continue
                if check["status"] == "wrong":
                    entry["wrong_broadcasts"] += 1
                if i < since_seq:
                    continue
                entry["last_named"] = check["named"]
                if check["status"] == "correct" and entry["first_correct_cycle"] is None:
                    entry["first_correct_cycle"] = bc["cycle"]
                    entry["cycles_to_first_correct"] = bc["cycle"] - since_cycle
                    entry["play_cycles_to_first_correct"] = sum(
                        1 for c in self.analysed_cycles if since_cycle < c <= bc["cycle"])
            result[str(unum)] = entry
        return result

    def to_dict(self, match, link, end_reason):
        own = [s for s in self.substitutions if s["side"] == match.coach_side]
        opponents = self._opponents(match)
        substituted = [o for o in opponents.values() if o["substituted"]]
        named = [o for o in substituted if o["last_named"] == o["truth"]]
        wrong = [o for o in opponents.values() if o["wrong_broadcasts"] > 0]
        return {
            "scenario": self.scenario["name"],
            "seed": self.scenario["seed"],
            "synchronous": self.scenario["synchronous"],
            "end_reason": end_reason,
            "registration": self.registration,
            "teams": {"l": match.names["l"], "r": match.names["r"]},
            "coach_side": match.coach_side,
            "final_time": [match.cycle, match.stopped],
            "score": [match.score["l"], match.score["r"]],
            "commands": dict(sorted(self.commands.items())),
            "refused": self.refused,
            "refusals": dict(sorted(Counter(r["reply"] for r in self.refused).items())),
            "resent_after_refusal": self.resent,
            "substitutions": own,
            "substitutions_counted": sum(1 for s in own if s["counted"]),
            "first_substitution": [[s["unum"], s["type"]] for s in own
                                   if s["by"] == "coach" and not s["counted"]],
            "tired_not_replaced": {str(k): v for k, v in sorted(self.tired.items())},
            "opponent_substitutions": [s for s in self.substitutions if s["side"] != match.coach_side],
            "opponent_refusals": self.opponent_refusals,
            "logo_tiles_acknowledged": len(self.tiles),
            "logo_tiles_invalid_location": self.tiles_invalid,
            "freeform": {"accepted": self.freeform["accepted"], "refused": self.freeform["refused"]},
            "broadcasts": self.broadcasts,
            "opponents": opponents,
            "opponent_types": {"substituted": len(substituted), "named_correctly": len(named),
                               "wrong": len(wrong),
                               "undetermined": len(substituted) - len(named)},
            "analysed_periods": _periods(sorted(self.analysed_cycles)),
            "compression": {"requests": self.compression_requests, "final_level": link.level},
            "eye_on_at_end": link.eye,
            "sync": dict(self.sync),
            "events": self.events,
            "faults_injected": self.faults,
            "counters": dict(self.counters),
            "network": self.network,
            "late_play_modes": self.late_play_modes,
        }


def _other(side):
    return "r" if side == "l" else "l"


def _periods(cycles):
    """Sorted cycles as [first, last] runs of consecutive ones."""
    runs = []
    for c in cycles:
        if runs and runs[-1][1] == c - 1:
            runs[-1][1] = c
        else:
            runs.append([c, c])
    return runs


def summary_text(card):
    """A short readable account of a scorecard (a dict as written to the JSON file)."""
    lines = []
    teams = card.get("teams", {})
    score = card.get("score", [0, 0])
    reg = card.get("registration", {})
    lines.append("Match %s %d : %d %s, scenario '%s', ended at cycle %d (%s)"
                 % (teams.get("l", "?"), score[0], score[1], teams.get("r", "?"),
                    card.get("scenario", ""), card.get("final_time", [0])[0],
                    card.get("end_reason", "?")))
    if not reg.get("registered"):
        lines.append("The coach never registered.")
        return "\n".join(lines) + "\n"
    comp = card.get("compression", {})
    lines.append("Coach: %s on the %s side, protocol %s, %s mode, compression %s"
                 % (reg.get("team"), "left" if card.get("coach_side") == "l" else "right",
                    "%g" % reg.get("version", 0), "synchronous" if card.get("synchronous") else "normal",
                    comp.get("final_level") if comp.get("final_level") is not None else "off"))
    cmds = card.get("commands", {})
    lines.append("Commands: " + (", ".join("%s %d" % kv for kv in cmds.items()) or "none"))
    refused = card.get("refused", [])
    if refused:
        kinds = Counter(r["reply"] for r in refused)
        lines.append("Refused: %d (%s)" % (len(refused), ", ".join("%s x%d" % kv for kv in kinds.items())))
    else:
        lines.append("Refused: none")
    first = card.get("first_substitution", [])
    lines.append("Before kick-off: " + (", ".join("#%d->%d" % (u, t) for u, t in first) or "no substitution"))
    late = [s for s in card.get("substitutions", []) if s["counted"]]
    for s in late:
        lines.append("Substitution at cycle %d: #%d -> type %d (recovery was %.3f%s)"
                     % (s["cycle"], s["unum"], s["type"], s["recovery_before"],
                        ", tired since cycle %d" % s["tired_since"] if s["tired_since"] is not None else ""))
    lines.append("Logo: %d tiles acknowledged" % card.get("logo_tiles_acknowledged", 0))
    ff = card.get("freeform", {})
    ot = card.get("opponent_types", {})
    lines.append("Opponent types: %d broadcasts (%d accepted, %d refused); %d of %d substituted "
                 "opponents named correctly, %d named wrongly at some time"
                 % (len(card.get("broadcasts", [])), ff.get("accepted", 0), ff.get("refused", 0),
                    ot.get("named_correctly", 0), ot.get("substituted", 0), ot.get("wrong", 0)))
    quick = [o["play_cycles_to_first_correct"] for o in card.get("opponents", {}).values()
             if o.get("play_cycles_to_first_correct") is not None and o.get("substituted")]
    if quick:
        quick.sort()
        lines.append("Analysed cycles to the first correct naming: median %d, worst %d"
                     % (quick[len(quick) // 2], quick[-1]))
    resent = card.get("resent_after_refusal", [])
    if resent:
        lines.append("Sent again after a refusal: %d (%d refused for the same reason)"
                     % (len(resent), sum(1 for r in resent if r["same_reason"])))
    net = card.get("network", {})
    touched = ["%s %s %d" % (d, kind, n) for d in ("to_coach", "to_server")
               for kind, n in net.get(d, {}).items() if n]
    if touched:
        lines.append("Network: " + ", ".join(touched))
    faults = card.get("faults_injected", [])
    if faults:
        lines.append("Faults injected: " + ", ".join("%s@%d" % (f["type"], f["cycle"]) for f in faults))
    return "\n".join(lines) + "\n"
