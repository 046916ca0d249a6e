#!/usr/bin/python3
"""One compressed bidirectional step against SciPy's CSR pair on the very same matrix.

For each shape, bench_pass_sizes writes its compressed memory (--export-sparse), and this script
times, on one core, SciPy's pair of products with the same activation (x -> sigmoid(M.T @ x +
term), filtered, then sigmoid(M @ y + term)) and then runs the program's own step on that
matrix (BM_SparseStep/N/P/1), five times each in alternation. It prints the medians and the
ratio ours / SciPy's. The last shape is the memory of a folder of word files in the square form
(scripts/make-word-folder, 32767 labels, about 10 weights per row; BM_WordsStep/1). Needs
python3-scipy. Run it on one core, for example

    taskset -c 3 bench/scipy_step.py build/bench/bench_pass_sizes
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

os.environ.setdefault("OPENBLAS_NUM_THREADS", "1")
os.environ.setdefault("OMP_NUM_THREADS", "1")

import numpy as np  # noqa: E402
import scipy.sparse  # noqa: E402

from numpy_reference import read_exported_sparse, step_timings  # noqa: E402

SHAPES = [(4096, 41), (16384, 164), (32767, 5), (32767, 328), (32767, "words")]
MAKE_WORD_FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "make-word-folder")
ROUNDS = 5


def our_step_seconds(program, n, per_row, words):
    which = [f"--words={words}", "--benchmark_filter=^BM_WordsStep/1/"] if words else [
        f"--benchmark_filter=^BM_SparseStep/{n}/{per_row}/1/"]
    out = subprocess.run(
        [program] + which + ["--benchmark_format=json", "--benchmark_min_time=0.5"],
        check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    return runs[0]["real_time"] / 1e6  # microseconds


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench_pass_sizes"
    print(f"{'shape':>16} {'ours ms':>9} {'SciPy ms':>9} {'ours/SciPy':>10}")
    with tempfile.TemporaryDirectory() as folder:
        for n, per_row in SHAPES:
            path = os.path.join(folder, "m.bin")
            words = None
            if per_row == "words":
                words = os.path.join(folder, "words")
                subprocess.run([MAKE_WORD_FOLDER, words, str(n), "5", "1"], check=True)
                subprocess.run([program, f"--export-words={words},{path}"], check=True, capture_output=True)
            else:
                subprocess.run([program, f"--export-sparse={n},{per_row},{path}"], check=True)
            m = read_exported_sparse(np, scipy.sparse, path, n)
            mt = m.T.tocsr()
            ours, theirs = [], []
            for _ in range(ROUNDS):
                theirs.append(statistics.median(step_timings(np, m, mt, 0.5, 5)))
                ours.append(our_step_seconds(program, n, per_row, words))
            o, t = statistics.median(ours), statistics.median(theirs)
            shape = f"{n:>7}² words" if words else f"{n:>7}² {per_row:>4}/row"
            print(f"{shape:>16} {o * 1e3:9.3f} {t * 1e3:9.3f} {o / t:10.2f}", flush=True)


if __name__ == "__main__":
    main()
