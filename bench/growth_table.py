#!/usr/bin/python3
"""How one step and one load grow with the memory, ours beside NumPy, SciPy and pandas.

One run of bench_pass_sizes (--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true)
gives our step and load on one core and on every core: dense 512² to 8192², compressed 4096² to
32767². Then, on the very same data, five rounds each of
  - the dense step in NumPy (OpenBLAS): x -> sigmoid(M.T @ x + term), filtered, then
    sigmoid(M @ y + term), on one core (OPENBLAS_NUM_THREADS=1) and on every core;
  - the compressed step in SciPy: the same with CSR matrices (one core: SciPy's products use one);
  - the load of the same CSV file with pandas.read_csv (one core; C parser, the first column as
    the index), up to 16384² (the 32767² frame would take 8.6 GB).
It prints a Markdown table of the medians, the ratios ours / theirs, the spread (max / min of
the five runs) and the exponent k of time ∝ N^k fitted by least squares on log-log, with the
load average before and after. Needs python3-numpy, python3-scipy and python3-pandas.

    bench/growth_table.py build/bench/bench_pass_sizes
"""
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

from numpy_reference import read_exported_sparse, step_timings

DENSE = [512, 1024, 2048, 4096, 8192]
SPARSE = [(4096, 41), (8192, 82), (16384, 164), (32767, 5), (32767, 328)]
PANDAS_LIMIT = 16384
ROUNDS = 5


