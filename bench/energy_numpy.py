#!/usr/bin/python3
"""The energy of a dense memory against NumPy's a @ (M @ b) on the very same matrix and state.

For each size N, one process holds an N x N memory of random weights in a session of the Python
module and the same weights as a NumPy array; after two bidirectional steps (the default
options, stability filter on) every activity is non-zero. It then times, in alternation,
memory.energy (read from the matrix, as no pass since the last energy read kept its sums:
every core) and a @ (M @ b) on the memory's own activities (NumPy with OpenBLAS, every core),
five rounds of at least 0.3 s each (each after 0.2 s at rest), and prints the medians, the
ratio ours / NumPy's and the largest difference of the two values.

    PYTHONPATH=build/python bench/energy_numpy.py [N ...]
"""
import statistics
import sys
import time

import numpy as np

import bam_workbench as bw

ROUNDS = 5


def seconds_per_call(call):
    # Each round starts on a machine at rest: OpenBLAS's threads keep watching for work for
    # about 0.1 s after a product (and ours for 1 ms), which would otherwise slow the first
    # part of the other library's round.
    time.sleep(0.2)
    call()
    count = 0
    start = time.perf_counter()
    while True:
        call()
        count += 1
        elapsed = time.perf_counter() - start
        if elapsed >= 0.3 and count >= 5:
            return elapsed / count


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [2048, 4096, 8192]
    print(f"{'N':>6} {'ours ms':>9} {'NumPy ms':>9} {'ours/NumPy':>10} {'|difference|':>12}")
    for n in sizes:
        rng = np.random.default_rng(12345)
        w = (rng.random((n, n)) - 0.5) * (2.0 / n)
        session = bw.Session(random_seed=1)
        memory = session.add_memory(w, [f"r{i}" for i in range(n)], [f"c{i}" for i in range(n)], "m")
        session.set_inputs({f"r{i}": 1.0 for i in range(0, n, 97)})
        session.step()
        session.step()
        a = np.array(memory.row_activities)
        b = np.array(memory.column_activities)
        difference = abs(memory.energy - (-(a @ (w @ b))))
        ours, theirs = [], []
        for _ in range(ROUNDS):
            ours.append(seconds_per_call(lambda: memory.energy))
            theirs.append(seconds_per_call(lambda: a @ (w @ b)))
        o, t = statistics.median(ours), statistics.median(theirs)
        print(f"{n:>6} {o * 1e3:9.3f} {t * 1e3:9.3f} {o / t:10.2f} {difference:12.3g}")


if __name__ == "__main__":
    main()
