#!/usr/bin/python3
"""Turns Google Benchmark JSON files into one Markdown table. Usage: micro_table.py FILE.json..."""

import json
import os
import sys

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def human_time(value, unit):
    s = value * UNIT.get(unit, 1e-9)
    for limit, name, scale in ((1e-6, "ns", 1e9), (1e-3, "µs", 1e6), (1.0, "ms", 1e3)):
        if s < limit:
            return f"{s * scale:.1f} {name}"
    return f"{s:.2f} s"


def rate(b):
    extra = []
    if "bytes_per_second" in b:
        extra.append(f"{b['bytes_per_second'] / (1024 * 1024):.0f} MiB/s")
    if "items_per_second" in b:
        extra.append(f"{b['items_per_second']:.3g} items/s")
    skip = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads", "iterations",
            "real_time", "cpu_time", "time_unit", "bytes_per_second", "items_per_second", "family_index",
            "per_family_instance_index", "aggregate_name", "aggregate_unit", "label", "error_occurred",
            "error_message"}
    extra += [f"{k} {v:.3g}" for k, v in b.items() if k not in skip and isinstance(v, (int, float))]
    if b.get("label"):
        extra.append(b["label"])
    return ", ".join(extra)


def main():
    print("| program | benchmark | time | CPU | iterations | rate and counters |")
    print("|---|---|---|---|---|---|")
    for path in sys.argv[1:]:
        program = os.path.splitext(os.path.basename(path))[0]
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("error_occurred"):
                print(f"| {program} | {b['name']} | error: {b.get('error_message', '')} | | | |")
                continue
            print(f"| {program} | {b['name']} | {human_time(b['real_time'], b['time_unit'])} | "
                  f"{human_time(b['cpu_time'], b['time_unit'])} | {b.get('iterations', '')} | {rate(b)} |")


if __name__ == "__main__":
    main()
