"""Copies a recording into the same layout with small chunks: the same structure in a few KiB, so
that a fuzzer's mutations land on metadata rather than on a quarter of a MiB of samples.
Usage: compact_recording.py IN.h5 OUT.h5 (Debian's python3, which has h5py)."""
import sys

import h5py

source, target = sys.argv[1], sys.argv[2]
with h5py.File(source, "r", swmr=True) as src, h5py.File(target, "w", libver="latest") as out:
    for name, value in src.attrs.items():
        out.attrs[name] = value
    for name in ("scans", "reads", "gaps", "inexact"):
        data = src[name][:]
        columns = data.shape[1:]
        out.create_dataset(name, data=data, chunks=(16,) + columns, maxshape=(None,) + columns)
    if "summary" in src:
        group = out.create_group("summary")
        for name, value in src["summary"].attrs.items():
            group.attrs[name] = value
        for name, level in src["summary"].items():
            data = level[:]
            group.create_dataset(name, data=data, chunks=(4,) + data.shape[1:],
                                 maxshape=(None,) + data.shape[1:])
