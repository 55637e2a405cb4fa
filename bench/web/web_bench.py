#!/usr/bin/env python3
"""The browser benchmarks, side by side with the same cases natively headless, in one run:

    web_bench.py --prefix build/web/prefix --native build/release --out build/web/bench [--quick]

draw_calls_bench.cpp is built twice (rastelle-emcc for the browser, c++ against the release build
for Linux) and run with Google Benchmark in each; the table gives each case's rate in both and
the browser's over the native one. Then, in the browser alone: the frames a flip loop gets onto
the canvas against the page's animation frames, a key's time from the page to getch, the time
to Grinwell's first frame, and the size of Grinwell's page. --quick runs every case briefly
(for CI, which only checks that the benchmarks still run). Results also go to OUT/results.json.
"""
import argparse
import gzip
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "scripts", "web"))
import browser  # noqa: E402


def deps_prefix():
    out = subprocess.run(["bash", os.path.join(ROOT, "scripts", "web", "build_deps.sh")],
                         check=True, capture_output=True, text=True, timeout=1800).stdout
    return out.strip().splitlines()[-1]


def build(args, deps):
    emcc = os.path.join(args.prefix, "bin", "rastelle-emcc")
    source = os.path.join(HERE, "draw_calls_bench.cpp")
    subprocess.run([emcc, "-O2", source, "-I", os.path.join(deps, "include"), "-L",
                    os.path.join(deps, "lib"), "-lbenchmark", "-o",
                    os.path.join(args.out, "draw_calls_bench.html")], check=True, timeout=600)
    subprocess.run([emcc, "-O2", os.path.join(HERE, "key_latency.c"), "-o",
                    os.path.join(args.out, "key_latency.html")], check=True, timeout=600)
    library = os.path.join(args.native, "bgi")
    subprocess.run(["c++", "-std=c++20", "-O2", source, "-I", os.path.join(ROOT, "bgi", "include"),
                    "-L", library, "-lrastelle", "-Wl,-rpath," + library, "-lbenchmark",
                    "-pthread", "-o", os.path.join(args.out, "draw_calls_bench")],
                   check=True, timeout=600)


def json_of(text):
    start, end = text.find("{"), text.rfind("}")
    if start < 0 or end < start:
        raise RuntimeError("no benchmark results in:\n" + text[-2000:])
    return json.loads(text[start:end + 1])


