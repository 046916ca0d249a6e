"""Every result of the module equals the program's own: the same queries through
`bam-workbench --query ... --json` and through Session.query, value for value."""
import json
import os
import pathlib
import shutil
import subprocess

import numpy as np
import pytest

import bam_workbench as bw
from conftest import SAMPLE_FILES, SAMPLES, random_memory

PROGRAM = os.environ.get("BAM_PROGRAM", "")
pytestmark = pytest.mark.skipif(not PROGRAM, reason="BAM_PROGRAM names no program")

# Command-line flags and the session options they stand for. The random term is off in
# every case: the program seeds it from the clock.
OPTIONS = {
    "defaults": ([], {}),
    "cut-off, no filter": (["--no-sigmoid", "--no-filter"], {"sigmoid": False, "stability_filter": False}),
    "unlinked, held": (["--no-link", "--hold"], {"link_labels": False, "hold_inputs": True}),
    "until stable": (["--until-stable", "--epsilon", "1e-9"], {"epsilon": 1e-9}),
}


def program_reply(folder: pathlib.Path, pairs: dict[str, float], flags: list[str], home: pathlib.Path) -> dict:
    args = [PROGRAM, "--words", str(folder), "--json", "--no-random", "--answer", "yes", *flags]
    for label, value in pairs.items():
        args += ["--query", f"{label}={value!r}"]
    env = dict(os.environ, HOME=str(home), XDG_DATA_HOME=str(home / "data"), QT_QPA_PLATFORM="offscreen")
    done = subprocess.run(args, capture_output=True, check=True, env=env, timeout=120)
    return json.loads(done.stdout)


def module_reply(session: bw.Session, pairs: dict[str, float], options: dict, until_stable: bool) -> tuple[dict, str]:
    defaults = {"sigmoid": True, "stability_filter": True, "link_labels": True, "hold_inputs": False, "epsilon": 1e-6}
    for name, value in (defaults | options).items():
        setattr(session, name, value)
    session.random_term = False
    for name, value in options.items():
        setattr(session, name, value)
    reply = session.query(pairs, until_stable=until_stable)
    as_dict = {
        "pairs": [list(p) for p in reply.pairs],
        "steps": reply.steps,
        "stable": reply.stable,
        "cycle": reply.cycle,
        "energy": reply.energy,
        "energy_kind": reply.energy_kind,
        "energies": [list(e) for e in reply.energies],
    }
    return as_dict, reply.to_json()


def assert_same(program: dict, module: dict, text: str) -> None:
    # Every number as the same double (json reads the shortest forms back exactly), and the
    # module's own JSON text reads back to the program's reply.
    assert module == program
    assert json.loads(text) == program
    assert len(program["pairs"]) >= 1


def sample_session() -> bw.Session:
    s = bw.Session()
    for path in SAMPLE_FILES:
        s.open_csv(path)
    return s


@pytest.mark.parametrize("case", OPTIONS)
@pytest.mark.parametrize("pairs", [{"犬": 1.0}, {"猫": 0.7, "肉": -0.25}, {"ペンギン": 1.0, "泳ぐ": 1.0, "ない": 1.0}])
def test_sample_memories(case, pairs, tmp_path):
    flags, options = OPTIONS[case]
    module, text = module_reply(sample_session(), pairs, options, "--until-stable" in flags)
    assert_same(program_reply(SAMPLES, pairs, flags, tmp_path), module, text)


@pytest.mark.parametrize("form, diagonal", [("square", False), ("square", True), ("rectangular", False)])
def test_word_folder(form, diagonal, word_folder, tmp_path):
    flags = ["--folder-form", form, "--diagonal", "yes" if diagonal else "no"]
    s = bw.Session()
    s.open_word_folder(word_folder, form=form, diagonal=diagonal)
    for pairs in ({"犬": 1.0}, {"毛": 1.0, "鳴く": -0.5}):
        module, text = module_reply(s, pairs, {}, False)
        assert_same(program_reply(word_folder, pairs, flags, tmp_path), module, text)


