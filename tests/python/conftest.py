"""Shared fixtures: the sample memories, a session holding them, small memories and folders."""
import os
import pathlib

import numpy as np
import pytest

import bam_workbench as bw

SOURCE = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = SOURCE / "examples" / "words"
SAMPLE_FILES = sorted(SAMPLES.glob("*.csv"), key=lambda p: os.fsencode(p.name))

# A small word folder: each file's name is its head word, each line a word and its weight.
WORD_FILES = {
    "犬.txt": "毛\n四本足,0.5\n吠える\n",
    "猫.txt": "毛\n四本足\n鳴く,0.25\n",
    "鳥.txt": "羽\n飛ぶ\n鳴く,0.75\n",
}


@pytest.fixture
def samples() -> bw.Session:
    """A session holding the sample memories in the order the program loads them."""
    s = bw.Session(random_seed=7)
    for path in SAMPLE_FILES:
        s.open_csv(path)
    return s


@pytest.fixture
def word_folder(tmp_path: pathlib.Path) -> pathlib.Path:
    folder = tmp_path / "words"
    folder.mkdir()
    for name, text in WORD_FILES.items():
        (folder / name).write_text(text, encoding="utf-8")
    return folder


def random_memory(rows: int, cols: int, seed: int) -> tuple[np.ndarray, list[str], list[str]]:
    """Weights in [-1, 1) with labels r0.. and c0.. (a few shared with the other side)."""
    rng = np.random.default_rng(seed)
    weights = rng.uniform(-1.0, 1.0, size=(rows, cols))
    return weights, [f"r{i}" for i in range(rows)], [f"c{j}" for j in range(cols)]
