"""The module's API: options, loading, memories and their arrays, inputs, inference, learning,
saving and the weights' conditioning, each checked against what the program does."""
import collections
import csv
import pathlib

import numpy as np
import pytest
import scipy.sparse

import bam_workbench as bw
from conftest import SAMPLE_FILES, random_memory


@pytest.mark.parametrize(
    "name, default, other",
    [
        ("sigmoid", True, False),
        ("stability_filter", True, False),
        ("random_term", True, False),
        ("link_labels", True, False),
        ("hold_inputs", False, True),
        ("pass_", "bidirectional", "hopfield"),
        ("epsilon", 1e-6, 0.5),
        ("max_steps", 100, 7),
    ],
)
def test_options_have_the_program_defaults_and_keep_what_is_set(name, default, other):
    s = bw.Session()
    assert getattr(s, name) == default
    setattr(s, name, other)
    assert getattr(s, name) == other


def read_csv_memory(path: pathlib.Path) -> tuple[list[str], list[str], np.ndarray]:
    with open(path, encoding="utf-8", newline="") as f:
        lines = list(csv.reader(f))
    columns = lines[0][1:]
    rows = [line[0] for line in lines[1:]]
    weights = np.array([[float(v) for v in line[1:]] for line in lines[1:]])
    return rows, columns, weights


def test_open_csv_lists_memories_with_their_labels_and_weights(samples):
    memories = samples.memories
    assert [m.name for m in memories] == [p.name for p in SAMPLE_FILES]
    assert [m.slot for m in memories] == [0, 1, 2]
    for memory, path in zip(memories, SAMPLE_FILES):
        rows, columns, weights = read_csv_memory(path)
        assert memory.rows == rows and memory.columns == columns
        assert memory.shape == weights.shape
        assert not memory.is_sparse
        np.testing.assert_array_equal(memory.weights, weights)
        assert memory.path.endswith(path.name)


def test_dense_weights_are_a_read_only_view_of_the_memory_itself(samples):
    memory = samples.memories[0]
    first, second = memory.weights, memory.weights
    assert np.shares_memory(first, second)  # both are the memory's own storage: no copy
    assert not first.flags.writeable
    with pytest.raises(ValueError):
        first[0, 0] = 5.0
    before = first.copy()
    samples.clear()
    samples.set_input(memory.rows[0], 1.0)
    samples.set_input(memory.columns[0], 1.0)
    samples.learn()
    # The view shows the learned weights in place: every weight gains x_i * y_j, an input
    # of 0 taken as -1.
    x = np.where(memory.row_inputs != 0.0, memory.row_inputs, -1.0)
    y = np.where(memory.column_inputs != 0.0, memory.column_inputs, -1.0)
    np.testing.assert_array_equal(first, before + np.outer(x, y))


def test_a_compressed_memory_gives_its_weights_as_csr(tmp_path):
    s = bw.Session()
    weights = np.zeros((40, 30))
    weights[3, 4], weights[10, 0], weights[39, 29], weights[0, 0] = 0.5, -2.0, 1e-300, -0.0
    memory = s.add_memory(weights, [f"r{i}" for i in range(40)], [f"c{j}" for j in range(30)], "sparse")
    assert memory.is_sparse
    csr = memory.weights
    assert isinstance(csr, scipy.sparse.csr_matrix)
    np.testing.assert_array_equal(csr.toarray(), weights)
    # -0 is a stored weight, as the memory keeps it: four stored, row 0's first.
    assert csr.nnz == 4 and csr.indices[0] == 0 and np.signbit(csr.data[0])


def test_add_memory_copies_any_2d_array_as_float64():
    s = bw.Session()
    weights, rows, cols = random_memory(6, 4, seed=1)
    source = np.asfortranarray(weights)  # not C-ordered
    memory = s.add_memory(source, rows, cols, "random")
    np.testing.assert_array_equal(memory.weights, weights)
    assert not np.shares_memory(memory.weights, source)
    as_ints = s.add_memory(np.arange(6).reshape(2, 3), ["a", "b"], ["x", "y", "z"], "ints")
    assert as_ints.weights.dtype == np.float64
    np.testing.assert_array_equal(as_ints.weights, [[0, 1, 2], [3, 4, 5]])
    assert (memory.name, memory.path, as_ints.slot) == ("random", "", 1)


