#!/usr/bin/env python3
"""Pairs the benchmarks of rastelle_bench by case and prints how ours compares.

Benchmarks are named BM_<Case>_<impl>, optionally followed by Google Benchmark's argument
suffix (/640/480 ...), which stays part of the case. For each case the table shows our
items per second and, for every other implementation of the same case, its rate and the
ratio ours / reference, with the goal where one is set below.

    bench/ratios.py --json results.json            read a saved --benchmark_format=json run
    bench/ratios.py --bench build/rel/bench/rastelle_bench [-- extra benchmark flags]
    bench/ratios.py ... --check                    exit 1 when a goal is missed

With repetitions the median aggregate is used; otherwise the single run. With repetitions the
table also shows the range of the ratio: ours / reference of each repetition against the same
repetition of the reference (lowest to highest).
"""

import argparse
import json
import subprocess
import sys

# Lowest acceptable ours / reference ratio, keyed by (case without arguments, reference).
GOALS = {
    ("FillRect", "wmemset"): 0.8,
    ("CopyBlit", "memcpy"): 0.7,
    ("XorBlit", "xor_loop"): 0.8,
    ("PutImageXor", "xor_loop"): 0.8,
    ("AndBlit", "and_loop"): 0.8,
    ("FloodFill", "wmemset"): 0.1,
    ("BannerText", "cairo"): 2.0,
    ("BannerOuttextxy", "cairo"): 2.0,
    ("DemoFrame", "hand"): 0.5,
    ("Present", "xshm"): 0.8,
    # A flipping loop under X11 draws at least 0.9 times as fast as without a display.
    ("FlipLoop", "headless"): 0.9,
    # A damage report may cost up to twice one lock/unlock of the drawing lock.
    ("DamageReport", "lockpair"): 0.5,
    # One pixel written or read through the public call at most 3 times the raster store's time.
    ("PutPixel", "store"): 0.33,
    ("GetPixel", "store"): 0.33,
    ("Line100", "hand"): 0.7,
    ("Line100", "cairo"): 5,
    ("CircleR25", "hand"): 0.83,
    ("CircleR25", "cairo"): 30,
    ("CircleR100", "hand"): 0.83,
    ("CircleR100", "cairo"): 30,
    ("DiscR25", "hand"): 0.7,
    ("DiscR25", "cairo"): 5,
    ("DiscR100", "hand"): 0.7,
    ("DiscR100", "cairo"): 5,
    ("StarR100", "cairo"): 2,
    # readimagefile may add at most 25 % to the decoding library's own time.
    ("ReadJpeg1080", "libjpeg"): 0.8,
    ("ReadPng1080", "libpng"): 0.8,
}

OURS = "ours"


def split_name(name):
    """Returns (case key, impl) for a benchmark name, or None when it is not BM_<Case>_<impl>.

    Cases are CamelCase and implementations lower case, so the implementation is the run of
    trailing underscore-separated words that begin in lower case (xor_loop is one name).
    """
    if not name.startswith("BM_"):
        return None
    base, slash, args = name.partition("/")
    words = base[3:].split("_")
    cut = len(words)
    while cut > 1 and words[cut - 1][:1].islower():
        cut -= 1
    if cut == len(words):  # no lower-case tail: take the last word
        cut -= 1
    case, impl = "_".join(words[:cut]), "_".join(words[cut:])
    if not case or not impl:
        return None
    return case + slash + args, impl


