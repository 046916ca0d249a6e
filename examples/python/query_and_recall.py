"""A query and a recall on the sample memories (examples/words).

    python3 examples/python/query_and_recall.py
"""
import pathlib

import bam_workbench as bw

SAMPLES = pathlib.Path(__file__).resolve().parent.parent / "words"


def main() -> None:
    session = bw.Session(random_seed=1)
    for path in sorted(SAMPLES.glob("*.csv")):
        memory = session.open_csv(path)
        print(f"{memory.name}: {memory.shape[0]} x {memory.shape[1]}")

    # One request as the network protocol runs it: 犬=1 in, the labels that stand out back.
    reply = session.query({"犬": 1.0})
    for label, value in reply.pairs:
        print(f"  {label} = {value:+.4f}")

    # Recall until stable from 犬 and 肉, without the random term.
    session.random_term = False
    session.clear()
    session.set_inputs({"犬": 1.0, "肉": 1.0})
    result = session.recall()
    print(f"recall: {result.end} after {result.steps} steps, energy {result.energy:.4f}")
    strongest = sorted(session.activities().items(), key=lambda item: -abs(item[1]))[:5]
    for label, value in strongest:
        print(f"  {label} = {value:+.4f}")


if __name__ == "__main__":
    main()