def test_close_by_slot_or_memory_and_a_closed_memory_says_so(samples):
    first, second, third = samples.memories
    samples.close(second)
    samples.close(first.slot)
    assert [m.name for m in samples.memories] == [third.name]
    with pytest.raises(ValueError, match="閉じられています"):
        first.name
    with pytest.raises(ValueError):
        samples.close(first.slot)
    # The closed memories' labels have left the set: 犬 was only in the first two.
    with pytest.raises(KeyError):
        samples.set_input("犬", 1.0)


def test_a_slot_whose_old_weights_are_viewed_is_not_reused():
    s = bw.Session()
    weights, rows, cols = random_memory(3, 3, seed=2)
    memory = s.add_memory(weights, rows, cols, "a")
    view = memory.weights
    s.close(memory)
    with pytest.raises(ValueError, match="NumPy"):
        s.add_memory(weights * 2, rows, cols, "b")
    np.testing.assert_array_equal(view, weights)  # still readable, still the old values
    del view
    assert s.add_memory(weights * 2, rows, cols, "b").slot == 0


def test_set_input_reaches_every_place_of_a_label(samples):
    # 肉 is a column of animals_foods.csv only; 毛 a column of one memory and a row of another.
    samples.set_input("毛", 0.5)
    places = [
        (m.name, side, i)
        for m in samples.memories
        for side, labels, inputs in (("row", m.rows, m.row_inputs), ("col", m.columns, m.column_inputs))
        for i, label in enumerate(labels)
        if inputs[i] != 0.0
    ]
    expected = [
        (m.name, side, labels.index("毛"))
        for m in samples.memories
        for side, labels in (("row", m.rows), ("col", m.columns))
        if "毛" in labels
    ]
    assert places == expected and len(expected) >= 2
    assert samples.activities()["毛"] == 0.5


def test_set_inputs_refuses_an_unknown_label_without_changing_anything(samples):
    samples.set_inputs({"犬": 1.0})
    with pytest.raises(KeyError, match="ない"):
        samples.set_inputs([("猫", 1.0), ("ない", 1.0)])
    assert samples.activities()["猫"] == 0.0 and samples.activities()["犬"] == 1.0


def test_clear_and_reset(samples):
    samples.random_term = False
    samples.set_inputs({"犬": 1.0, "肉": -0.5})
    samples.step()
    assert any(v not in (0.0, 1.0, -0.5) for v in samples.activities().values())
    samples.reset()
    activities = samples.activities()
    assert activities["犬"] == 1.0 and activities["肉"] == -0.5
    assert all(v == 0.0 for k, v in activities.items() if k not in ("犬", "肉"))
    samples.clear()
    assert all(v == 0.0 for v in samples.activities().values())
    assert all((m.row_inputs == 0).all() and (m.column_inputs == 0).all() for m in samples.memories)


@pytest.mark.parametrize(
    "direction, rows_change, columns_change",
    [("rows_to_columns", False, True), ("columns_to_rows", True, False), ("bidirectional", True, True)],
)
def test_step_directions(direction, rows_change, columns_change):
    s = bw.Session()
    s.sigmoid = s.stability_filter = s.random_term = s.link_labels = False
    weights, rows, cols = random_memory(5, 3, seed=3)
    memory = s.add_memory(weights * 0.2, rows, cols, "m")
    x, y = np.array([1.0, -1.0, 0.5, 0.0, 1.0]), np.array([0.25, -1.0, 1.0])
    s.set_inputs(dict(zip(rows, x)) | dict(zip(cols, y)))
    s.step(direction)
    w = weights * 0.2
    new_columns = np.clip(x @ w, -1, 1)
    # The bidirectional step feeds the new columns back to the rows.
    new_rows = np.clip(w @ (new_columns if direction == "bidirectional" else y), -1, 1)
    np.testing.assert_allclose(memory.column_activities, new_columns if columns_change else y, rtol=1e-15)
    np.testing.assert_allclose(memory.row_activities, new_rows if rows_change else x, rtol=1e-15)


