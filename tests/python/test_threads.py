"""Long calls release the GIL, and Ctrl-C (SIGINT) cancels a load or a recall as the
window's キャンセル does, keeping what was there before."""
import signal
import threading
import time

import numpy as np
import pytest

import bam_workbench as bw
from conftest import random_memory


def endless_recall_session(size: int) -> bw.Session:
    s = bw.Session(random_seed=3)
    weights, rows, cols = random_memory(size, size, seed=9)
    s.add_memory(weights, rows, cols, "big")
    s.epsilon = -1.0  # no change is ever small enough: the recall runs to its step limit
    s.set_input("r0", 1.0)
    return s


def count_while(call) -> tuple[int, float]:
    """How often a second Python thread ran its loop while `call` ran, and how long it ran."""
    running, stop = threading.Event(), threading.Event()
    counts = [0]

    def count():
        running.set()
        while not stop.is_set():
            counts[0] += 1

    counter = threading.Thread(target=count)
    counter.start()
    running.wait()
    before = counts[0]
    start = time.monotonic()
    call()
    elapsed = time.monotonic() - start
    during = counts[0] - before
    stop.set()
    counter.join()
    return during, elapsed


@pytest.fixture
def big_csv(tmp_path):
    weights, rows, cols = random_memory(4000, 4000, seed=8)
    s = bw.Session()
    s.add_memory(weights, rows, cols, "big")
    path = tmp_path / "big.csv"
    s.save(0, path)  # about 320 MB: a load of a few tenths of a second
    return path


def test_a_recall_and_a_load_let_other_threads_run(big_csv):
    s = endless_recall_session(1024)
    s.max_steps = 120  # a recall of a few tenths of a second, long enough to count the other thread
    during, elapsed = count_while(s.recall)
    assert elapsed > 0.05 and during > 1000
    during, elapsed = count_while(lambda: s.open_csv(big_csv))
    assert elapsed > 0.05 and during > 1000
    assert len(s.memories) == 2


def interrupt_main_thread_in(seconds: float) -> threading.Timer:
    timer = threading.Timer(seconds, signal.pthread_kill, (threading.main_thread().ident, signal.SIGINT))
    timer.start()
    return timer


def test_ctrl_c_cancels_a_recall_and_keeps_the_state_reached():
    s = endless_recall_session(512)
    s.max_steps = 32767
    start_energy = s.energy
    interrupt_main_thread_in(0.3)
    start = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        s.recall()
    assert time.monotonic() - start < 20  # stopped long before the step limit
    assert [m.name for m in s.memories] == ["big"]
    assert s.energy != start_energy  # the steps taken are kept, not undone
    s.random_term = False
    s.max_steps = 3
    assert s.recall().steps == 3  # the session goes on as before


def test_ctrl_c_cancels_a_load_and_keeps_the_memories_loaded_before(big_csv):
    s = bw.Session()
    kept = s.add_memory(np.eye(2), ["a", "b"], ["x", "y"], "kept")
    # Ctrl-C pressed again and again from 20 ms on, so that one comes while the load runs
    # however fast the machine reads the file.
    done = threading.Event()

    def keep_interrupting():
        while not done.wait(0.02):
            signal.pthread_kill(threading.main_thread().ident, signal.SIGINT)

    # Only the first press interrupts; one that comes after it is let go.
    pressed = []

    def first_press_interrupts(signum, frame):
        pressed.append(signum)
        if len(pressed) == 1:
            raise KeyboardInterrupt

    previous = signal.signal(signal.SIGINT, first_press_interrupts)
    presser = threading.Thread(target=keep_interrupting)
    presser.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            s.open_csv(big_csv)
    finally:
        done.set()
        presser.join()
        signal.signal(signal.SIGINT, previous)
    assert [m.name for m in s.memories] == ["kept"]
    np.testing.assert_array_equal(kept.weights, np.eye(2))
    assert s.open_csv(big_csv).shape == (4000, 4000)  # nothing left half-loaded
