"""What a NumPy or SciPy user would write for the program's step, shared by the benchmark scripts.

The step is the program's default bidirectional step on a matrix M (dense NumPy or SciPy CSR):
x = clip(u + sigmoid(a)), b = sigmoid(M.T @ x + term), y = clip(u + sigmoid(b)),
a = sigmoid(M @ y + term), with the stability filter's initial inputs u on every 97th label and a
small random term. The exported compressed memory is the file of
`bench_pass_sizes --export-sparse` or `--export-words`.
"""
import time


def sigmoid(np, x):
    return 2.0 / (1.0 + np.exp(-x)) - 1.0


def step_timings(np, m, mt, seconds, at_least):
    """Seconds of each reference step run for `seconds`, and at least `at_least` steps; `mt` is
    M.T in the form its products are fastest in (for CSR, m.T.tocsr())."""
    n = m.shape[0]
    rng = np.random.default_rng(1)
    a = rng.uniform(-1, 1, n)
    b = rng.uniform(-1, 1, n)
    init = np.zeros(n)
    init[::97] = 1.0
    times = []
    deadline = time.perf_counter() + seconds
    while time.perf_counter() < deadline or len(times) < at_least:
        start = time.perf_counter()
        x = np.clip(init + sigmoid(np, a), -1.0, 1.0)
        b = sigmoid(np, mt @ x + (rng.random(n) - 0.5) * 0.005)
        y = np.clip(init + sigmoid(np, b), -1.0, 1.0)
        a = sigmoid(np, m @ y + (rng.random(n) - 0.5) * 0.005)
        times.append(time.perf_counter() - start)
    return times


def read_exported_sparse(np, scipy_sparse, path, n):
    """The n x n compressed memory exported to `path`: n + 1 row starts (little-endian uint64),
    the column of every weight (uint16), then the weights (float64), as a CSR matrix."""
    with open(path, "rb") as f:
        data = f.read()
    starts = np.frombuffer(data, dtype="<u8", count=n + 1)
    stored = int(starts[-1])
    offset = (n + 1) * 8
    cols = np.frombuffer(data, dtype="<u2", count=stored, offset=offset)
    values = np.frombuffer(data, dtype="<f8", count=stored, offset=offset + stored * 2)
    return scipy_sparse.csr_matrix((values, cols, starts), shape=(n, n))