def test_recall_result_agrees_with_itself_and_the_session(samples):
    samples.random_term = False
    samples.set_input("犬", 1.0)
    result = samples.recall()
    assert result.stable and result.end == "stable" and result.cycle == 0
    assert 1 < result.steps < samples.max_steps
    assert len(result.step_energies) == result.steps + 1
    assert result.energy == result.step_energies[-1] == samples.energy
    assert [name for name, _ in result.energies] == [m.name for m in samples.memories]
    assert sum(e for _, e in result.energies) == pytest.approx(result.energy, abs=1e-12)
    assert result.energies == [(m.name, m.energy) for m in samples.memories]


def test_recall_stops_at_the_step_limit(samples):
    samples.random_term = False
    samples.max_steps = 2
    samples.set_input("犬", 1.0)
    result = samples.recall()
    assert (result.steps, result.stable, result.end) == (2, False, "step_limit")


def test_query_clears_first_and_replies_with_the_received_pairs_first(samples):
    samples.random_term = False
    samples.set_input("猫", 1.0)
    reply = samples.query({"犬": 1.0})
    assert reply.pairs[0] == ("犬", 1.0)
    assert samples.memories[0].row_inputs[samples.memories[0].rows.index("猫")] == 0.0
    assert reply.steps == 1 and not reply.stable
    assert reply.reply.startswith("犬=1\r\n")
    assert reply.to_json().startswith('{"pairs": [["犬", 1], ')


class Half:
    """A value that is a number only through __float__."""

    def __float__(self) -> float:
        return 0.5


def reordered() -> collections.OrderedDict[str, float]:
    # An OrderedDict whose order differs from the order its keys were put in.
    d = collections.OrderedDict([("猫", 0.5), ("犬", 1.0), ("肉", -0.25)])
    d.move_to_end("猫")
    return d


@pytest.mark.parametrize(
    "values, pairs",
    [
        ({"犬": 1.0, "肉": -0.25}, [("犬", 1.0), ("肉", -0.25)]),
        ({"犬": 1, "肉": True}, [("犬", 1.0), ("肉", 1.0)]),  # int and bool values
        ({"犬": np.float64(0.75), "肉": Half()}, [("犬", 0.75), ("肉", 0.5)]),
        (reordered(), [("犬", 1.0), ("肉", -0.25), ("猫", 0.5)]),  # the OrderedDict's own order
        ({"肉": 2**70}, [("肉", float(2**70))]),  # an int that is no exact double
    ],
    ids=["floats", "int and bool", "float-like", "ordered dict", "large int"],
)
def test_a_mapping_gives_the_query_and_the_inputs_of_its_pairs_in_its_order(values, pairs):
    s = bw.Session(random_seed=3)
    for path in SAMPLE_FILES:
        s.open_csv(path)
    s.random_term = False
    expected = s.query(pairs).to_json()
    assert s.query(values).to_json() == expected
    s.clear()
    s.set_inputs(values)
    assert [s.activities()[label] for label, _ in pairs] == [value for _, value in pairs]


def test_a_mapping_with_a_key_that_is_no_text_is_refused_as_pairs_are(samples):
    with pytest.raises(Exception) as from_pairs:
        samples.query([(1, 1.0)])
    with pytest.raises(type(from_pairs.value)):
        samples.query({1: 1.0})
    with pytest.raises(type(from_pairs.value)):
        samples.set_inputs({"犬": 1.0, 2: 1.0})