def test_random_512_memory(tmp_path):
    weights, rows, cols = random_memory(512, 512, seed=26)
    cols[:64] = rows[:64]  # labels on both sides: linking has work to do
    folder = tmp_path / "random"
    folder.mkdir()
    added = bw.Session()
    added.add_memory(weights, rows, cols, "random.csv")
    added.save(0, folder / "random.csv")
    loaded = bw.Session()
    loaded.open_csv(folder / "random.csv")
    np.testing.assert_array_equal(loaded.memories[0].weights, weights)
    rng = np.random.default_rng(5)
    for case in ("defaults", "cut-off, no filter", "until stable"):
        flags, options = OPTIONS[case]
        picked = rng.choice(512, size=20, replace=False)
        pairs = {rows[i]: float(rng.uniform(-1, 1)) for i in picked}
        program = program_reply(folder, pairs, flags, tmp_path)
        for session in (added, loaded):
            module, text = module_reply(session, pairs, options, "--until-stable" in flags)
            assert_same(program, module, text)


def svg_texts(svg: str) -> list[str]:
    import xml.etree.ElementTree as ET

    return [t.text or "" for t in ET.fromstring(svg).iter() if t.tag.endswith("text")]


def svg_drawing(svg: str) -> tuple[dict[str, tuple[str, ...]], list[tuple[str, str]]]:
    """Each label's circle (radius, fill, outline, outline width), and every line's colour and
    width in drawing order: what the picture draws, wherever the layout put it."""
    import xml.etree.ElementTree as ET

    elements = [e for e in ET.fromstring(svg).iter() if e.tag.split("}")[-1] in ("circle", "text", "line")]
    circles: dict[str, tuple[str, ...]] = {}
    for circle, text in zip(*[iter([e for e in elements if not e.tag.endswith("line")])] * 2):
        circles[text.text or ""] = tuple(circle.get(k, "") for k in ("r", "fill", "stroke", "stroke-width"))
    lines = [(e.get("stroke", ""), e.get("stroke-width", "")) for e in elements if e.tag.endswith("line")]
    return circles, lines


@pytest.mark.skipif(not hasattr(bw.Session, "concept_graph_svg"), reason="built without Graphviz")
def test_concept_graph_shows_the_labels_the_program_draws(tmp_path):
    picture = tmp_path / "graph.svg"
    env = dict(os.environ, HOME=str(tmp_path), XDG_DATA_HOME=str(tmp_path / "data"), QT_QPA_PLATFORM="offscreen")
    subprocess.run([PROGRAM, "--words", str(SAMPLES), "--no-random", "--query", "犬=1", "--graph", str(picture)],
                   check=True, capture_output=True, env=env, timeout=120)
    s = sample_session()
    s.random_term = False
    s.query({"犬": 1.0})
    ours = svg_texts(s.concept_graph_svg())
    assert s._repr_svg_() == s.concept_graph_svg()
    assert len(ours) == len(set(ours)) >= 10  # one <text> per label
    # Both are written by the same writer: one <text> per label, holding the whole name.
    theirs = svg_texts(picture.read_text(encoding="utf-8"))
    assert sorted(ours) == sorted(theirs)
    assert {"飛ぶ", "泳ぐ"} <= set(theirs)
    # And drawn alike: every label's circle the same size, fill and outline, the same lines
    # in the same colours and widths, thin before wide.
    our_circles, our_lines = svg_drawing(s.concept_graph_svg())
    their_circles, their_lines = svg_drawing(picture.read_text(encoding="utf-8"))
    assert our_circles == their_circles
    assert len({fill for _, fill, _, _ in our_circles.values()}) > 2
    assert sorted(our_lines) == sorted(their_lines) and our_lines
    assert [float(w) for _, w in our_lines] == sorted(float(w) for _, w in our_lines)
