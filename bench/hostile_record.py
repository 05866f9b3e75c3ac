#!/usr/bin/env python3
"""Writes the largest, densest record the reader accepts: a million events and
32 MiB, every line padded with spaces. A hand-run input for measuring what
--verify costs at the limits:

    bench/hostile_record.py /tmp/hostile.replay [--keys]
    /usr/bin/time -v build/run/zampo --verify /tmp/hostile.replay

With --keys the events are key presses and releases that the replay runs to
the end, so that the whole verification is measured, not only the reading.
"""
import sys

MAX_BYTES = 32 << 20
MAX_EVENTS = 1_000_000

header = ("zampo-replay 1\nvariant A\nprogram 1.0.0\nstarted 2026-12-16T13:03:13.123\n"
          "hiscore 0\njump-left 0\nshown Im_Base\n")
first = "0 mouse-up Puls_GameA left - 2 3\n"
end = "end closed duration 0 score 0\n"
room = MAX_BYTES - len(header) - len(first) - len(end)
width = room // (MAX_EVENTS - 1)  # every further line, its LF included
keys = "--keys" in sys.argv[2:]
with open(sys.argv[1], "w", newline="") as f:
    f.write(header + first)
    for i in range(1, MAX_EVENTS):
        line = f"{10000 + i} key-{'down' if i % 2 else 'up'} 17" if keys else "seed 1"
        f.write(line.ljust(width - 1) + "\n")
    f.write(end.replace("duration 0", f"duration {10000 + MAX_EVENTS}") if keys else end)
    f.write("\n" * (MAX_BYTES - f.tell()))
