#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The overlay's start-up as bench/footprint_stats.py reads it from a WAYLAND_DEBUG record; run by
bench/footprint.sh before it measures, and by hand: python3 bench/footprint_stats_test.py"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import footprint_stats  # noqa: E402  (after its folder is on the path)

WRAP_MS = 2**32 / 1000  # libwayland's stamps wrap after 2^32 microseconds


def exec_line(micros):
    return f"exec {micros // 1_000_000}.{micros % 1_000_000:06d}"


def request(ms, text):
    return f"[{ms:10.3f}]  -> {text}"


class FirstCommit(unittest.TestCase):
    def test_cases(self):
        # (what, exec in wall-clock microseconds, the record after it, milliseconds or None)
        cases = [
            ("the first commit after an attach",
             1_797_000_000_000_000 + 500_000, [
                 request(1_797_000_000_000_000 % 2**32 / 1000 + 510.250, "wl_display@1.get_registry(new id wl_registry@2)"),
                 request(1_797_000_000_000_000 % 2**32 / 1000 + 560.000, "wl_surface@3.attach(wl_buffer@14, 0, 0)"),
                 request(1_797_000_000_000_000 % 2**32 / 1000 + 560.125, "wl_surface@3.commit()"),
             ], 60.125),
            ("a commit without a buffer (the layer surface's first) is no frame",
             1_000_000, [
                 request(1_010.000, "wl_surface@3.commit()"),
                 request(1_040.000, "wl_surface@3.attach(wl_buffer@14, 0, 0)"),
                 request(1_041.000, "wl_surface@3.commit()"),
             ], 41.0),
            ("a buffer on another surface does not make this one's commit a frame",
             1_000_000, [
                 request(1_020.000, "wl_surface@7.attach(wl_buffer@9, 0, 0)"),
                 request(1_030.000, "wl_surface@3.commit()"),
                 request(1_045.000, "wl_surface@7.commit()"),
             ], 45.0),
            ("attaching no buffer (nil) is no frame",
             1_000_000, [
                 request(1_020.000, "wl_surface@3.attach(nil, 0, 0)"),
                 request(1_030.000, "wl_surface@3.commit()"),
             ], None),
            ("the stamps wrap between the exec and the frame",
             2**32 - 20_000, [
                 request(WRAP_MS - 5.0, "wl_display@1.get_registry(new id wl_registry@2)"),
                 request(30.000, "wl_surface@3.attach(wl_buffer@14, 0, 0)"),
                 request(31.500, "wl_surface@3.commit()"),
             ], 51.5),
            ("stamps padded with spaces, events and the program's own lines between",
             3_000_000, [
                 "qt.qpa.xcb: a line of the program's own",
                 request(3_001.000, "wl_surface@3.attach(wl_buffer@14, 0, 0)"),
                 "[   3001.200] zwlr_layer_surface_v1@12.configure(4, 274, 88)",
                 request(3_002.000, "wl_surface@3.commit()"),
             ], 2.0),
            ("no exec line", None, [
                request(1_020.000, "wl_surface@3.attach(wl_buffer@14, 0, 0)"),
                request(1_030.000, "wl_surface@3.commit()"),
            ], None),
        ]
        for what, start, record, want in cases:
            with self.subTest(what):
                lines = ([exec_line(start)] if start is not None else []) + record
                got = footprint_stats.first_commit_ms(lines)
                if want is None:
                    self.assertIsNone(got)
                else:
                    self.assertAlmostEqual(got, want, places=3)


if __name__ == "__main__":
    unittest.main()
