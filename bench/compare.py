#!/usr/bin/env python3
"""Throughput of varno1 against the tools a user could pick instead, on seeded corpora read from
the page cache, and the table of one run written to bench/README.md.

    python3 bench/compare.py [--rounds N] [--size MB] [--no-readme] [--windows] [--baseline REV]
                             [--kit]

Builds the release tool, the corpus generator and the read floor (build-bench/), writes the
corpora to a temporary folder (removed at the end), and runs, in alternation, `varno1 FILE
OUT.TXT CODE` (output on the same file system), `LC_ALL=C grep -c -F` with the key's two bytes,
and `cat FILE >/dev/null`. Then, each pair in alternation: the tool against the parallel-read
floor (rare key) and the write floor of its output (frequent key), against `grep -c` and its own
single thread under `taskset -c 0` and `-c 0,1`, through a pipe from `cat` against `cat | grep
-c`, and on NUL bytes against text. Prints medians, spread (min..max around the median), MB/s
and ratios, peak resident memory (/usr/bin/time) and instructions per input byte (callgrind,
small corpus).

With `--windows` it runs the throughput rows with varno1.exe under Wine instead, and then the tool
on the 64 MB corpus into NUL against the same run into a file (written to bench/README.md under
"The Windows build into NUL").

With `--baseline REV` it builds REV in a temporary worktree instead (removed at the end) and runs
each throughput row of the tool alternately with REV's binary and this tree's, checks that both
wrote the same output, and prints both with their ratio; the table goes to bench/README.md under
"Against an earlier commit", the rest of the file kept.

With `--kit` it runs `varno1-kit check FILE CODE` on two processors and on every processor this
process may use, alternately with one thread of the tool (on the third processor it may use, the
first when it has fewer) on the large generated corpus, for the rare and the frequent key, with
the peak memory of one more run of each; the table goes to bench/README.md under its own
heading, the rest of the file kept.
"""
import argparse
import filecmp
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-bench")
MB = 1 << 20
# The machine is shared with other builds.
BUILD_JOBS = "4"
BASELINE_HEADING = "## Against an earlier commit"
SCALING_HEADING = "## By processors and hits"
# The keys of a corpus by how often they occur, as bench/make_corpus.cc names them.
HIT_LABELS = ("absent", "10^2-10^3", "10^5", "10^6", "most frequent")
# The processor sets of the scaling table; "all" is every processor the machine has.
CPU_SETS = ("0", "0-1", "0-3", "0-7", "all")
CHOSEN_SETS = list(CPU_SETS)
WINDOWS_NUL_HEADING = "## The Windows build into NUL"
KIT_HEADING = "## varno1-kit check against one thread of the tool"


def build():
    subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVARNO1_BENCH=ON", "-DVARNO1_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", BUILD, "-j", BUILD_JOBS], check=True,
                   stdout=subprocess.DEVNULL)
    return (os.path.join(BUILD, "varno1"), os.path.join(BUILD, "bench", "varno1_corpus"),
            os.path.join(BUILD, "bench", "varno1_read_floor"))


