"""A scripted stand-in for the simulator server's online-coach side.

The package is split by concern: `wire` (datagram framing and number printing),
`params` (the server's parameter and player-type messages), `saycodec` (the players'
say-message items), `world` (players, ball, movement and stamina), `referee` (play modes),
`coachlink` (the coach's commands and their replies), `network` (loss, duplication and
reordering of datagrams), `scenario`, `scorecard` and `server` (sockets, timing, fault
injection).
"""
