"""The capacity of one bidirectional memory: store P random bipolar pairs of length 64 with
learn(), recall each from its row pattern with 10 % of its bits flipped, and plot the share
recalled exactly against P.

    python3 examples/python/capacity_curve.py [picture.png]
"""
import sys

import matplotlib  # type: ignore[import]  # Debian's Matplotlib ships no type information

matplotlib.use("Agg")  # a file, no display
import matplotlib.pyplot as plt  # type: ignore[import]
import numpy as np
import numpy.typing as npt

import bam_workbench as bw

N = 64
FLIPPED = N // 10  # 10 % of the bits
TRIALS = 6
PAIR_COUNTS = list(range(1, 25))


def share_recalled(pairs: int, rng: np.random.Generator) -> float:
    session = bw.Session(random_seed=int(rng.integers(1 << 31)))
    session.random_term = False
    session.sigmoid = False  # cut off at ±1: bipolar states
    rows = [f"x{i}" for i in range(N)]
    columns = [f"y{i}" for i in range(N)]
    memory = session.add_memory(np.zeros((N, N)), rows, columns, "capacity")
    xs: npt.NDArray[np.float64] = rng.choice([-1.0, 1.0], size=(pairs, N))
    ys: npt.NDArray[np.float64] = rng.choice([-1.0, 1.0], size=(pairs, N))
    for x, y in zip(xs, ys):
        session.clear()
        session.set_inputs(dict(zip(rows, x)) | dict(zip(columns, y)))
        session.learn()
    recalled = 0
    for x, y in zip(xs, ys):
        noisy = x.copy()
        noisy[rng.choice(N, size=FLIPPED, replace=False)] *= -1.0
        session.clear()
        session.set_inputs(dict(zip(rows, noisy)))
        session.recall()
        recalled += bool(np.array_equal(np.sign(memory.column_activities), y) and
                         np.array_equal(np.sign(memory.row_activities), x))
    return recalled / pairs


def main() -> None:
    picture = sys.argv[1] if len(sys.argv) > 1 else "capacity_curve.png"
    rng = np.random.default_rng(2026)
    shares = [np.mean([share_recalled(p, rng) for _ in range(TRIALS)]) for p in PAIR_COUNTS]
    for p, share in zip(PAIR_COUNTS, shares):
        print(f"P = {p:2d}: {share:.2f}")
    figure, axes = plt.subplots(figsize=(6, 3.5))
    axes.plot(PAIR_COUNTS, shares, marker="o")
    axes.set_xlabel("stored pairs P (length 64)")
    axes.set_ylabel("share recalled exactly")
    axes.set_title("BAM capacity, 10 % of the row bits flipped")
    axes.set_ylim(-0.05, 1.05)
    axes.grid(True, alpha=0.3)
    figure.tight_layout()
    figure.savefig(picture, dpi=100)
    print(f"wrote {picture}")


if __name__ == "__main__":
    main()