def rates(report):
    """{case: items (or frames) per second}."""
    out = {}
    for b in report["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        if "frames_per_second" in b:
            out[b["name"]] = b["frames_per_second"]
        elif "items_per_second" in b:
            out[b["name"]] = b["items_per_second"]
    return out


def run_native(args, bench_args):
    env = dict(os.environ, RASTELLE_BACKEND="headless")
    result = subprocess.run([os.path.join(args.out, "draw_calls_bench")] + bench_args, env=env,
                            check=True, capture_output=True, text=True, timeout=900)
    return json_of(result.stdout)


def run_page(b, server, page, bench_args, timeout):
    query = "RASTELLE_BENCH_ARGS=" + "+".join(bench_args)
    b.load(server.url + page + "?" + query)
    status = b.exit_status(timeout)
    if status != 0:
        raise RuntimeError("%s ended with status %d" % (page, status))
    return b.console_text()


def animation_frame_rate(b):
    """The page's animation frames per second, counted over one second."""
    return b._session("POST", "/execute/async", {"script": """
        const done = arguments[arguments.length - 1];
        let frames = 0; const start = performance.now();
        const step = (now) => { ++frames;
          if (now - start < 1000) requestAnimationFrame(step);
          else done(frames * 1000 / (now - start)); };
        requestAnimationFrame(step);""", "args": []})


def key_latency(b, server, presses):
    b.load(server.url + "key_latency.html")
    canvas = b.canvas(0)
    b.wait_for("return document.querySelector('canvas[data-rastelle-window]') !== null", 20)
    latencies = []
    for i in range(presses + 1):
        key = "Escape" if i == presses else "a"
        sent = b.run("const t = performance.now(); arguments[0].dispatchEvent(new KeyboardEvent("
                     "'keydown', {key: arguments[1], bubbles: true})); return t;", canvas, key)
        b.wait_for("const lines = document.getElementById('rastelle-console').textContent"
                          ".split('\\n').filter(l => l.startsWith('got ')); return lines.length > "
                          "arguments[0] ? lines[arguments[0]] : null", 20, i)
        # The page's time of the program's line: an upper bound of the key's way to getch (the
        # line's own way back to the page is in it), on the page's one clock.
        printed = b.run("return document.documentElement.rastelleLastOutput || 0")
        latencies.append(printed - sent)
    b.exit_status(20)
    return latencies[:-1]


def first_frame_ms(b, server):
    b.load(server.url + "grinwell.html")
    value = b.wait_for("return document.documentElement.dataset.rastelleFirstFrame || null", 30)
    canvas = b.canvas(0)
    b.send_keys(canvas, browser.KEYS["Escape"])
    b.exit_status(20)
    return float(value)


def page_size(folder, stem):
    files = [stem + ".js", stem + ".wasm", stem + ".worker.js", "rastelle-fonts.js",
             "rastelle-fonts.data", "rastelle-isolation.js", stem + ".html"]
    sizes = {}
    for name in files:
        path = os.path.join(folder, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                data = f.read()
            sizes[name] = (len(data), len(gzip.compress(data, 9)))
    return sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--quick", action="store_true")
    args = parser.parse_args()
    args.prefix, args.native, args.out = map(os.path.abspath, (args.prefix, args.native, args.out))
    os.makedirs(args.out, exist_ok=True)
    build(args, deps_prefix())
    grinwell = os.path.join(args.out, "grinwell.html")
    subprocess.run([os.path.join(args.prefix, "bin", "rastelle-emcc"), "-O2",
                    os.path.join(ROOT, "demo", "grinwell.cpp"),
                    os.path.join(ROOT, "demo", "smile_face.cpp"), "-o", grinwell],
                   check=True, timeout=600)

    bench_args = ["--benchmark_format=json",
                  "--benchmark_min_time=%s" % ("0.05" if args.quick else "1")]
    native = rates(run_native(args, bench_args))
    server = browser.PageServer(args.prefix, args.out)
    b = browser.Browser()
    try:
        web = rates(json_of(run_page(b, server, "draw_calls_bench.html", bench_args, 900)))
        frame_rate = animation_frame_rate(b)
        flip_args = ["--benchmark_format=json", "--benchmark_filter=BM_flip_loop",
                     "--benchmark_min_time=%s" % ("0.2" if args.quick else "2")]
        flip = json_of(run_page(b, server, "draw_calls_bench.html", flip_args, 300))
        flips = sum(x["iterations"] for x in flip["benchmarks"] if x.get("run_type") != "aggregate")
        painted = b.run("return document.documentElement.rastellePaints || 0")
        latencies = key_latency(b, server, 5 if args.quick else 30)
        first_frame = first_frame_ms(b, server)
    finally:
        b.quit()
        server.close()

    print("%-28s %16s %16s %8s" % ("case", "browser /s", "native /s", "ratio"))
    for name in native:
        if name in web:
            print("%-28s %16.0f %16.0f %8.2f" % (name, web[name], native[name],
                                                web[name] / native[name]))
    print("animation frames/s %.1f; flip loop: %d flips, %d frames painted (flip loop in the "
          "browser %.1f frames/s)" % (frame_rate, flips, painted,
                                      web.get("BM_flip_loop/real_time", 0)))
    print("(the browser counts its animation frames; the native flip loop is bounded only by "
          "the headless window thread)")
    latencies.sort()
    print("key to getch: median %.2f ms, worst %.2f ms over %d keys (a frame: %.1f ms)" % (
        latencies[len(latencies) // 2], latencies[-1], len(latencies), 1000 / frame_rate))
    print("start-up to Grinwell's first frame: %.0f ms" % first_frame)
    sizes = page_size(args.out, "grinwell")
    for name, (raw, packed) in sizes.items():
        print("  %-24s %10d bytes, %10d gzipped" % (name, raw, packed))
    print("  %-24s %10d bytes, %10d gzipped" % (
        "page in all", sum(s[0] for s in sizes.values()), sum(s[1] for s in sizes.values())))
    with open(os.path.join(args.out, "results.json"), "w") as f:
        json.dump({"browser": web, "native": native, "animation_frames_per_second": frame_rate,
                   "flips": flips, "frames_painted": painted, "key_latency_ms": latencies,
                   "first_frame_ms": first_frame, "page_bytes": sizes}, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