def uptime():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def our_figures(program):
    """Medians and spreads of every BM_(Dense|Sparse)(Step|Load) of one interleaved run."""
    out = subprocess.run(
        [program, "--benchmark_filter=^BM_(Dense|Sparse)(Step|Load)/", "--benchmark_repetitions=5",
         "--benchmark_enable_random_interleaving=true", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b["real_time"] * 1e-6)  # microseconds
    return {name: (statistics.median(t), max(t) / min(t)) for name, t in runs.items()}


def step_seconds(np, m, mt):
    """Median of ROUNDS timings of one bidirectional step, each the median of a 0.3 s batch."""
    return [statistics.median(step_timings(np, m, mt, 0.3, 3)) for _ in range(ROUNDS)]


def worker(program, threads):
    """Runs in a fresh interpreter so that OpenBLAS starts with the thread count asked for."""
    import numpy as np
    import pandas as pd
    import scipy.sparse
    result = {}
    for n in DENSE:
        path = subprocess.run([program, f"--csv={n},0"], check=True, capture_output=True, text=True).stdout.strip()
        loads = []
        for _ in range(ROUNDS if threads == 1 else 1):
            start = time.perf_counter()
            frame = pd.read_csv(path, index_col=0)
            loads.append(time.perf_counter() - start)
        m = np.ascontiguousarray(frame.to_numpy(dtype=np.float64))
        del frame
        result[f"dense/{n}"] = {"step": step_seconds(np, m, m.T), "load": loads if threads == 1 else None}
        del m
    if threads != 1:
        return result
    with tempfile.TemporaryDirectory() as folder:
        for n, per_row in SPARSE:
            binary = os.path.join(folder, "m.bin")
            subprocess.run([program, f"--export-sparse={n},{per_row},{binary}"], check=True)
            m = read_exported_sparse(np, scipy.sparse, binary, n)
            entry = {"step": step_seconds(np, m, m.T.tocsr()), "load": None}
            if n <= PANDAS_LIMIT:
                path = subprocess.run([program, f"--csv={n},{per_row}"], check=True, capture_output=True,
                                      text=True).stdout.strip()
                entry["load"] = []
                for _ in range(ROUNDS):
                    start = time.perf_counter()
                    frame = pd.read_csv(path, index_col=0)
                    entry["load"].append(time.perf_counter() - start)
                    del frame
            result[f"sparse/{n}/{per_row}"] = entry
    return result


def their_figures(program, threads):
    env = dict(os.environ)
    for name in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS"):
        if threads == 1:
            env[name] = "1"
        else:
            env.pop(name, None)
    out = subprocess.run([sys.executable, __file__, "--worker", str(threads), program], check=True,
                         capture_output=True, text=True, env=env).stdout
    return json.loads(out)


def exponent(sizes, times):
    """k of time ∝ N^k, least squares on log-log."""
    xs = [math.log(s) for s in sizes]
    ys = [math.log(t) for t in times]
    mx, my = statistics.mean(xs), statistics.mean(ys)
    return sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sum((x - mx) ** 2 for x in xs)


def ms(seconds):
    return f"{seconds * 1e3:.3g}"


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench_pass_sizes"
    for n in DENSE:  # the files, before anything is timed
        subprocess.run([program, f"--csv={n},0"], check=True, capture_output=True)
    for n, per_row in SPARSE:
        subprocess.run([program, f"--csv={n},{per_row}"], check=True, capture_output=True)
    print(f"load average before: {uptime()}")
    ours = our_figures(program)
    print(f"load average after bench_pass_sizes: {uptime()}")
    one = their_figures(program, 1)
    print(f"load average after the one-core Python rounds: {uptime()}")
    every = their_figures(program, 0)
    print(f"load average after the all-core Python rounds: {uptime()}")
    med = statistics.median

    print()
    print("| Dense N² | step 1 core | step all cores (spread) | NumPy 1 core | NumPy all cores "
          "| ours ÷ NumPy, 1 / all | load 1 core | load all cores | pandas | pandas ÷ ours, 1 / all |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    columns = {k: [] for k in ("s1", "sa", "n1", "na", "l1", "la", "pd")}
    for n in DENSE:
        s1, _ = ours[f"BM_DenseStep/{n}/1/real_time"]
        sa, spread = ours[f"BM_DenseStep/{n}/0/real_time"]
        l1, _ = ours[f"BM_DenseLoad/{n}/1/real_time"]
        la, _ = ours[f"BM_DenseLoad/{n}/0/real_time"]
        n1 = med(one[f"dense/{n}"]["step"])
        na = med(every[f"dense/{n}"]["step"])
        p = med(one[f"dense/{n}"]["load"])
        for key, value in zip(columns, (s1, sa, n1, na, l1, la, p)):
            columns[key].append(value)
        print(f"| {n}² | {ms(s1)} ms | {ms(sa)} ms ({spread:.2f}) | {ms(n1)} ms | {ms(na)} ms "
              f"| {s1 / n1:.2f} / {sa / na:.2f} | {ms(l1)} ms | {ms(la)} ms | {ms(p)} ms "
              f"| {p / l1:.1f} / {p / la:.1f} |")
    print("| k (time ∝ N^k) | " + " | ".join(
        f"{exponent(DENSE, columns[key]):.2f}" for key in ("s1", "sa", "n1", "na")) + " | | "
          + " | ".join(f"{exponent(DENSE, columns[key]):.2f}" for key in ("l1", "la", "pd")) + " | |")

    print()
    print("| Compressed N², per row | step 1 core | step all cores (spread) | SciPy 1 core "
          "| ours ÷ SciPy, 1 / all | load 1 core | load all cores | pandas | pandas ÷ ours, 1 / all |")
    print("|---|---|---|---|---|---|---|---|---|")
    percent = {k: [] for k in ("s1", "sa", "sp", "l1", "la")}
    sizes = []
    for n, per_row in SPARSE:
        s1, _ = ours[f"BM_SparseStep/{n}/{per_row}/1/real_time"]
        sa, spread = ours[f"BM_SparseStep/{n}/{per_row}/0/real_time"]
        l1, _ = ours[f"BM_SparseLoad/{n}/{per_row}/1/real_time"]
        la, _ = ours[f"BM_SparseLoad/{n}/{per_row}/0/real_time"]
        entry = one[f"sparse/{n}/{per_row}"]
        sp = med(entry["step"])
        load = entry["load"]
        pandas = f"{ms(med(load))} ms | {med(load) / l1:.1f} / {med(load) / la:.1f}" if load else "— | —"
        print(f"| {n}², {per_row} | {ms(s1)} ms | {ms(sa)} ms ({spread:.2f}) | {ms(sp)} ms "
              f"| {s1 / sp:.2f} / {sa / sp:.2f} | {ms(l1)} ms | {ms(la)} ms | {pandas} |")
        if per_row * 100 in range(n - 100, n + 100):  # the shapes at 1 %
            sizes.append(n)
            for key, value in zip(percent, (s1, sa, sp, l1, la)):
                percent[key].append(value)
    print("| k at 1 % | " + " | ".join(f"{exponent(sizes, percent[key]):.2f}" for key in ("s1", "sa", "sp"))
          + " | | " + " | ".join(f"{exponent(sizes, percent[key]):.2f}" for key in ("l1", "la")) + " | | |")


if __name__ == "__main__":
    if len(sys.argv) > 1 and sys.argv[1] == "--worker":
        json.dump(worker(sys.argv[3], int(sys.argv[2])), sys.stdout)
    else:
        main()