def build_baseline(rev, work):
    """The release tool of commit `rev`, built in a worktree and a build folder under `work`;
    returns the binary and the worktree, to be removed with remove_baseline."""
    tree = os.path.join(work, "baseline")
    subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, rev], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    build_dir = os.path.join(work, "baseline-build")
    subprocess.run(["cmake", "-S", tree, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Release", "-DVARNO1_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", BUILD_JOBS, "--target", "varno1"],
                   check=True, stdout=subprocess.DEVNULL)
    return os.path.join(build_dir, "varno1"), tree


def remove_baseline(tree):
    subprocess.run(["git", "-C", ROOT, "worktree", "remove", "--force", tree],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_corpus(generator, path, size, verse=False):
    args = [generator, str(size)] + (["--verse"] if verse else [])
    with open(path, "wb") as out:
        info = subprocess.run(args, stdout=out, stderr=subprocess.PIPE, check=True).stderr.decode()
    frequent, share, rare = re.search(r"frequent (\w+) ([\d.]+)% rare (\w+)", info).groups()
    hits = re.search(r"hits absent (\w+) (\d+) sparse (\w+) (\d+) e5 (\w+) (\d+) e6 (\w+) (\d+) "
                     r"frequent (\w+) (\d+)", info).groups()
    by_hits = [(label, hits[2 * i], int(hits[2 * i + 1])) for i, label in enumerate(HIT_LABELS)]
    return {"frequent": frequent, "rare": rare, "share": float(share), "by hits": by_hits}


def repeat_sample(path, size):
    with open(os.path.join(ROOT, "samples", "lunyu.txt"), "rb") as f:
        text = f.read()
    with open(path, "wb") as out:
        for _ in range(size // len(text) + 1):
            out.write(text)
        out.truncate(size)


def timed(args, cwd, stdout=subprocess.DEVNULL, env=None):
    start = time.perf_counter()
    subprocess.run(args, cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start


def peak_kib(args, cwd):
    """Peak resident KiB of a run (of its largest process, for a shell's pipe). Measured apart
    from the timed runs: a child of this script counts the script's own pages until it execs."""
    report = os.path.join(cwd, "PEAK")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report] + args, cwd=cwd,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as f:
        kib = int(f.read().strip().splitlines()[-1])
    os.remove(report)
    return kib


def build_windows():
    """The Windows tool (build-windows/), and the command that runs it under Wine."""
    for step in (["cmake", "--preset", "windows"], ["cmake", "--build", "--preset", "windows", "-j", BUILD_JOBS]):
        subprocess.run(step, cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    return [os.path.join(ROOT, "scripts", "wine-run"), os.path.join(ROOT, "build-windows", "varno1.exe")]


def windows_nul_rows(command, work, corpus, rounds):
    """The Windows tool (`command`) on one corpus (label, path, size, keys) with its frequent
    key, into a new file and into NUL, in alternation: NUL is a stream written in blocks, so it
    should be near the file. Returns the table's lines and the NUL/file ratio of the medians."""
    label, path, size, keys = corpus
    code = keys["frequent"]
    out = os.path.join(work, "OUT.TXT")
    times = {"OUT.TXT": [], "NUL": []}
    output = 0
    for _ in range(rounds):
        for name in times:
            os.sync()
            subprocess.run(["cat", path], stdout=subprocess.DEVNULL)
            start = time.perf_counter()
            subprocess.run([*command, path, name, code], cwd=work, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            times[name].append(time.perf_counter() - start)
            if os.path.exists(out):
                output = os.path.getsize(out)
                os.remove(out)
    lines = [f"| {label}, frequent key {code} | seconds | MB/s |", "|---|---|---|"]
    median = {name: statistics.median(t) for name, t in times.items()}
    for name, t in times.items():
        lines.append(f"| into {name} | {median[name]:.3f} ({min(t):.3f}..{max(t):.3f}) "
                     f"| {size / MB / median[name]:,.0f} |")
    ratio = median["NUL"] / median["OUT.TXT"]
    lines.append(f"| NUL / file | {ratio:.2f} | output {output / MB:,.0f} MB |")
    return lines, ratio


def replace_section(heading, section):
    """bench/README.md with `section`, which begins with `heading`, in place of the section under
    that heading, or at the end when there is none; the rest is kept."""
    path = os.path.join(ROOT, "bench", "README.md")
    text = open(path).read()
    head, _, rest = text.partition(heading)
    _, found, after = rest.partition("\n## ")
    if found:
        section += "\n## " + after
    with open(path, "w") as f:
        f.write(head.rstrip("\n") + "\n\n" + section)


def write_windows_nul_section(lines, ratio, rounds, load_before, load_after):
    """The section of bench/README.md under WINDOWS_NUL_HEADING, made anew; the rest is kept."""
    section = f"""{WINDOWS_NUL_HEADING}

`python3 bench/compare.py --windows` ends with these rows: `varno1.exe` under Wine on the 64 MB
corpus with its frequent key, into a new output file and into `NUL`, in alternating rounds
(median, fastest..slowest). `NUL` is a stream that takes the output in blocks, as `/dev/null`
does on Linux, so the two are within 1.5x of each other; written a byte per call, as the
console and the ports are, the same run into `NUL` took 57 s (1 January 2027).

{rounds} rounds on {time.strftime('%Y-%m-%d')}, a load average of {load_before:.1f} at the start
and {load_after:.1f} at the end; NUL against the file {ratio:.2f}:

""" + "\n".join(lines) + "\n"
    replace_section(WINDOWS_NUL_HEADING, section)


def measure(tool, work, corpus, code, rounds):
    """Alternating runs of the three commands (`tool` is the tool's command, a list); returns
    their lists of seconds."""
    out = os.path.join(work, "OUT.TXT")
    key = bytes.fromhex(code)
    grep_env = dict(os.environ, LC_ALL="C")
    times = {"varno1": [], "grep -c -F": [], "cat": []}
    def warm():
        # Into the page cache before every run: this machine gives back cached pages early.
        subprocess.run(["cat", corpus], stdout=subprocess.DEVNULL)
    for _ in range(rounds):
        if os.path.exists(out):
            os.remove(out)
        # The output of the round before goes to the disk now, not while the next run writes.
        os.sync()
        warm()
        times["varno1"].append(timed([*tool, corpus, "OUT.TXT", code], work))
        warm()
        # grep stops at the first match when its output is /dev/null: give it a pipe.
        times["grep -c -F"].append(timed(["grep", "-c", "-F", key, corpus], work,
                                         stdout=subprocess.PIPE, env=grep_env))
        warm()
        with open(os.devnull, "wb") as null:
            times["cat"].append(timed(["cat", corpus], work, stdout=null))
    output = os.path.getsize(out)
    os.remove(out)
    return times, output


def measure_against(baseline, tool, work, corpus, code, rounds):
    """Alternating runs of the baseline's tool and this tree's, the first of each round taking
    turns; returns their lists of seconds, the output's size, and whether the two wrote the
    same bytes (compared after the last round)."""
    out = os.path.join(work, "OUT.TXT")
    kept = os.path.join(work, "BASELINE.TXT")
    times = {"baseline": [], "this tree": []}
    for round_ in range(rounds):
        order = [("baseline", baseline), ("this tree", tool)]
        for name, binary in order if round_ % 2 == 0 else reversed(order):
            if os.path.exists(out):
                os.remove(out)
            os.sync()
            subprocess.run(["cat", corpus], stdout=subprocess.DEVNULL)
            times[name].append(timed([binary, corpus, "OUT.TXT", code], work))
            if name == "baseline" and round_ == rounds - 1:
                os.replace(out, kept)
    if not os.path.exists(kept):  # the last round ran this tree's first
        os.replace(out, os.path.join(work, "THIS.TXT"))
        subprocess.run([baseline, corpus, "OUT.TXT", code], cwd=work, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        os.replace(out, kept)
        os.replace(os.path.join(work, "THIS.TXT"), out)
    same = filecmp.cmp(out, kept, shallow=False)
    output = os.path.getsize(out)
    os.remove(out)
    os.remove(kept)
    return times, output, same


def baseline_rows(rev, baseline, tool, work, corpora, rounds):
    """The throughput rows, each run alternately with the baseline's tool and this tree's."""
    lines = [f"| corpus | key | out/in | {rev} MB/s | this tree MB/s | this / {rev} | same output |",
             "|" + "---|" * 7]
    for label, path, size, keys in corpora:
        for kind in ("rare", "frequent"):
            times, output, same = measure_against(baseline, tool, work, path, keys[kind], rounds)
            med = {name: statistics.median(t) for name, t in times.items()}
            cells = [f"{label}, {kind}", keys[kind], f"{output / size:.2f}"]
            for name in ("baseline", "this tree"):
                low, high = min(times[name]) / med[name] - 1, max(times[name]) / med[name] - 1
                cells.append(f"{size / MB / med[name]:,.0f} ({low:+.0%}/{high:+.0%})")
            cells.append(f"{med['baseline'] / med['this tree']:.2f}")
            cells.append("yes" if same else "NO")
            line = "| " + " | ".join(cells) + " |"
            lines.append(line)
            print(line, flush=True)
    return lines


def readme_sections():
    """bench/README.md as it stands: the part before the baseline section, that section, and the
    sections after it (kept by every run)."""
    path = os.path.join(ROOT, "bench", "README.md")
    text = open(path).read() if os.path.exists(path) else ""
    head, _, rest = text.partition(BASELINE_HEADING)
    if not rest:
        return head, "", ""
    body, heading, after = rest.partition("\n## ")
    return head, BASELINE_HEADING + body, (heading.lstrip("\n") + after) if heading else ""


def write_baseline_section(rev, table, rounds, size, load_before, load_after):
    head, _, after = readme_sections()
    section = f"""{BASELINE_HEADING}

`python3 bench/compare.py --baseline {rev} --rounds {rounds} --size {size}`: each row alternates
the tool built from {rev} with this tree's, {rounds} rounds, medians in MB/s with the spread of
the fastest and the slowest run; the ratio is of the medians (above 1 when this tree is faster).
{time.strftime('%Y-%m-%d')}, a load average of {load_before:.1f} at the start and
{load_after:.1f} at the end:

{table}
"""
    with open(os.path.join(ROOT, "bench", "README.md"), "w") as f:
        f.write(head.rstrip("\n") + "\n\n" + section + ("\n" + after if after else ""))


def kit_processors():
    """The processors of the kit's row: one for the tool, two others for the check on two, and
    every processor this process may use for the check on all of them."""
    allowed = sorted(os.sched_getaffinity(0))
    pair = allowed[:2]
    tool = allowed[2] if len(allowed) > 2 else allowed[0]
    return str(tool), ",".join(map(str, pair)), ",".join(map(str, allowed))


def kit_rows(tool, kit, generator, work, size_mb, rounds):
    """`varno1-kit check FILE CODE` on two processors and on all, alternating with the tool on
    one processor, for the rare and the frequent key of a generated corpus: a row each, with
    the ratios of the medians' times and the peak memory of one more run of each."""
    tool_cpu, pair, every = kit_processors()
    count = len(every.split(","))
    size = size_mb * MB
    corpus = os.path.join(work, "kit.txt")
    keys = make_corpus(generator, corpus, size)
    out = os.path.join(work, "OUT.TXT")
    lines = [f"| key | `taskset -c {tool_cpu} varno1` MB/s | check on 2 (`taskset -c {pair}`) MB/s "
             f"| kit / tool time | check on {count} (`taskset -c {every}`) MB/s | kit / tool time "
             "| peak memory tool / kit on 2 / on " + str(count) + " |",
             "|---|---|---|---|---|---|---|"]
    for kind in ("rare", "frequent"):
        code = keys[kind]
        commands = {"tool": ["taskset", "-c", tool_cpu, tool, corpus, "OUT.TXT", code],
                    "kit on 2": ["taskset", "-c", pair, kit, "check", corpus, code],
                    "kit on all": ["taskset", "-c", every, kit, "check", corpus, code]}
        times = {name: [] for name in commands}
        subprocess.run(commands["tool"], cwd=work, stdout=subprocess.DEVNULL, check=True)
        written = os.path.getsize(out)
        for _ in range(rounds):
            for name, args in commands.items():
                if os.path.exists(out):
                    os.remove(out)
                os.sync()
                ready_memory(work, written)
                subprocess.run(["cat", corpus], stdout=subprocess.DEVNULL)
                times[name].append(timed(args, work))
        peaks = {name: peak_kib(args, work) for name, args in commands.items()}
        if os.path.exists(out):
            os.remove(out)
        tool_median = statistics.median(times["tool"])
        ratios = {name: statistics.median(times[name]) / tool_median for name in ("kit on 2", "kit on all")}
        line = (f"| {kind} {code} | {figure(size, times['tool'])} | {figure(size, times['kit on 2'])} | "
                f"{ratios['kit on 2']:.2f} | {figure(size, times['kit on all'])} | {ratios['kit on all']:.2f} | "
                f"{peaks['tool'] / 1024:.1f} / {peaks['kit on 2'] / 1024:.1f} / "
                f"{peaks['kit on all'] / 1024:.1f} MiB |")
        lines.append(line)
        print(line, flush=True)
    return lines


def write_kit_section(table, rounds, size, load_before, load_after):
    """The kit's section of bench/README.md, made anew; the rest is kept."""
    tool_cpu, pair, every = kit_processors()
    section = f"""{KIT_HEADING}

`taskset -c {every} python3 bench/compare.py --kit --rounds {rounds} --size {size}`: `varno1-kit
check FILE CODE` on two processors (`taskset -c {pair}`) and on every processor the script may
use (`taskset -c {every}`), alternating with one thread of the tool, `taskset -c {tool_cpu} varno1
FILE OUT.TXT CODE`, on the generated corpus of {size} MB, {rounds} rounds, each run after a `sync`
and a `cat` of the corpus; medians in MB/s with the spread of the fastest and the slowest run;
the ratios are of the medians' times (the kit is within its bound at 2 or less).
{time.strftime('%Y-%m-%d')}, a load average of {load_before:.1f} at the start and
{load_after:.1f} at the end:

{table}

The check reads the text in runs of whole lines, one for each processor the process may use (up
to 8), on threads of their own, each reading the file at its own place in 1 MiB blocks and
running the tool's scan engine over the same blocks to count the context lines it writes (the
scan keeps nothing from line to line that changes what it writes; a line too long ends the
count of the runs after it). The whole lines of a block are read together, three ways in one
pass, 64 bytes at a time (the line ends between them start a character in every reading): the
bytes are first made into bit masks (the pairs of GBK and of Big5 that the masks know valid,
the bytes from 0x80 up, the key's pairs, UTF-8's leads and trails), in AVX2's 32-byte lanes
where the processor has them, and with AVX-512's byte permutes where it has those, which look
up each lead's longest runs of trails for 64 bytes at once; each double-byte reading then takes
its pairs from the masks a chunk at a time (a carry through each run of pairs) and looks a pair
up in the table only where the masks leave it in doubt; UTF-8's covered bytes are counted from
the masks. A line that holds the key's two bytes is padded and searched by the scan's literal
rule. Memory is the runs' blocks and line buffers, the same on any size of text.

On this corpus the tool's one thread reads the rare key at the speed of its reading of the
file, and a check must do that reading and the same scan besides its own readings of every
byte; the frequent key costs the tool its output, which the check does not write. On two
processors the check of the rare key stays above its bound: of its 0.35 s of processor time
(`perf`, 2027-01-03, processors 11-13) the pass takes two fifths, its masks a seventh, the
line cutter an eighth, the tool's scan a tenth and the system's copy of the file a twentieth.
The spread of the runs on several processors is the machine's: the tool's one thread hardly
varies. Each run is preceded by a write and removal of as many bytes as the frequent key's
output, as in the table by processors.

Against the pass that read each line three times over (GBK and Big5 a character at a time where
a run of sixteen bytes stopped, UTF-8 sixteen positions at a time) and copied every line, on
2027-01-03, the same corpus, 11 alternating rounds, medians (the tool 77 ms and 359 ms): the rare
key 432 ms before and 253 ms now on two processors (`taskset -c 11,12`), 213 and 121 ms on four;
the frequent key 935 and 589 ms on two, 475 and 285 ms on four. Then against 383a853, where each
line was read alone and each double-byte reading walked its character starts through the masks
(lines read together, pairs from the masks, the AVX-512 look-ups; the line cutter looks for line
ends 64 bytes at a time), 9 alternating rounds on processors 11-13 (the tool 68 ms and 338 ms):
the rare key 228 ms before and 184 ms after on two processors (3.37 and 2.73 times the tool),
111 and 97 ms on four; the frequent key 564 and 514 ms on two (1.66 and 1.52); peak memory 7.2
and 7.8 MiB.
"""
    replace_section(KIT_HEADING, section)


def peak_memory_kib(tool, work, corpus, code):
    out = os.path.join(work, "OUT.TXT")
    result = subprocess.run(["/usr/bin/time", "-f", "%M", tool, corpus, "OUT.TXT", code], cwd=work,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    os.remove(out)
    return int(result.stderr.decode().strip().splitlines()[-1])


def instructions_per_byte(tool, work, corpus, code):
    if shutil.which("valgrind") is None:
        return None
    result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", tool,
                             corpus, "OUT.TXT", code], cwd=work, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)
    os.remove(os.path.join(work, "OUT.TXT"))
    match = re.search(r"Collected : (\d+)", result.stderr.decode())
    return int(match.group(1)) / os.path.getsize(corpus) if match else None


def figure(size, times):
    """MB/s of the median run, with the spread of the fastest and the slowest around it."""
    med = statistics.median(times)
    return f"{size / MB / med:,.0f} ({min(times) / med - 1:+.0%}/{max(times) / med - 1:+.0%})"


def row(name, size, code, times, output):
    med = {tool: statistics.median(t) for tool, t in times.items()}
    mbs = {tool: size / MB / med[tool] for tool in med}
    cells = [name, code, f"{output / size:.2f}"]
    for tool in ("varno1", "grep -c -F", "cat"):
        cells.append(figure(size, times[tool]))
    cells.append(f"{mbs['varno1'] / mbs['grep -c -F']:.2f}")
    cells.append(f"{mbs['varno1'] / mbs['cat']:.2f}")
    return "| " + " | ".join(cells) + " |", mbs


def median_seconds(tool, work, corpus, code, runs):
    out = os.path.join(work, "OUT.TXT")
    times = []
    for _ in range(runs):
        if os.path.exists(out):
            os.remove(out)
        os.sync()
        subprocess.run(["cat", corpus], stdout=subprocess.DEVNULL)
        times.append(timed([tool, corpus, "OUT.TXT", code], work))
    os.remove(out)
    return statistics.median(times)


def cat_seconds(work, corpus):
    subprocess.run(["cat", corpus], stdout=subprocess.DEVNULL)
    with open(os.devnull, "wb") as null:
        return timed(["cat", corpus], work, stdout=null)


def marginal_mbs(texts, med):
    """MB/s of each text past the first, the smallest."""
    return [(size - texts[0][1]) / MB / (m - med[0]) for (_, size, _), m in zip(texts[1:], med[1:])]


def linear_cost(tool, work, generator, small, large, rounds):
    """Each further MB should cost the same on the 64 MB corpus as on the large one, past the
    fixed cost of a run with every thread started (a run on 1 MiB, the smallest text that
    starts them all). The three are run in alternation, so that the machine's drift does not
    fall between them, each run followed by `cat` of the same text, three times as many rounds
    as the table's: a run on 64 MB takes a few milliseconds, and how this machine schedules the
    threads moves it by a millisecond either way. Returns the start-up on one short line, the
    1 MiB medians and, per key and for cat, the marginal MB/s on the small and on the large
    corpus."""
    tiny = os.path.join(work, "tiny.txt")
    with open(tiny, "wb") as f:
        f.write(b"XY\r\n")
    one = os.path.join(work, "one.txt")
    texts = [(one, MB, make_corpus(generator, one, MB)), small, large]
    start = median_seconds(tool, work, tiny, "F7FE", 3 * rounds)
    fixed, marginal = {}, {}
    cat_times = [[] for _ in texts]
    for kind in ("rare", "frequent"):
        times = [[] for _ in texts]
        for _ in range(3 * rounds):
            for i, (path, _, keys) in enumerate(texts):
                times[i].append(median_seconds(tool, work, path, keys[kind], 1))
                cat_times[i].append(cat_seconds(work, path))
        med = [statistics.median(t) for t in times]
        fixed[kind] = med[0]
        marginal[kind] = marginal_mbs(texts, med)
    # What reading alone does on this machine, on the same texts in the same alternation.
    marginal["cat"] = marginal_mbs(texts, [statistics.median(t) for t in cat_times])
    return start, fixed, marginal


def alternate(commands, work, corpora, rounds):
    """Runs the named commands in alternation, each after a sync, the removal of the files it
    writes and a `cat` of the corpora; returns per name the median seconds and the peak KiB."""
    seconds = {name: [] for name in commands}
    for _ in range(rounds):
        for name, (args, stdout) in commands.items():
            for written in ("OUT.TXT", "FLOOR.TXT"):
                if os.path.exists(os.path.join(work, written)):
                    os.remove(os.path.join(work, written))
            os.sync()
            subprocess.run(["cat"] + corpora, stdout=subprocess.DEVNULL)
            seconds[name].append(timed(args, work, stdout=stdout, env=dict(os.environ, LC_ALL="C")))
    peak = {name: peak_kib(args, work) for name, (args, _) in commands.items()}
    for written in ("OUT.TXT", "FLOOR.TXT"):
        if os.path.exists(os.path.join(work, written)):
            os.remove(os.path.join(work, written))
    return {name: statistics.median(t) for name, t in seconds.items()}, peak


def floor_rows(tool, read_floor, work, corpora, pipe_corpus, nul_corpus, rounds):
    """The tool against what the machine cannot go below, on fewer processors and through a
    pipe. Returns the table's lines, the targets as (what, figure, met) and the peak KiB of the
    tool in every case."""
    lines = ["| case | varno1 ms | against | its ms | ratio | target | varno1 peak KiB |",
             "|---|---|---|---|---|---|---|"]
    targets, peaks = [], {}
    def add(case, med, peak, tool_name, other, limit, strict=True):
        ratio = med[tool_name] / med[other]
        met = ratio < limit if strict else ratio <= limit
        lines.append(f"| {case} | {med[tool_name] * 1000:,.1f} | {other} | {med[other] * 1000:,.1f} "
                     f"| {ratio:.2f} | {'<' if strict else '<='} {limit} | {peak[tool_name]:,} |")
        targets.append((f"{case}: varno1 / {other} {'<' if strict else '<='} {limit}",
                        f"{ratio:.2f}", met))
        peaks[case] = peak[tool_name]
    pipe_link = os.path.join(work, "STDIN.LNK")
    if not os.path.lexists(pipe_link):
        os.symlink("/dev/stdin", pipe_link)
    null = subprocess.DEVNULL
    for label, path, size, keys in corpora:
        rare = keys["rare"]
        med, peak = alternate({"varno1": ([tool, path, "OUT.TXT", rare], null),
                               "read floor": ([read_floor, path], null)}, work, [path], rounds)
        add(f"{label}, rare", med, peak, "varno1", "read floor", 2.0, strict=False)
        if "verse" in label:
            continue
        frequent = keys["frequent"]
        subprocess.run([tool, path, "OUT.TXT", frequent], cwd=work, stdout=null, check=True)
        output = os.path.getsize(os.path.join(work, "OUT.TXT"))
        med, peak = alternate({"varno1": ([tool, path, "OUT.TXT", frequent], null),
                               "write floor": (["dd", "if=/dev/zero", "of=FLOOR.TXT", "bs=1M",
                                                f"count={output}", "iflag=count_bytes",
                                                "status=none"], null)}, work, [path], rounds)
        add(f"{label}, frequent", med, peak, "varno1", "write floor", 1.15, strict=False)
        for cpus in ("0", "0,1"):
            for kind, limit in (("rare", 1.0), ("frequent", 1.2)):
                code = keys[kind]
                key = os.path.join(work, "KEY")
                with open(key, "wb") as f:
                    f.write(bytes.fromhex(code))
                on = ["taskset", "-c", cpus]
                med, peak = alternate({
                    "varno1": (on + [tool, path, "OUT.TXT", code], null),
                    "grep -c": (on + ["grep", "-c", "-F", "-f", key, path], subprocess.PIPE),
                    "one thread": (["taskset", "-c", "0", tool, path, "OUT.TXT", code], null),
                }, work, [path], rounds)
                case = f"{label}, {kind}, taskset -c {cpus}"
                add(case, med, peak, "varno1", "grep -c", limit, strict=kind == "rare")
                if cpus != "0":
                    add(case, med, peak, "varno1", "one thread", 1.05, strict=False)
    label, path, size, keys = pipe_corpus
    for kind in ("rare", "frequent"):
        code = keys[kind]
        key = os.path.join(work, "KEY")
        with open(key, "wb") as f:
            f.write(bytes.fromhex(code))
        med, peak = alternate({
            "varno1": (["sh", "-c", f"cat '{path}' | '{tool}' STDIN.LNK OUT.TXT {code}"], null),
            "grep -c after cat": (["sh", "-c", f"cat '{path}' | grep -c -F -f KEY"], subprocess.PIPE),
        }, work, [path], rounds)
        add(f"{label} through a pipe, {kind}", med, peak, "varno1", "grep -c after cat", 1.1,
            strict=False)
    label, path, size, keys = nul_corpus
    text = pipe_corpus[1]
    med, peak = alternate({"varno1": ([tool, path, "OUT.TXT", keys["rare"]], null),
                           "the same on text": ([tool, text, "OUT.TXT", keys["rare"]], null)},
                          work, [path, text], rounds)
    add(f"{label}, rare", med, peak, "varno1", "the same on text", 4.0, strict=False)
    return lines, targets, peaks


def cpu_set(name):
    """The taskset list of a processor set and its count; no list when the machine lacks it, or
    when --cpu-sets leaves it out."""
    count = os.cpu_count()
    if name == "all":
        cpus, wanted = f"0-{count - 1}", count
    else:
        last = int(name.split("-")[-1])
        cpus, wanted = (name if last < count else None), last + 1
    return (cpus if name in CHOSEN_SETS else None), wanted


def widest_set():
    """The taskset list of the widest processor set run."""
    return [cpu_set(name)[0] for name in CPU_SETS if cpu_set(name)[0]][-1]


def ready_memory(work, size):
    """Writes and removes a file of `size` bytes: the pages that the next run writes into are
    then this machine's free pages. A virtual machine that gives free memory back to its host
    (free page reporting) otherwise makes a run that writes much pay for getting it back, by
    turns one run and not the next: medians of the same command 0.3x to 3x apart."""
    ready = os.path.join(work, "READY.TXT")
    subprocess.run(["dd", "if=/dev/zero", f"of={ready}", "bs=1M", f"count={size}",
                    "iflag=count_bytes", "status=none"], check=True)
    os.remove(ready)


def alternate_times(commands, work, corpora, rounds, ready_bytes=0):
    """As alternate, with every run's seconds kept, and the outputs left in place: returns per
    name the list of seconds and the peak KiB (one more run of each). `ready_bytes`: the most
    bytes a run writes, made ready before each run."""
    seconds = {name: [] for name in commands}
    def clear():
        for written in ("OUT.TXT", "FLOOR.TXT"):
            if os.path.exists(os.path.join(work, written)):
                os.remove(os.path.join(work, written))
    for _ in range(rounds):
        for name, args in commands.items():
            clear()
            os.sync()
            if ready_bytes:
                ready_memory(work, ready_bytes)
            subprocess.run(["cat"] + corpora, stdout=subprocess.DEVNULL)
            seconds[name].append(timed(args, work))
    peak = {}
    for name, args in commands.items():
        clear()
        peak[name] = peak_kib(args, work)
    clear()
    return seconds, peak


def same_output(args, work, reference):
    """Whether the run writes the reference's bytes."""
    out = os.path.join(work, "OUT.TXT")
    if os.path.exists(out):
        os.remove(out)
    subprocess.run(args, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    same = filecmp.cmp(out, reference, shallow=False)
    os.remove(out)
    return same


def cell(times):
    med = statistics.median(times)
    return (f"{med * 1000:,.1f} ({min(times) / med - 1:+.0%}/{max(times) / med - 1:+.0%})", med)


def scaling_rows(tool, baseline, rev, read_floor, work, corpora, rounds):
    """The tool on every processor set for keys by their hits, alternating with the floors of
    the same set (and with the baseline's tool when there is one); then the stream outputs on
    every processor. Returns the table's lines and the medians, peaks and output checks for
    the targets."""
    sets = [(name, *cpu_set(name)) for name in CPU_SETS]
    header = "| corpus, key (hits) | " + " | ".join(
        f"{'1 cpu' if count == 1 else f'{count} cpus'} ms" for _, _, count in sets) + \
        " | peak KiB (each set) | same output |"
    lines = [header, "|" + "---|" * (len(sets) + 3)]
    figures = {}
    for label, path, size, keys in corpora:
        refs = {}
        for key_label, code, hits in keys["by hits"]:
            ref = os.path.join(work, f"REF-{code}.TXT")
            if code in refs:
                continue  # on a small corpus two of the keys may be one
            subprocess.run(["taskset", "-c", "0", tool, path, os.path.basename(ref), code], cwd=work,
                           stdout=subprocess.DEVNULL, check=True)
            refs[code] = ref
        frequent_out = os.path.getsize(refs[keys["by hits"][-1][1]])
        rows = {}
        for set_name, cpus, count in sets:
            if cpus is None:
                continue
            on = ["taskset", "-c", cpus]
            commands = {}
            for key_label, code, hits in keys["by hits"]:
                commands[("this", code)] = on + [tool, path, "OUT.TXT", code]
                if baseline:
                    commands[(rev, code)] = on + [baseline, path, "OUT.TXT", code]
            commands[("floor", "read")] = on + [read_floor, path]
            commands[("floor", "write")] = on + ["dd", "if=/dev/zero", "of=FLOOR.TXT", "bs=1M",
                                                 f"count={frequent_out}", "iflag=count_bytes",
                                                 "status=none"]
            seconds, peak = alternate_times(commands, work, [path], rounds, frequent_out)
            same = {name: same_output(args, work, refs[name[1]])
                    for name, args in commands.items() if name[0] != "floor"}
            for name in commands:
                rows.setdefault(name, {})[set_name] = (seconds[name], peak[name], same.get(name))
            print(f"{label}: processors {cpus} measured", flush=True)
        names = [("this", code) for _, code, _ in keys["by hits"]]
        if baseline:
            names = [n for code_name in names for n in (code_name, (rev, code_name[1]))]
        names += [("floor", "read"), ("floor", "write")]
        for name in names:
            if name[0] == "floor":
                title = f"{label}, {'parallel-read floor' if name[1] == 'read' else 'write floor (dd bs=1M of the most frequent key output)'}"
            else:
                key_label, hits = next((k, h) for k, c, h in keys["by hits"] if c == name[1])
                tree = "this tree" if name[0] == "this" else rev
                title = f"{label}, {key_label} {name[1]} ({hits:,}), {tree}"
            cells, peaks, checks = [], [], []
            for set_name, cpus, count in sets:
                if set_name not in rows[name]:
                    cells.append("n/a")
                    continue
                times, peak, same = rows[name][set_name]
                text, med = cell(times)
                cells.append(text)
                figures[(label, name, set_name)] = (med, peak)
                peaks.append(f"{peak:,}")
                if same is not None:
                    checks.append(same)
            check = "" if not checks else ("yes" if all(checks) else "NO")
            line = f"| {title} | " + " | ".join(cells) + f" | {' / '.join(peaks)} | {check} |"
            lines.append(line)
            print(line, flush=True)
        for ref in refs.values():
            os.remove(ref)
    return lines, figures


def stream_rows(tool, baseline, rev, work, corpus, rounds):
    """The keys of 10^2-10^3 hits and the most frequent one on every processor: into a file,
    into /dev/null against `cat` of the same bytes into /dev/null, and into a FIFO read by
    `cat` against `cat OUT | cat`."""
    label, path, size, keys = corpus
    on = ["taskset", "-c", widest_set()]
    fifo = os.path.join(work, "PIPE")
    if not os.path.exists(fifo):
        os.mkfifo(fifo)
    lines = [f"| case (processors {widest_set()}) | into a file ms | into /dev/null ms | cat of its bytes into "
             "/dev/null ms | into a pipe read by cat ms | cat OUT \\| cat ms | peak KiB (file / "
             "null / pipe) |", "|---|---|---|---|---|---|---|"]
    figures = {}
    for key_label, code, hits in (keys["by hits"][1], keys["by hits"][-1]):
        ref = os.path.join(work, "REF.TXT")
        subprocess.run(on + [tool, path, "REF.TXT", code], cwd=work, stdout=subprocess.DEVNULL,
                       check=True)
        trees = [("this tree", tool)] + ([(rev, baseline)] if baseline else [])
        commands = {}
        for tree, binary in trees:
            commands[(tree, "file")] = on + [binary, path, "OUT.TXT", code]
            commands[(tree, "null")] = on + [binary, path, "/dev/null", code]
            commands[(tree, "pipe")] = on + ["sh", "-c", f"cat PIPE >/dev/null & '{binary}' '{path}' "
                                             f"PIPE {code} >/dev/null; wait"]
        commands[("cat", "null")] = on + ["cat", "REF.TXT"]
        commands[("cat", "pipe")] = on + ["sh", "-c", "cat REF.TXT | cat >/dev/null"]
        seconds, peak = alternate_times(commands, work, [path, ref], rounds, os.path.getsize(ref))
        os.remove(ref)
        for tree, _ in trees:
            med = {kind: statistics.median(seconds[(tree, kind)]) for kind in ("file", "null", "pipe")}
            med.update({f"cat {kind}": statistics.median(seconds[("cat", kind)])
                        for kind in ("null", "pipe")})
            figures[(tree, key_label)] = med
            cells = [cell(seconds[(tree, "file")])[0], cell(seconds[(tree, "null")])[0],
                     cell(seconds[("cat", "null")])[0], cell(seconds[(tree, "pipe")])[0],
                     cell(seconds[("cat", "pipe")])[0]]
            peaks = " / ".join(f"{peak[(tree, kind)]:,}" for kind in ("file", "null", "pipe"))
            line = (f"| {label}, {key_label} {code} ({hits:,}), {tree} | " + " | ".join(cells) +
                    f" | {peaks} |")
            lines.append(line)
            print(line, flush=True)
    return lines, figures


def scaling_targets(figures, streams, corpora):
    """The targets of the scaling table, of this tree: (what, figure, met)."""
    rows = []
    all_count = os.cpu_count()
    for label, _, _, keys in corpora:
        def med(code, set_name):
            return figures.get((label, ("this", code), set_name), (None, None))[0]
        slower = []
        for key_label, code, hits in keys["by hits"]:
            one = med(code, "0")
            for set_name in CPU_SETS[1:]:
                if med(code, set_name) is not None and med(code, set_name) > one:
                    slower.append(f"{key_label} on {set_name} ({one / med(code, set_name):.2f}x)")
        rows.append((f"{label}: never slower than one thread, any key, any processor set",
                     ", ".join(slower) if slower else "none slower", not slower))
        for set_name, least in (("0-1", 1.6), ("0-3", 2.5), ("0-7", 4.0)):
            if med(keys["by hits"][0][1], set_name) is None:
                continue
            speedups = [med(code, "0") / med(code, set_name) for _, code, _ in keys["by hits"][:4]]
            rows.append((f"{label}: keys up to 10^6 hits, {set_name}: at least {least}x one thread",
                         ", ".join(f"{x:.2f}x" for x in speedups), min(speedups) >= least))
        code = keys["by hits"][-1][1]
        if (label, ("floor", "read"), "all") in figures:  # unless every processor was left out
            read_floor = figures[(label, ("floor", "read"), "all")][0]
            for index, most in ((1, 2.0), (2, 3.0), (3, 3.0)):
                key_label, key_code, _ = keys["by hits"][index]
                ratio = med(key_code, "all") / read_floor
                rows.append((f"{label}: {key_label} key on all {all_count} processors within "
                             f"{most}x the parallel-read floor", f"{ratio:.2f}x", ratio <= most))
            ratio = med(code, "all") / figures[(label, ("floor", "write"), "all")][0]
            rows.append((f"{label}: most frequent key on all processors within 1.15x the write floor",
                         f"{ratio:.2f}x", ratio <= 1.15))
        two = med(code, "0") / med(code, "0-1")
        rows.append((f"{label}: most frequent key on 2 processors at least 1.3x one thread",
                     f"{two:.2f}x", two >= 1.3))
        worst_one = max(figures[(label, ("this", c), "0")][1] for _, c, _ in keys["by hits"])
        rows.append((f"{label}: one thread under 8 MiB peak resident", f"{worst_one:,} KiB",
                     worst_one < 8 * 1024))
        over = []
        for set_name in CPU_SETS[1:]:
            cpus, count = cpu_set(set_name)
            if cpus is None:
                continue
            bound = threaded_memory_bound(count)
            worst = max(figures[(label, ("this", c), set_name)][1] for _, c, _ in keys["by hits"])
            if worst > bound:
                over.append(f"{set_name}: {worst:,} > {bound:,} KiB")
        rows.append((f"{label}: with threads at most 4 MiB + 2 MiB per worker", ", ".join(over) or
                     "within", not over))
    for (tree, key_label), med in streams.items():
        if tree != "this tree":
            continue
        rows.append((f"{key_label} key into /dev/null never slower than into a file",
                     f"{med['null'] / med['file']:.2f}x", med["null"] <= med["file"]))
        # A key of a few hundred hits moves a few KB, which says nothing of the pipe.
        if key_label != "most frequent":
            continue
        rows.append((f"{key_label} key into a pipe within 1.2x of cat moving the same bytes through one",
                     f"{med['pipe'] / med['cat pipe']:.2f}x", med["pipe"] <= 1.2 * med["cat pipe"]))
    return ["| target | this run | met |", "|---|---|---|"] + [
        f"| {what} | {value} | {'yes' if met else 'no'} |" for what, value, met in rows]


def scaling_section(tool, baseline, rev, read_floor, work, corpora, rounds):
    """The section "By processors and hits", run on its own with --scaling."""
    load = os.getloadavg()[0]
    lines, figures = scaling_rows(tool, baseline, rev, read_floor, work, corpora, rounds)
    stream_lines, streams = stream_rows(tool, baseline, rev, work, corpora[0], rounds)
    targets = scaling_targets(figures, streams, corpora)
    against = f", each row of {rev} run in the same alternation" if baseline else ""
    sets = "" if CHOSEN_SETS == list(CPU_SETS) else f" --cpu-sets {','.join(CHOSEN_SETS)}"
    return "\n".join([
        SCALING_HEADING, "",
        f"`python3 bench/compare.py --scaling{f' --baseline {rev}' if baseline else ''} --rounds "
        f"{rounds}{sets}`: {time.strftime('%Y-%m-%d')}, {os.cpu_count()} processors, a load average of "
        f"{load:.1f} at the start and {os.getloadavg()[0]:.1f} at the end. Medians in ms with the "
        f"spread of the fastest and the slowest of {rounds} alternating rounds (each run after a "
        f"sync, a write and removal of as many bytes as the most frequent key's output, so that "
        f"the run writes into pages this machine holds, and a `cat` of the corpus), under "
        f"`taskset -c` of the set, the floors in the same "
        f"alternation{against}; \"same output\" compares each row's output on every set with "
        "the tool's own on one processor; the peak is one more run of each.", ""]
        + lines + ["", f"Stream outputs on processors {widest_set()}, alternating the same way:", ""]
        + stream_lines + ["", "Targets (this tree):", ""] + targets) + "\n"


def write_scaling_section(section):
    """Replaces the section in bench/README.md, or adds it after the baseline section."""
    path = os.path.join(ROOT, "bench", "README.md")
    text = open(path).read()
    if SCALING_HEADING in text:
        before, _, rest = text.partition(SCALING_HEADING)
        _, heading, after = rest.partition("\n## ")
        text = before + section + ("\n## " + after if heading else "")
    else:
        # After the comparison with an earlier commit, among the sections every run keeps.
        before, heading, after = text.partition("## The Windows build under Wine")
        text = before + section + "\n" + heading + after
    with open(path, "w") as f:
        f.write(text)


def threaded_memory_bound(processors):
    """The peak resident KiB allowed on `processors`: 4 MiB and 2 MiB for each worker the tool
    starts there (as many as the processors, one fewer from five on, at most 12); one thread
    stays under 8 MiB."""
    if processors < 2:
        return 8 * 1024
    workers = min(processors if processors <= 4 else processors - 1, 12)
    return 4 * 1024 + 2 * 1024 * workers


def target_rows(figures, marginal, memory, size, floor_targets, peaks):
    """The targets against this run's medians: (what, figure, met)."""
    def ratio(corpus, kind, peer):
        mbs = figures[(corpus, kind)]
        return mbs["varno1"] / mbs[peer]
    rows = []
    for corpus, name in ((0, f"generated {size} MB"), (2, f"generated verse {size} MB"),
                         (3, f"sample verse repeated {size} MB")):
        for kind, peer, least in (("rare", "grep -c -F", 1.2), ("rare", "cat", 0.5),
                                  ("frequent", "grep -c -F", 1.0)):
            value = ratio(corpus, kind, peer)
            rows.append((f"{name}, {kind} key: at least {least}x {peer.split()[0]}", f"{value:.2f}x",
                         value >= least))
    # The raw ratio of the two MB/s figures is in the table above.
    for kind in ("rare", "frequent"):
        small, large = marginal[kind]
        rows.append((f"{kind} key: each MB costs the same on 64 MB as on {size} MB, past a run on "
                     "1 MiB (within 10 %)", f"{small / large:.2f}", 0.9 <= small / large <= 1.1))
    small_kib, large_kib = memory[0][1], memory[1][1]
    bound = threaded_memory_bound(os.cpu_count())
    rows.append((f"peak resident memory within {bound:,} KiB (4 MiB and 2 MiB per worker), flat in "
                 f"the text's size ({size} MB against 1 MB, within 2 MiB)",
                 f"{large_kib:,} KiB, {small_kib:,} KiB",
                 max(k for _, k in memory) <= bound and abs(large_kib - small_kib) < 2048))
    rows += floor_targets
    largest = max(peaks.values())
    rows.append((f"peak resident memory within {bound:,} KiB in every case of the floors' table",
                 f"{largest:,} KiB", largest <= bound))
    return ["| target | this run | met |", "|---|---|---|"] + [
        f"| {what} | {value} | {'yes' if met else 'no'} |" for what, value, met in rows]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--size", type=int, default=512, help="size of the large corpora in MB")
    parser.add_argument("--no-readme", action="store_true")
    parser.add_argument("--windows", action="store_true",
                        help="only the throughput rows, of varno1.exe under Wine (printed, not "
                             "written), and the rows into NUL against a file (written)")
    parser.add_argument("--baseline", metavar="REV",
                        help="only the throughput rows, alternately with the tool built from REV; "
                        "with --scaling, every row of that table")
    parser.add_argument("--scaling", action="store_true",
                        help="only the table by processor set and hits, with floors, stream outputs "
                        "and peak memory (the generated and the generated verse corpus)")
    parser.add_argument("--cpu-sets", default=",".join(CPU_SETS),
                        help="with --scaling, the processor sets to run, of " + " ".join(CPU_SETS))
    parser.add_argument("--kit", action="store_true",
                        help="only varno1-kit check, on two processors and on all, against one "
                        "thread of the tool")
    options = parser.parse_args()
    CHOSEN_SETS[:] = options.cpu_sets.split(",")
    # Other work on the machine moves every figure: the load is noted with them.
    load = os.getloadavg()[0]
    tool, generator, read_floor = build()
    if options.kit:
        with tempfile.TemporaryDirectory(prefix="v1b", dir="/tmp") as work:
            table = "\n".join(kit_rows(tool, os.path.join(BUILD, "varno1-kit"), generator, work,
                                        options.size, options.rounds))
        if not options.no_readme:
            write_kit_section(table, options.rounds, options.size, load, os.getloadavg()[0])
        return
    command = build_windows() if options.windows else [tool]
    large = options.size * MB
    lines = []
    figures = {}
    with tempfile.TemporaryDirectory(prefix="v1b", dir="/tmp") as work:
        corpora = []
        for label, size, verse in ((f"generated {options.size} MB", large, False),
                                   ("generated 64 MB", 64 * MB, False),
                                   (f"generated verse {options.size} MB", large, True)):
            path = os.path.join(work, f"c{len(corpora)}.txt")
            corpora.append((label, path, size, make_corpus(generator, path, size, verse)))
        if options.scaling:
            baseline, tree = (build_baseline(options.baseline, work) if options.baseline
                              else (None, None))
            try:
                section = scaling_section(tool, baseline, options.baseline, read_floor, work,
                                          [corpora[0], corpora[2]], options.rounds)
            finally:
                if tree:
                    remove_baseline(tree)
            print(section)
            if not options.no_readme:
                write_scaling_section(section)
            return
        sample = os.path.join(work, "sample.txt")
        repeat_sample(sample, large)
        corpora.append((f"sample verse repeated {options.size} MB", sample, large,
                        {"frequent": "A3AC", "rare": "A1A4"}))
        if options.baseline:
            baseline, tree = build_baseline(options.baseline, work)
            try:
                table = "\n".join(baseline_rows(options.baseline, baseline, tool, work, corpora,
                                                 options.rounds))
            finally:
                remove_baseline(tree)
            if not options.no_readme:
                write_baseline_section(options.baseline, table, options.rounds, options.size, load,
                                       os.getloadavg()[0])
            return
        header = ("| corpus | key | out/in | varno1 MB/s | grep -c -F MB/s | cat MB/s "
                  "| varno1/grep | varno1/cat |")
        lines += [header, "|" + "---|" * 8]
        for index, (label, path, size, keys) in enumerate(corpora):
            for kind in ("rare", "frequent"):
                times, output = measure(command, work, path, keys[kind], options.rounds)
                line, figures[(index, kind)] = row(f"{label}, {kind}", size, keys[kind], times, output)
                lines.append(line)
                print(line, flush=True)
        if options.windows:
            nul_lines, ratio = windows_nul_rows(command, work, corpora[1], options.rounds)
            print("\n".join(nul_lines), flush=True)
            if not options.no_readme:
                write_windows_nul_section(nul_lines, ratio, options.rounds, load, os.getloadavg()[0])
            return
        nul = os.path.join(work, "nul.txt")
        with open(nul, "wb") as f:
            f.write(bytes(64 * MB))
        floor_lines, floor_targets, peaks = floor_rows(
            tool, read_floor, work, [corpora[0], corpora[2]], corpora[1],
            ("64 MiB of NUL bytes", nul, 64 * MB, corpora[1][3]), options.rounds)
        print("\n".join(floor_lines), flush=True)
        start, fixed, marginal = linear_cost(tool, work, generator, corpora[1][1:], corpora[0][1:],
                                             options.rounds)
        small = os.path.join(work, "small.txt")
        keys = make_corpus(generator, small, 1 * MB)
        big_path, big_keys = corpora[0][1], corpora[0][3]
        memory = [("1 MB, frequent key", peak_memory_kib(tool, work, small, keys["frequent"])),
                  (f"{options.size} MB, frequent key",
                   peak_memory_kib(tool, work, big_path, big_keys["frequent"])),
                  (f"{options.size} MB, rare key", peak_memory_kib(tool, work, big_path, big_keys["rare"]))]
        ipb_corpus = os.path.join(work, "ipb.txt")
        keys = make_corpus(generator, ipb_corpus, 4 * MB)
        ipb = [(kind, instructions_per_byte(tool, work, ipb_corpus, keys[kind]))
               for kind in ("rare", "frequent")]
    lines += ["", "Against the floors, on fewer processors, through a pipe and on NUL bytes "
              "(medians of alternating rounds; `taskset` applies to both tools of a row, "
              "\"one thread\" is the tool under `taskset -c 0`):", ""] + floor_lines
    lines += ["", "| peak resident memory | KiB |", "|---|---|"]
    lines += [f"| {label} | {kib:,} |" for label, kib in memory]
    lines += ["", "| instructions per input byte (callgrind, generated 4 MB) | |", "|---|---|"]
    lines += [f"| {kind} key | {value:.2f} |" if value else f"| {kind} key | n/a |" for kind, value in ipb]
    lines += ["", f"Start-up: {start * 1000:.1f} ms on one short line (one thread); "
              f"{fixed['rare'] * 1000:.1f} ms with the rare and {fixed['frequent'] * 1000:.1f} ms with "
              "the frequent key on a text of 1 MiB (every thread started). Past those, each further "
              "MB on 64 MB and on the large corpus, run in alternation: "
              + "; ".join(f"{kind} key {small:,.0f} and {large:,.0f} MB/s"
                          for kind, (small, large) in marginal.items() if kind != "cat")
              + f"; cat, run after each of those, {marginal['cat'][0]:,.0f} and "
              f"{marginal['cat'][1]:,.0f} MB/s (a ratio of "
              f"{marginal['cat'][0] / marginal['cat'][1]:.2f}).", ""]
    lines += target_rows(figures, marginal, memory, options.size, floor_targets, peaks)
    table = "\n".join(lines)
    print(table)
    if not options.no_readme:
        write_readme(table, options, load, os.getloadavg()[0])


def write_readme(table, options, load_before, load_after):
    cpu = "unknown processor"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    text = f"""# Benchmarks

`python3 bench/compare.py` builds the release tool (`build-bench/`, with `-DVARNO1_BENCH=ON`),
writes seeded corpora to a temporary folder (never into the repository), reads each into the page
cache and runs, alternating, {options.rounds} rounds of

- `varno1 FILE OUT.TXT CODE` (output file on the same file system, removed before each run),
- `LC_ALL=C grep -c -F KEY FILE` with the key's two bytes,
- `cat FILE >/dev/null`.

A second table runs pairs in alternation the same way: the tool against the parallel-read floor
(`bench/read_floor.cc`: as many threads as the processors the process may use pread the file in
128 KiB blocks and touch one byte per cache line) with the rare key, and against the write floor
(`dd bs=1M` of as many bytes as the frequent key's output, into a new file) with the frequent
key; under `taskset -c 0` and `-c 0,1` against `grep -c` on the same processors and against the
tool's own single thread (`taskset -c 0`); through a pipe, `cat FILE | varno1 STDIN.LNK ...` (a
link to `/dev/stdin`) against `cat FILE | grep -c -F`, on the 64 MB corpus; and 64 MiB of NUL
bytes against the 64 MB corpus. Its peak memory column is one more run of each case.

`python3 bench/compare.py --scaling [--baseline REV]` runs only the table "By processors and
hits": on the generated and the generated verse corpus, keys chosen by how often they occur
(one absent, a few hundred times, about 10^5, about 10^6, the most frequent character), each
under `taskset -c 0`, `0-1`, `0-3`, `0-7` and every processor, alternating with that set's
parallel-read floor and write floor (`dd bs=1M` of as many bytes as the most frequent key's
output), and with the tool built from REV in every row; then the stream outputs on every
processor (into `/dev/null` and into a FIFO read by `cat`, against `cat` moving the same
bytes), the peak memory of every row, the outputs checked against the tool's own on one
processor, and the issue's targets.

Figures are medians in MB/s (MiB per second of input), with the spread of the fastest and the
slowest run around the median; the ratios compare medians. "rare" is a code that occurs: in the
generated corpora a character put in place of every 400,000th one (some hundreds of times in 512
MB), in the sample corpus its least frequent character (about 400,000 times in 512 MB, as every
character of a short text repeated); "frequent" the corpus's most frequent character (about 3.5 % of the characters of the generated
corpora; out/in is the output file's size over the input's). The generated corpora are GBK-style
double-byte text with CR LF lines of 20 to 400 bytes and a few long ones, Zipf-distributed
characters and a marker line about every 40 lines (`bench/make_corpus.cc`); the verse corpus has
lines of 5 or 7 characters and a punctuation mark; the sample corpus is `samples/lunyu.txt`
repeated (real text, lines of 12 to 118 bytes, the full-width comma as its frequent character).

The micro-benchmarks of the block scanner over in-memory text (line splitting alone, a frequent
key, verse lines, and the plain padded-line search) are `build-bench/bench/varno1_bench`.

## What bounds the figures

- varno1 scans with as many threads as the processors it may run on (its affinity mask and its
  control group's CPU quota), one fewer from five on, at most 12, and in one thread on one: each
  takes a 128 KiB block of the file in turn, reads it at its own position (with the first 4 KiB
  of the next block in the same system read, for the line that runs into it) and scans the
  lines that begin in it, and the main thread writes their context lines in order. So the rare
  key costs the system's copy out of the page cache spread over the threads, which goes 1.3 to
  2 times as fast as `cat` copies in one (less on short lines, which cost the scan more); the scan itself runs at about
  20 GB/s over a block in the cache (`BM_ClassifyBlock`). The buffers start on a cache line:
  the system's copy into a misaligned buffer was several times slower here.
- On this virtual machine, waking a sleeping thread costs the waker a system call of 5 to 60
  us and the sleeper up to a millisecond before it runs, and a block takes a worker about 20 us:
  a wake-up per block would cost more than the block. So each worker keeps its blocks' context
  lines in 16 kept buffers of 64 KiB of its own, block after block in the same buffer while
  they fit, and runs up to 64 blocks ahead of the writer while its buffers last; the writer,
  once it has caught up, sleeps until the worker of the block it waits for is 32 of its blocks
  further on, and then writes them at one go. A worker that runs out of slots or buffers wakes the writer
  and sleeps until half of them are free; no thread looks again on a timer. The threads wait on
  event counts (a counter that each change moves on, with a condition variable to sleep on; a
  change costs a system call only when a thread sleeps on the count). Before (a worker
  held its block's lines until the writer took them, and waited for a buffer lent by turns,
  looking again every 20 us to 1 ms), a key that occurs a few hundred times ran at a quarter of
  the speed of an absent one on all processors, and on four processors a key of 800,000 hits
  took longer than on one. From five processors on, the writer keeps one of its own: eight
  workers on eight processors took 10 to 15 % longer than seven with keys of 10^5 and 10^6
  hits (alternating runs, load 9 to 12), while on four processors three workers took the
  absent key 36 ms against 29 with four. The workers
  begin together once all threads have started: the first one, begun at once, shared the
  processor of the thread starting the others for milliseconds.
- A block's lines need the tag that the blocks before it leave, known only once those are
  scanned. A worker that already knows a marker line lies before its block keeps its context
  lines with a stand-in for the tag, which the main thread fills in before writing them; one
  that does not yet know counts its lines first and keeps them in a second pass, so a text
  without marker lines costs two passes over blocks with context lines, on the threads.
- With the frequent key the output is 1.1 to 3.2 times the input, and writing it into the page
  cache of a new file is one stream of writes of the output's 1 MiB buffer that no thread
  can share (the file system serialises writes to one file); each ends at a line end, and the
  fewer such edges inside a page the cheaper (see the last section). Disk space set
  aside 8 MiB ahead of the writes made them about a fifth faster, but giving back what was not
  used could cut bytes another writer had appended, so no space is set aside. The workers keep
  that stream busy while their kept buffers hold the lines of the next blocks to be written.
- Peak memory is the threads' buffers and the kept buffers as far as they are used: each worker's
  read buffer (two blocks), its engine and up to 1 MiB of kept buffers, and the output's buffer, within
  4 MiB and 2 MiB per worker. With few context lines the kept buffers are barely touched (about 3 MiB
  on 512 MB); the most frequent key fills them (10 to 15 MiB with 7 to 12 workers), in one thread
  about 2 MiB. A text of nothing but the key in lines of 32,000 bytes (an output 41 times the
  input, 16 MB): 2.2 MiB in one thread, 4.4 on two processors, 6.9 on four, 10.3 on eight and
  16.4 on fifteen (12 workers). Each worker scans with one engine, whose line buffers count a
  region's lines and then keep them.
- Short lines cost a little per 64-byte chunk, not per line: chunks without a candidate, NUL or
  possible marker line are passed over with their first line end and last line start only.
  The marker byte's mask is made for every chunk listed: a test for any "a" first (a common
  trail byte of double-byte characters) was guessed wrong in one chunk of six, which cost more
  than the mask. The in-cache `BM_ClassifyBlock` repeats one block and learns its branches;
  `BM_LinesOnly` over fresh text is the figure to watch.
- Against the read floor (rare key, 512 MB): perf of the tool shows the system's copy out of
  the page cache (`_copy_to_iter`, 31 % of the samples) and its page lookups (about 10 %), which
  the floor pays too; the classifying pass 25 %, the line pass 5 %, the searches for 0x1A and
  for a block's first line start 4 %, and the writing thread watching for the next block 12 %
  (on a processor of its own: no wall time; since then the writer sleeps without watching
  first). So each worker's scan costs about as much as its copy, and the more workers the
  closer the floor, which has a thread per processor. With 8
  workers, each with 512 KiB of kept lines of its own, the verse corpus's rare key took 2.4 to
  2.7 times the floor; with 12 or 14 workers sharing 8 buffers (the earlier hand-over), 1.8 to 2.0 (the generated corpus
  1.4 to 1.6). With 14, at a load of 5 to 6, the frequent key took 5 % longer than with 8
  (medians of alternating runs), the threads waiting for a buffer waking twice as often and
  moving between processors several times as often. With 12, alternating runs of the
  frequent key against the tool with 8 workers of their own, at loads of 2 to 5.5, ranged from
  6 % faster to 9 % slower (generated and sample text alike; the fastest runs alike): the
  load of the other processes decides more than the workers do. With that earlier hand-over
  a worker waiting for a buffer looked again after 20 us for each block still to be written
  before its turn: looking less often made it late for its turn, and with a wait that grew
  longer the longer it lasted, single runs of the frequent key on a busy machine took up to
  ten times the median; now no wait looks again on a timer. 14 workers and 6 or 7 kept
  buffers saved 0.5 to 1 MiB but were no faster.
- The frequent key on one processor: one thread scans and then writes, one after the other;
  the writes alone are the write floor (19 ms on 64 MB), grep counts in 26 ms, and the tool
  takes about 55 ms. On two, the workers scan while the writer writes.
- NUL bytes: a text of nothing else is one line that never ends, which the threaded scan leaves
  to one thread in order, dropping each NUL byte as reading in order does.
- Each round syncs the disk first, so that the output of the round before is not written
  back while the next run writes its own, and every run is preceded by a `cat` of its corpus:
  this machine gives cached pages back early, and a run that met a page on the disk measured
  the disk.
- Starting a program from the script costs about 1.1 ms (`true`), cat 1.4 ms, and varno1 a
  little more for its threads: a tenth of a 64 MB run, so all three tools give fewer MB/s on
  64 MB than on 512 MB. The linear cost is therefore measured past a run on 1 MiB, with `cat`
  of the same texts in the same alternation as the machine's own figure: even its cost per MB
  on 64 MB and on 512 MB has differed by up to 15 % between runs here. Runs on 1 to 8 MiB take
  about the same time (the first blocks' work overlaps the threads' start and end), so the
  step from 1 MiB counts a few MB as free, which can make 64 MB look up to a tenth cheaper per
  MB than 512 MB with the rare key; steps from 32 to 64 MB and from 256 to 512 MB, tried
  instead, were noisier. The tool is linked statically (CMake's `VARNO1_STATIC`, on by
  default): linked dynamically it took well over twice as long to start.
- The scan's layer is compiled with its loops aligned at 32 bytes (`-falign-loops=32`): without
  it, where the linker placed the scan's inner loops moved one thread's time by 3 % on the
  verse corpus with the same count of instructions (callgrind: 78.6 million on 32 MB either
  way). 2027-01-03, 512 MB, `taskset -c 5`, 10 alternating rounds, medians: rare key 77.0 ms
  unaligned, 74.7 aligned, 74.9 for a9fe7d9; absent key 72.9, 70.8 and 70.0 ms.

## One run

On {cpu}, {os.cpu_count()} cores, {time.strftime('%Y-%m-%d')}, with a load average of
{load_before:.1f} at the start and {load_after:.1f} at the end:

{table}
"""
    # A comparison with an earlier commit, made by --baseline, stays, and so do the sections
    # after it.
    _, baseline_section, after = readme_sections()
    if baseline_section:
        text += "\n" + baseline_section
    if after:
        text += "\n" + after
    with open(os.path.join(ROOT, "bench", "README.md"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    sys.exit(main())
