"""The stub: mypy --strict accepts the examples and a use of every call, refuses wrong uses,
and names exactly what the module has."""
import ast
import os
import pathlib
import subprocess
import sys

import pytest

import bam_workbench as bw

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = sorted((HERE.parents[1] / "examples" / "python").glob("*.py"))
STUB = pathlib.Path(bw.__file__).with_name("__init__.pyi")


def mypy(*files: pathlib.Path) -> subprocess.CompletedProcess[str]:
    # MYPYPATH names the built package; no cache is written into the source tree.
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir", os.devnull, *map(str, files)],
        capture_output=True, text=True, env=dict(os.environ, MYPYPATH=str(STUB.parents[1])), timeout=600,
    )


def test_mypy_strict_accepts_the_examples_and_every_call():
    assert len(EXAMPLES) == 2
    done = mypy(*EXAMPLES, HERE / "typed_use.py")
    assert done.returncode == 0, done.stdout + done.stderr


def test_mypy_strict_refuses_wrong_uses():
    done = mypy(HERE / "mistyped_use.py")
    source = (HERE / "mistyped_use.py").read_text().splitlines()
    wrong = [i + 1 for i, line in enumerate(source) if "# error" in line]
    reported = {int(line.split(":")[1]) for line in done.stdout.splitlines() if ": error:" in line}
    assert set(wrong) <= reported, done.stdout


def stub_names() -> dict[str, set[str]]:
    tree = ast.parse(STUB.read_text())
    names: dict[str, set[str]] = {}
    for node in tree.body:
        if isinstance(node, ast.ClassDef):
            members = set()
            for item in node.body:
                if isinstance(item, ast.FunctionDef):
                    members.add(item.name)
                elif isinstance(item, ast.AnnAssign) and isinstance(item.target, ast.Name):
                    members.add(item.target.id)
            names[node.name] = members - {"__init__"}
    return names


def test_the_stub_names_what_the_module_has():
    stub = stub_names()
    assert set(stub) == {"Memory", "QueryResult", "RecallResult", "Session"} == set(bw.__all__) - {"__version__"}
    for name, members in stub.items():
        runtime = {m for m in dir(getattr(bw, name)) if not m.startswith("__")}
        assert members == runtime, name


def test_every_call_has_a_docstring():
    for name in ("Memory", "QueryResult", "RecallResult", "Session"):
        cls = getattr(bw, name)
        assert cls.__doc__
        for member in stub_names()[name]:
            assert getattr(cls, member).__doc__, f"{name}.{member}"
