"""Calls the stub must refuse (test_stubs checks that mypy --strict reports each line)."""
import bam_workbench as bw

s = bw.Session()
s.step("sideways")  # error: not a direction
s.query(3)  # error: not a mapping
s.max_steps = "many"  # error: not an int
n: int = s.memories[0].name  # error: a str
