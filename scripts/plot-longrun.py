#!/usr/bin/python3
"""Draws a bench_longrun run: the kiosk's resident memory, its picture cache
and its product page opening times over the run, with the warm-up shaded
and the memory's least-squares lines after it (the held one, with an open
preview's window buffer as a level of its own, and the plain one) and after
the cache is full.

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


def slope_with_level(xs, opens, ys):
    """The benchmark's held fit: y = slope * x + level * open + constant,
    open being 1 while a preview's window buffer is there. Returns the slope
    and the constant, or None when the fit is undefined."""
    n = len(xs)
    if n < 3:
        return None
    mx, mo, my = sum(xs) / n, sum(opens) / n, sum(ys) / n
    hh = sum((x - mx) ** 2 for x in xs)
    oo = sum((o - mo) ** 2 for o in opens)
    ho = sum((x - mx) * (o - mo) for x, o in zip(xs, opens))
    hm = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    om = sum((o - mo) * (y - my) for o, y in zip(opens, ys))
    determinant = hh * oo - ho * ho
    if oo == 0 or determinant <= 0:
        return None
    slope = (hm * oo - om * ho) / determinant
    level = (om * hh - hm * ho) / determinant
    return slope, my - slope * mx - level * mo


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
    # Runs from before the kiosk told its picture cache have no such columns.
    cache = [int(row["cache_kib"]) / 1024 for row in samples] if samples and "cache_kib" in samples[0] else []
    cache_full = None
    if cache:
        budget = [int(row["cache_budget_kib"]) / 1024 for row in samples]
        top.plot(minutes, cache, "-", color="tab:cyan", linewidth=0.8, label="picture cache")
        top.plot(minutes, [r - c for r, c in zip(memory, cache)], "-", color="tab:gray", linewidth=0.8,
                 label="resident memory less the picture cache")
        # As the benchmark has it: the first sample with the cache at 95 % of its budget.
        cache_full = next((m for m, c, b in zip(minutes, cache, budget) if b > 0 and c >= 0.95 * b), None)
    # Runs from before the samples told the kinds of mapping apart have no such column.
    if samples and "main_arena_kib" in samples[0]:
        top.plot(minutes, [int(row["main_arena_kib"]) / 1024 for row in samples], "-", color="tab:brown",
                 linewidth=0.8, label="malloc's main arena")
    lines = [(warm_up, "tab:red", "after the warm-up")]
    if cache_full is not None:
        top.axvline(cache_full, color="tab:olive", linestyle=":", linewidth=1)
        lines.append((cache_full, "tab:olive", "after the cache is full"))
    # As the benchmark tells them: a preview is open when the X server's
    # shared buffers are above their least.
    if samples and "shared_kib" in samples[0]:
        shared = [int(row["shared_kib"]) for row in samples]
        least = min(shared)
        after = [(m, 1.0 if sh > least else 0.0, y) for m, sh, y in zip(minutes, shared, memory) if m >= warm_up]
        fit = slope_with_level([m / 60 for m, _, _ in after], [o for _, o, _ in after], [y for _, _, y in after])
        if fit:
            slope, intercept = fit
            ends = [after[0][0], after[-1][0]]
            top.plot(ends, [intercept + slope * m / 60 for m in ends], color="tab:purple", linestyle="--",
                     label="held: least squares after the warm-up, an open preview's level apart: %.3f MB/h" % slope)
    for start, colour, said in lines:
        after = [(m, y) for m, y in zip(minutes, memory) if m >= start]
        line = slope_line([m / 60 for m, _ in after], [y for _, y in after])
        if line:
            slope, intercept = line
            ends = [after[0][0], after[-1][0]]
            top.plot(ends, [intercept + slope * m / 60 for m in ends], color=colour,
                     label="plain least squares %s: %.3f MB/h" % (said, slope))
    top.set_ylabel("memory (MB)")
    top.set_ylim(bottom=0)
    top.legend(loc="lower right", fontsize=8)

    kinds = (("list", "from a list", "tab:green"), ("search", "from the search results", "tab:purple"),
             ("language", "after a language switch", "tab:orange"), ("swipe", "by a swipe", "tab:red"))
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