def test_learn_adds_the_outer_product_of_the_initial_inputs():
    s = bw.Session()
    rows, cols = ["a", "b", "c"], ["x", "y"]
    memory = s.add_memory(np.zeros((3, 2)), rows, cols, "m")
    s.set_inputs({"a": 1.0, "b": -1.0, "x": 0.5})
    s.learn()
    np.testing.assert_array_equal(memory.weights, np.outer([1.0, -1.0, -1.0], [0.5, -1.0]))
    s.learn(zero_as_minus_one=False)
    np.testing.assert_array_equal(
        memory.weights, np.outer([1.0, -1.0, -1.0], [0.5, -1.0]) + np.outer([1.0, -1.0, 0.0], [0.5, 0.0])
    )


@pytest.mark.parametrize("encoding", ["utf-8", "shift_jis"])
def test_save_and_load_back_bit_for_bit(tmp_path, encoding):
    s = bw.Session()
    weights, rows, cols = random_memory(7, 5, seed=4)
    rows[0], cols[1] = "犬", "毛"
    memory = s.add_memory(weights / 3.0, rows, cols, "random")
    path = tmp_path / "saved.csv"
    s.save(memory, path, encoding=encoding)
    assert memory.name == "saved.csv" and memory.path.endswith("saved.csv")
    raw = path.read_bytes()
    assert ("犬".encode("cp932") in raw) == (encoding == "shift_jis")
    again = s.open_csv(path)
    assert again.rows == rows and again.columns == cols
    np.testing.assert_array_equal(again.weights, weights / 3.0)


def test_save_activities_writes_every_place(samples, tmp_path):
    samples.set_input("犬", 1.0)
    path = tmp_path / "activities.csv"
    samples.save_activities(path)
    with open(path, encoding="utf-8", newline="") as f:
        lines = list(csv.reader(f))
    assert lines[0] == ["連想メモリ", "行/列", "ラベル", "初期入力値", "活性値"]
    assert len(lines) - 1 == sum(len(m.rows) + len(m.columns) for m in samples.memories)
    assert [SAMPLE_FILES[0].name, "行", "犬", "1", "1"] in lines


def test_noise_repeats_with_the_seed_and_normalise_changes_the_weights():
    def noisy(seed):
        s = bw.Session(random_seed=seed)
        weights, rows, cols = random_memory(8, 8, seed=5)
        memory = s.add_memory(weights, rows, cols, "m")
        s.noise()
        return weights, memory.weights.copy(), s, memory

    weights, first, s, memory = noisy(11)
    assert not np.array_equal(first, weights)
    np.testing.assert_array_equal(noisy(11)[1], first)
    assert not np.array_equal(noisy(12)[1], first)
    s.normalise()
    assert not np.array_equal(memory.weights, first)
    assert np.isfinite(memory.weights).all()


def test_word_folder_forms(word_folder):
    s = bw.Session()
    square = s.open_word_folder(word_folder)
    rectangular = s.open_word_folder(word_folder, form="rectangular")
    diagonal = s.open_word_folder(word_folder, diagonal=True)
    assert square.name == "words" and square.rows == square.columns
    assert set(rectangular.rows) == {"犬", "猫", "鳥"} and "吠える" in rectangular.columns
    dense = lambda m: m.weights.toarray() if m.is_sparse else np.asarray(m.weights)
    d, q = dense(diagonal), dense(square)
    assert (np.diag(d) == 1.0).all() and not np.array_equal(d, q)
    r = rectangular.rows.index("犬"), rectangular.columns.index("四本足")
    assert dense(rectangular)[r] == 0.5


def test_open_pairs_builds_the_correlation_memory(tmp_path):
    path = tmp_path / "pairs.csv"
    path.write_text("x1,x2,x3,,y1,y2\n1,-1,1,,1,-1\n-1,-1,1,,1,1\n", encoding="utf-8")
    memory = bw.Session().open_pairs(path)
    assert memory.rows == ["x1", "x2", "x3"] and memory.columns == ["y1", "y2"]
    expected = np.outer([1, -1, 1], [1, -1]) + np.outer([-1, -1, 1], [1, 1])
    np.testing.assert_array_equal(memory.weights, expected)
