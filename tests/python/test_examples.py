"""The two example scripts run as they are."""
import os
import pathlib
import subprocess
import sys

EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples" / "python"


def run(script: str, *args: str, cwd: pathlib.Path) -> str:
    env = dict(os.environ, MPLBACKEND="Agg")
    env.pop("DISPLAY", None)
    done = subprocess.run([sys.executable, str(EXAMPLES / script), *args], capture_output=True, text=True,
                          cwd=cwd, env=env, timeout=300)
    assert done.returncode == 0, done.stderr
    return done.stdout


def test_query_and_recall(tmp_path):
    out = run("query_and_recall.py", cwd=tmp_path)
    assert "  犬 = +1.0000" in out
    assert "recall: stable after" in out


def test_capacity_curve_plots_a_png(tmp_path):
    out = run("capacity_curve.py", "curve.png", cwd=tmp_path)
    shares = [float(line.split(":")[1]) for line in out.splitlines() if line.startswith("P =")]
    assert len(shares) == 24 and shares[0] == 1.0 and shares[-1] < 0.5  # a curve that falls
    assert (tmp_path / "curve.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
