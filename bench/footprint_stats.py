#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The statistics of bench/footprint.sh.

  footprint_stats.py median                  the median of the numbers on stdin, one a line ("-"
                                             when there are none)
  footprint_stats.py ticks DAMAGE RECT...    drift and lateness of the first label's ticks: prints
                                             "DRIFT_MS_PER_MIN P50_MS P99_MS TICKS", or "- - - N"
                                             when fewer than 10 ticks were told apart
  footprint_stats.py first-commit LOG        milliseconds from the exec to the first frame of a
                                             start run with WAYLAND_DEBUG=client: LOG holds
                                             "exec SECONDS.MICROSECONDS" (the wall clock just
                                             before the exec) and then the client's messages;
                                             the frame is the first commit of a surface after a
                                             buffer was attached to it ("-" when there is none)

DAMAGE is a record of bench/xwatch/damage_log; each RECT is "LEFT TOP WIDTH HEIGHT" in client
pixels, the first being the label whose ticks are timed and the others the labels beside it.
"""

import re
import statistics
import sys

REPAINT_SHADOW_MS = 50  # a count drawn this soon after other drawing belongs to that repaint
MIN_TICKS = 10


def median(numbers):
    return statistics.median(numbers) if numbers else None


def percentile(values, fraction):
    """The value at that fraction of the sorted values, rounded to the nearest rank."""
    ordered = sorted(values)
    rank = max(1, int(len(ordered) * fraction + 0.5))
    return ordered[min(rank, len(ordered)) - 1]


def within(rect, label):
    x, y, w, h = rect
    left, top, width, height = label
    return x >= left and y >= top and x + w <= left + width and y + h <= top + height


def tick_times(damage_lines, labels):
    """The server time of the first rectangle of each tick of labels[0].

    A background change repaints the window and then, under Wine, each label in a flush of its
    own: a rectangle of the label within REPAINT_SHADOW_MS after a rectangle that is no single
    label's belongs to that repaint, not to a tick."""
    times = []
    other = None
    last = None
    for line in damage_lines:
        fields = line.split()
        if len(fields) < 7 or fields[0] != "rect":
            continue
        t = float(fields[1])
        rect = tuple(int(v) for v in fields[3:7])
        if not any(within(rect, label) for label in labels):
            other = t
            continue
        if not within(rect, labels[0]) or (other is not None and t - other <= REPAINT_SHADOW_MS):
            continue
        if not times or t - last > 500:
            times.append(t)
        last = t
    return times


def drift_and_lateness(times):
    """Least squares of the tick times on their indices on the 1000 ms grid (taken from the
    times, so a skipped tick leaves no gap): the fitted period's excess over 1000 ms per minute
    of ticks, and each tick's distance above the fitted grid moved down to its earliest tick."""
    start = times[0]
    offsets = [t - start for t in times]
    indices = [int(offset / 1000 + 0.5) for offset in offsets]
    fit = statistics.linear_regression(indices, offsets)
    residuals = [offset - (fit.intercept + fit.slope * k) for k, offset in zip(indices, offsets)]
    lowest = min(residuals)
    late = [r - lowest for r in residuals]
    return (fit.slope - 1000) * 60, late


WAYLAND_DEBUG_WRAP_US = 2**32  # libwayland stamps each message with the wall clock's microseconds, mod 2^32


# A request as WAYLAND_DEBUG prints it: "[MILLISECONDS.MMM]  -> wl_surface@3.attach(wl_buffer@14, 0, 0)".
REQUEST = re.compile(r"^\[\s*(\d+)\.(\d{3})\]\s+->\s+(\w+@\d+)\.(\w+)\((.*)\)")


def first_commit_ms(lines):
    """The time from the "exec" line to the first commit of a surface with a buffer attached."""
    start = None
    attached = set()
    for line in lines:
        fields = line.split()
        if len(fields) == 2 and fields[0] == "exec":
            seconds, _, micros = fields[1].partition(".")
            start = (int(seconds) * 1_000_000 + int(micros.ljust(6, "0")[:6])) % WAYLAND_DEBUG_WRAP_US
            continue
        request = REQUEST.match(line)
        if start is None or not request or not request.group(3).startswith("wl_surface@"):
            continue
        stamp = int(request.group(1)) * 1000 + int(request.group(2))
        surface, name, arguments = request.group(3), request.group(4), request.group(5)
        if name == "attach" and arguments.startswith("wl_buffer@"):
            attached.add(surface)
        elif name == "commit" and surface in attached:
            return ((stamp - start) % WAYLAND_DEBUG_WRAP_US) / 1000
    return None


def main(argv):
    if len(argv) == 2 and argv[1] == "median":
        found = median([float(line) for line in sys.stdin if line.strip()])
        print("-" if found is None else f"{found:.1f}")
        return 0
    if len(argv) >= 4 and argv[1] == "ticks":
        labels = [tuple(int(v) for v in rect.split()) for rect in argv[3:]]
        with open(argv[2], encoding="utf-8") as damage:
            times = tick_times(damage, labels)
        if len(times) < MIN_TICKS:
            print(f"- - - {len(times)}")
            return 0
        drift, late = drift_and_lateness(times)
        print(f"{drift:.3f} {percentile(late, 0.50):.1f} {percentile(late, 0.99):.1f} {len(times)}")
        return 0
    if len(argv) == 3 and argv[1] == "first-commit":
        with open(argv[2], encoding="utf-8", errors="replace") as log:
            took = first_commit_ms(log)
        print("-" if took is None else f"{took:.1f}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
