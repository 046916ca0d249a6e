"""Every call of the module, typed: checked by mypy --strict against the stub (test_stubs)."""
import pathlib

import numpy as np

import bam_workbench as bw


def use_everything(folder: pathlib.Path) -> float:
    s = bw.Session(random_seed=None)
    s.sigmoid = s.stability_filter = s.random_term = s.link_labels = True
    s.hold_inputs = False
    s.pass_ = "hopfield"
    s.epsilon = 1e-6
    s.max_steps = 100
    memory: bw.Memory = s.open_csv(folder / "a.csv")
    s.open_word_folder(str(folder), form="rectangular", diagonal=True)
    s.open_pairs(folder / "p.csv")
    added = s.add_memory(np.eye(2), ["a", "b"], ["x", "y"], "eye")
    names: list[str] = [m.name for m in s.memories] + memory.rows + memory.columns + [memory.path]
    shape: tuple[int, int] = memory.shape
    weights = added.weights
    total = float(weights.sum()) + float(memory.row_activities.sum() + memory.column_activities.sum())
    total += float(memory.row_inputs.sum() + memory.column_inputs.sum()) + memory.energy + memory.slot
    s.set_input("a", 1.0)
    s.set_inputs({"a": 1.0})
    s.set_inputs([("x", -1.0)])
    s.clear()
    s.reset()
    activities: dict[str, float] = s.activities()
    s.step("rows_to_columns")
    result: bw.RecallResult = s.recall()
    total += result.steps + result.cycle + result.energy + float(result.step_energies.sum())
    stable: bool = result.stable or result.end == "stable"
    per_memory: list[tuple[str, float]] = result.energies
    reply: bw.QueryResult = s.query({"a": 1.0}, until_stable=True)
    pairs: list[tuple[str, float]] = reply.pairs
    text: str = reply.to_json() + reply.reply + s.status
    total += reply.steps + reply.cycle + reply.energy + len(reply.energies) + int(reply.stable)
    s.learn(zero_as_minus_one=False)
    s.save(added, folder / "eye.csv", encoding="shift_jis")
    s.save_activities(folder / "activities.csv")
    s.noise()
    s.normalise()
    s.close(added)
    s.close(0)
    svg: str = s.concept_graph_svg()
    return total + len(names) + shape[0] + len(activities) + len(pairs) + len(text) + len(svg) + len(per_memory) + stable + s.energy + len(bw.__version__)
