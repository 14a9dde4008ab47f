#!/usr/bin/env python3
"""`varno1-kit check FILE CODE` against one thread of the tool, `taskset -c 0 varno1 FILE OUT.TXT
CODE`, on a seeded corpus read from the page cache, and the table written to its own section of
bench/README.md.

    python3 bench/kit_bench.py [--rounds N] [--size MB] [--no-readme]

Builds the release tool, the kit and the corpus generator (build-kit-bench/), writes the corpus
to a temporary folder (removed at the end), and runs the two in alternation for a code that never
occurs and for the corpus's most frequent character. Prints medians with the spread of the
fastest and the slowest run, MB/s, the ratio of the medians (the kit's time over the tool's) and
the peak resident memory of one more run of each (/usr/bin/time).
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-kit-bench")
MB = 1 << 20
BUILD_JOBS = "4"  # the machine is shared with other builds
HEADING = "## varno1-kit check against one thread of the tool"


def build():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVARNO1_BENCH=ON", "-DVARNO1_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j", BUILD_JOBS, "--target", "varno1", "varno1-kit",
                    "varno1_corpus"], check=True, stdout=subprocess.DEVNULL)
    return [os.path.join(BUILD, name) for name in ("varno1", "varno1-kit", "bench/varno1_corpus")]


def make_corpus(generator, path, size):
    with open(path, "wb") as out:
        info = subprocess.run([generator, str(size)], stdout=out, stderr=subprocess.PIPE,
                              check=True).stderr.decode()
    frequent, _, rare = re.search(r"frequent (\w+) ([\d.]+)% rare (\w+)", info).groups()
    return {"rare": rare, "frequent": frequent}


def timed(args, cwd):
    start = time.perf_counter()
    subprocess.run(args, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def peak_kib(args, cwd):
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *args], cwd=cwd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    return int(result.stderr.strip().splitlines()[-1])


def spread(times, size):
    med = statistics.median(times)
    return med, f"{size / MB / med:,.0f} ({size / MB / max(times):,.0f}..{size / MB / min(times):,.0f})"


def measure(tool, kit, work, corpus, code, rounds):
    tool_run = ["taskset", "-c", "0", tool, corpus, "OUT.TXT", code]
    kit_run = [kit, "check", corpus, code]
    out = os.path.join(work, "OUT.TXT")
    times = {"tool": [], "kit": []}
    subprocess.run(["cat", corpus], stdout=subprocess.DEVNULL)
    for _ in range(rounds):
        if os.path.exists(out):
            os.remove(out)
        times["tool"].append(timed(tool_run, work))
        times["kit"].append(timed(kit_run, work))
    if os.path.exists(out):
        os.remove(out)
    peaks = {"tool": peak_kib(tool_run, work), "kit": peak_kib(kit_run, work)}
    if os.path.exists(out):
        os.remove(out)
    return times, peaks


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--size", type=int, default=512, help="size of the corpus in MB")
    parser.add_argument("--no-readme", action="store_true")
    args = parser.parse_args()
    tool, kit, generator = build()
    size = args.size * MB
    lines = ["| key | `taskset -c 0 varno1` MB/s | `varno1-kit check` MB/s | kit / tool time | "
             "peak memory tool / kit |", "|---|---|---|---|---|"]
    load_before = os.getloadavg()[0]
    with tempfile.TemporaryDirectory(prefix="v1kb") as work:
        corpus = os.path.join(work, "corpus.txt")
        keys = make_corpus(generator, corpus, size)
        for kind in ("rare", "frequent"):
            times, peaks = measure(tool, kit, work, corpus, keys[kind], args.rounds)
            tool_median, tool_figure = spread(times["tool"], size)
            kit_median, kit_figure = spread(times["kit"], size)
            lines.append(f"| {kind} {keys[kind]} | {tool_figure} | {kit_figure} | "
                         f"{kit_median / tool_median:.2f} | {peaks['tool'] / 1024:.1f} / "
                         f"{peaks['kit'] / 1024:.1f} MiB |")
    load_after = os.getloadavg()[0]
    table = "\n".join(lines)
    print(table)
    if not args.no_readme:
        write_section(table, args.rounds, args.size, load_before, load_after)


def write_section(table, rounds, size, load_before, load_after):
    path = os.path.join(ROOT, "bench", "README.md")
    text = open(path).read()
    head, _, rest = text.partition(HEADING)
    _, heading, after = rest.partition("\n## ")
    section = f"""{HEADING}

`python3 bench/kit_bench.py --rounds {rounds} --size {size}`: `varno1-kit check FILE CODE`
alternating with `taskset -c 0 varno1 FILE OUT.TXT CODE` on the generated corpus of {size} MB,
{rounds} rounds, medians in MB/s with the spread of the fastest and the slowest run; the ratio
is of the medians' times (the kit is within its bound at 2 or less). {time.strftime('%Y-%m-%d')},
a load average of {load_before:.1f} at the start and {load_after:.1f} at the end:

{table}

The check reads the text in runs of whole lines, up to 8 of them on threads of their own, each
reading the file at its own place in 1 MiB blocks, while one more thread runs the tool's scan
engine over the whole text to count the context lines (it cannot be split: a marker line's tag
and a line too long reach everything after them). Each line is read three ways: GBK and Big5 a
run of sixteen bytes at a time while they are pairs of a lead whose every trail from 0x80 (GBK)
or 0xA1 (Big5) up is valid, one character at a time elsewhere; UTF-8 sixteen positions at a
time, the bytes in no valid sequence counted as those a reader of one scalar after another
finds invalid. The frequent key costs a padded copy and the literal search of every line that
holds it. Memory is the runs' blocks and line buffers, the same on any size of text.
"""
    tail = ("\n## " + after) if heading else ""
    with open(path, "w") as f:
        f.write(head.rstrip("\n") + "\n\n" + section + tail)


if __name__ == "__main__":
    main()
