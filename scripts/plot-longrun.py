#!/usr/bin/python3
"""Draws a bench_longrun run: the kiosk's resident memory and its product
page opening times over the run, with the warm-up shaded and the memory's
least-squares line after it.

Usage: scripts/plot-longrun.py [SAMPLES_CSV [PNG]]
SAMPLES_CSV defaults to build/bin/bench_longrun.csv; the opening times are
read from the -openings.csv beside it; the picture is written beside it as
bench_longrun.png unless PNG is given.

Debian's python3-matplotlib (scripts/install-deps.sh) draws it, hence
Debian's own interpreter above.
"""
import csv
import os
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def read_rows(path):
    with open(path, newline="") as handle:
        return list(csv.DictReader(handle))


def slope_line(xs, ys):
    n = len(xs)
    if n < 2:
        return None
    sx, sy = sum(xs), sum(ys)
    sxx = sum(x * x for x in xs)
    sxy = sum(x * y for x, y in zip(xs, ys))
    spread = n * sxx - sx * sx
    if spread == 0:
        return None
    slope = (n * sxy - sx * sy) / spread
    return slope, (sy - slope * sx) / n


def main():
    samples_path = sys.argv[1] if len(sys.argv) > 1 else "build/bin/bench_longrun.csv"
    base, _ = os.path.splitext(samples_path)
    openings_path = base + "-openings.csv"
    picture_path = sys.argv[2] if len(sys.argv) > 2 else base + ".png"

    samples = read_rows(samples_path)
    openings = read_rows(openings_path) if os.path.exists(openings_path) else []
    minutes = [float(row["minutes"]) for row in samples]
    memory = [int(row["resident_kib"]) / 1024 for row in samples]
    # The warm-up is shaded up to the first sample after it.
    warm_up = min([m for m, row in zip(minutes, samples) if row["warm_up"] == "0"], default=0)

    figure, (top, bottom) = plt.subplots(2, 1, figsize=(11, 7), sharex=True)
    figure.suptitle("bench_longrun: one kiosk at 1920x1080, visited through the X server")
    for axes in (top, bottom):
        axes.axvspan(0, warm_up, color="0.9", label="warm-up")
        axes.grid(True, color="0.85")

    top.plot(minutes, memory, ".-", color="tab:blue", markersize=3, linewidth=0.8, label="resident memory")
    after = [(m, y) for m, y in zip(minutes, memory) if m >= warm_up]
    line = slope_line([m / 60 for m, _ in after], [y for _, y in after])
    if line:
        slope, intercept = line
        ends = [after[0][0], after[-1][0]]
        top.plot(ends, [intercept + slope * m / 60 for m in ends], color="tab:red",
                 label="least squares after warm-up: %.3f MB/h" % slope)
    top.set_ylabel("resident memory (MB)")
    top.legend(loc="lower right")

    kinds = (("list", "from a list", "tab:green"), ("search", "from the search results", "tab:purple"),
             ("language", "after a language switch", "tab:orange"))
    for how, said, colour in kinds:
        rows = [row for row in openings if row["how"] == how]
        bottom.plot([float(r["minutes"]) for r in rows], [float(r["open_ms"]) for r in rows], ".", color=colour,
                    markersize=4, label="product page " + said)
    times = [float(row["open_ms"]) for row in openings]
    if times:
        bottom.set_title("median %.1f ms, 95th percentile %.1f ms over %d product pages"
                         % (statistics.median(times), sorted(times)[max(0, int(0.95 * len(times)) - 1)], len(times)),
                         fontsize=10)
        bottom.set_yscale("log")
    bottom.set_ylabel("input to both pictures (ms)")
    bottom.set_xlabel("minutes")
    bottom.legend(loc="upper right")

    figure.tight_layout()
    figure.savefig(picture_path, dpi=100)
    print(picture_path)


if __name__ == "__main__":
    main()