def load_runs(data):
    """Maps benchmark run name to (items per second, [rate of each repetition]).

    The rate is the median aggregate where there is one, else the middle repetition."""
    singles, medians = {}, {}
    for bench in data.get("benchmarks", []):
        rate = bench.get("items_per_second")
        if rate is None or bench.get("error_occurred"):
            continue
        name = bench.get("run_name") or bench.get("name", "")
        if bench.get("run_type") == "aggregate":
            if bench.get("aggregate_name") == "median":
                medians[name] = rate
        else:
            singles.setdefault(name, []).append((bench.get("repetition_index", 0), rate))
    runs = {}
    for name, values in singles.items():
        repetitions = [rate for _, rate in sorted(values)]
        runs[name] = (sorted(repetitions)[len(repetitions) // 2], repetitions)
    for name, rate in medians.items():
        runs[name] = (rate, runs.get(name, (rate, []))[1])
    return runs


def group(runs):
    """{case key: {impl: (rate, repetitions)}}."""
    cases = {}
    for name, run in runs.items():
        parsed = split_name(name)
        if parsed is None:
            continue
        case, impl = parsed
        cases.setdefault(case, {})[impl] = run
    return cases


def ratio_range(ours, reference):
    """"low-high" of the ratios of paired repetitions, or "-" without repetitions to pair."""
    pairs = [a / b for a, b in zip(ours, reference) if b]
    if len(pairs) < 2 or len(ours) != len(reference):
        return "-"
    return f"{min(pairs):.2f}-{max(pairs):.2f}"


def human(rate):
    for unit, scale in (("G", 1e9), ("M", 1e6), ("k", 1e3)):
        if rate >= scale:
            return f"{rate / scale:.3g}{unit}/s"
    return f"{rate:.3g}/s"


def table(cases):
    """Rows of (case, ours, reference, reference rate, ratio, range, goal, verdict) and missed
    goals."""
    rows, missed = [], []
    for case in sorted(cases):
        impls = cases[case]
        if OURS not in impls:
            continue
        ours, ours_repetitions = impls[OURS]
        references = sorted(i for i in impls if i != OURS)
        if not references:
            rows.append((case, human(ours), "-", "-", "-", "-", "-", ""))
            continue
        base = case.partition("/")[0]
        for ref in references:
            ref_rate, ref_repetitions = impls[ref]
            ratio = ours / ref_rate if ref_rate else float("inf")
            goal = GOALS.get((base, ref))
            verdict = ""
            if goal is not None:
                verdict = "ok" if ratio >= goal else "MISSED"
                if ratio < goal:
                    missed.append((case, ref, ratio, goal))
            rows.append((case, human(ours), ref, human(ref_rate), f"{ratio:.2f}",
                         ratio_range(ours_repetitions, ref_repetitions),
                         f">= {goal:g}" if goal is not None else "-", verdict))
    return rows, missed


def print_table(rows, out=sys.stdout):
    header = ("case", "ours items/s", "reference", "ref items/s", "ours/ref", "range", "goal", "")
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    for row in [header] + rows:
        out.write("  ".join(str(cell).ljust(w) for cell, w in zip(row, widths)).rstrip() + "\n")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--json", help="a file written with --benchmark_format=json ('-': stdin)")
    source.add_argument("--bench", help="the rastelle_bench binary to run")
    parser.add_argument("--check", action="store_true", help="exit 1 when a goal is missed")
    parser.add_argument("extra", nargs="*", help="flags passed on to the benchmark binary")
    args = parser.parse_args(argv)

    if args.json:
        if args.json == "-":
            data = json.load(sys.stdin)
        else:
            with open(args.json, encoding="utf-8") as f:
                data = json.load(f)
    else:
        command = [args.bench, "--benchmark_format=json", *args.extra]
        result = subprocess.run(command, stdout=subprocess.PIPE, check=False)
        if result.returncode != 0:
            sys.stderr.write(f"{args.bench} failed with status {result.returncode}\n")
            return 2
        data = json.loads(result.stdout)

    rows, missed = table(group(load_runs(data)))
    if not rows:
        sys.stderr.write("no BM_<Case>_ours benchmarks with items per second found\n")
        return 2
    print_table(rows)
    for case, ref, ratio, goal in missed:
        sys.stderr.write(f"goal missed: {case} ours/{ref} = {ratio:.2f} < {goal:g}\n")
    return 1 if (args.check and missed) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
