"""Errors are Python exceptions carrying the program's message, and a failed call loses
nothing that was loaded."""
import os

import numpy as np
import pytest

import bam_workbench as bw


def write(path, text, encoding="utf-8"):
    path.write_text(text, encoding=encoding)
    return path


CASES = [
    # (what, call on (session, tmp_path), exception, message part)
    ("missing file", lambda s, t: s.open_csv(t / "none.csv"), FileNotFoundError, "ファイルの読み込みに失敗しました。"),
    ("missing folder", lambda s, t: s.open_word_folder(t / "none"), OSError, ""),
    ("missing pair file", lambda s, t: s.open_pairs(t / "none.csv"), FileNotFoundError, ""),
    ("duplicate column", lambda s, t: s.open_csv(write(t / "d.csv", "x,a,a\nr,1,2\n")), ValueError, "列ラベルに重複"),
    ("wrong count", lambda s, t: s.open_csv(write(t / "w.csv", "x,a,b\nr,1\n")), ValueError, "要素の個数が不正"),
    ("bad pairs", lambda s, t: s.open_pairs(write(t / "p.csv", "x1,x2\n1,1\n")), ValueError, "空の欄がありません"),
    ("not finite", lambda s, t: s.add_memory([[1.0, np.inf]], ["a"], ["b", "c"], "m"), ValueError,
     "行ラベル「a」、列ラベル「c」の重みが有限の数ではありません。"),
    ("nan", lambda s, t: s.add_memory([[np.nan]], ["a"], ["b"], "m"), ValueError, "行ラベル「a」、列ラベル「b」"),
    ("shape", lambda s, t: s.add_memory(np.zeros((2, 2)), ["a"], ["b", "c"], "m"), ValueError, "ラベルの数と重みの数が合いません"),
    ("not 2-d", lambda s, t: s.add_memory(np.zeros(3), ["a"], ["b"], "m"), ValueError, "2 次元"),
    ("blank label", lambda s, t: s.add_memory(np.zeros((1, 2)), ["a"], ["b", ""], "m"), ValueError, "列ラベルに空白"),
    ("same row twice", lambda s, t: s.add_memory(np.zeros((2, 1)), ["a", "a"], ["b"], "m"), ValueError, "行ラベルに重複"),
    ("direction", lambda s, t: s.step("sideways"), ValueError, "sideways"),
    ("pass", lambda s, t: setattr(s, "pass_", "sideways"), ValueError, "sideways"),
    ("form", lambda s, t: s.open_word_folder(t, form="round"), ValueError, "round"),
    ("encoding", lambda s, t: s.save(0, t / "x.csv", encoding="latin-1"), ValueError, "latin-1"),
    ("no slot", lambda s, t: s.close(200), ValueError, "200"),
    ("save to no folder", lambda s, t: s.save(0, t / "none" / "x.csv"), FileNotFoundError, "ファイルの保存に失敗しました。"),
    ("not Shift_JIS", lambda s, t: s.save(1, t / "x.csv", encoding="shift_jis"), ValueError, "Shift_JIS で表せない"),
    ("unknown label", lambda s, t: s.set_input("ない", 1.0), KeyError, "ない"),
    ("query label", lambda s, t: s.query({"a=b": 1.0}), ValueError, "a=b"),
    ("steps", lambda s, t: setattr(s, "max_steps", -1), ValueError, "0 以上"),
]


@pytest.mark.parametrize("what, call, error, message", CASES, ids=[c[0] for c in CASES])
def test_errors_raise_and_keep_what_was_loaded(what, call, error, message, tmp_path):
    s = bw.Session()
    kept = s.add_memory(np.array([[0.5, -0.5], [1.0, 0.0]]), ["r1", "r2"], ["c1", "c2"], "kept")
    s.add_memory(np.ones((1, 2)), ["β☃"], ["c1", "c3"], "unicode")
    s.set_input("r1", 1.0)
    with pytest.raises(error) as raised:
        call(s, tmp_path)
    assert message in str(raised.value)
    assert [m.name for m in s.memories] == ["kept", "unicode"]
    np.testing.assert_array_equal(kept.weights, [[0.5, -0.5], [1.0, 0.0]])
    assert s.activities()["r1"] == 1.0


def test_an_unreadable_file_is_an_os_error_with_its_errno(tmp_path):
    if os.geteuid() == 0:
        pytest.skip("root reads every file")
    path = write(tmp_path / "secret.csv", "x,a\nr,1\n")
    path.chmod(0)
    with pytest.raises(PermissionError):
        bw.Session().open_csv(path)


def test_a_load_that_only_warns_succeeds_with_a_warning(tmp_path):
    # More pairs than the smaller side has labels: loaded, with the program's warning.
    path = write(tmp_path / "many.csv", "x1,x2,,y1\n1,1,,1\n1,-1,,-1\n-1,1,,1\n")
    s = bw.Session()
    with pytest.warns(UserWarning):
        memory = s.open_pairs(path)
    assert memory.shape == (2, 1)


def test_a_hopfield_recall_skips_a_memory_that_is_not_square_with_a_warning_naming_it():
    s = bw.Session()
    square = s.add_memory(np.array([[0.5, -0.5], [1.0, 0.0]]), ["r1", "r2"], ["c1", "c2"], "square")
    s.add_memory(np.ones((1, 2)), ["x"], ["y1", "y2"], "wide")
    s.pass_ = "hopfield"
    s.set_input("r1", 1.0)
    with pytest.warns(UserWarning, match="wide.*正方行列ではない"):
        s.recall()
    assert square.row_activities[1] != 0.0  # the square memory ran
