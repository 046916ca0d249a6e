"""Bidirectional associative memories: the bam-workbench session from Python.

The module drives the program's own session (the same code the window and the command line
run): load memories from CSV files, word folders, pair files or NumPy arrays, give inputs by
label, run inference and recall, query as the network protocol does, learn and save.

    >>> import bam_workbench as bw
    >>> s = bw.Session()
    >>> s.open_csv("animals_features.csv")
    >>> s.query({"犬": 1.0}).pairs
"""
from ._bam_workbench import Memory, QueryResult, RecallResult, Session, __version__

__all__ = ["Memory", "QueryResult", "RecallResult", "Session", "__version__"]
