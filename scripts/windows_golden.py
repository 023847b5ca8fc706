#!/usr/bin/env python3
"""Plays every golden play with the Linux program and with the Windows one
under wine, each copied into a run folder of its own, and compares the two:
exit code, standard output, standard error (the run folders' paths aside),
trace and shots (bench/compare_runs.py). Usage:
windows_golden.py LINUX_ALGO WINDOWS_EXE ALGO_RES WINE OUT_DIR
"""
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
GOLDEN = ROOT / "tests" / "golden"
sys.path.insert(0, str(ROOT / "bench"))
import compare_runs  # noqa: E402


def plays():
    for line in (GOLDEN / "plays.txt").read_text(encoding="utf-8").splitlines():
        if line.strip() and not line.startswith("#"):
            name, clock, options = line.split()[:3]
            yield name, clock, options


def prepare(run, program, res, clock, options):
    """The run folder as the golden test lays it out; returns the arguments."""
    run.mkdir(parents=True)
    shutil.copy(program, run / program.name)
    args = ["--headless", "--keys", "keys.txt", "--shots", "shots", "--trace", "trace.jsonl",
            "--clock", clock]
    linger = "300"
    res_kind = "file"
    for option in ([] if options == "-" else options.split(",")):
        key, _, value = option.partition("=")
        if key == "res":
            res_kind = value
        elif key in ("heap-limit", "part", "pupil"):
            args += ["--" + key, value]
        elif key == "roster":
            shutil.copy(GOLDEN / "plays" / value, run / value)
            args += ["--roster", value]
        elif key == "ask-name":
            args.append("--ask-name")
        elif key == "linger":
            linger = value
        else:
            raise ValueError(f"unknown option {option}")
    if res_kind == "file":
        shutil.copy(res, run / "algo.res")
    elif res_kind == "folder":
        (run / "algo.res").mkdir()
    elif res_kind == "short":
        (run / "algo.res").write_bytes(res.read_bytes()[:5 * 64000 + 1000])
    return args + ["--linger", linger]


def run_one(command, run):
    done = subprocess.run(command, cwd=run, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def without_paths(text, run, windows):
    """The run folder as RUN and the side's folder above it as SIDE."""
    text = text.decode("utf-8", "replace")
    for folder, name in ((run, "RUN"), (run.parent, "SIDE")):
        if windows:
            text = text.replace("Z:" + str(folder).replace("/", "\\"), name)
        text = text.replace(str(folder), name)
    return text.replace("\\", "/") if windows else text


def main(linux_algo, windows_exe, res, wine, out):
    linux_algo, windows_exe, res = map(pathlib.Path, (linux_algo, windows_exe, res))
    out = pathlib.Path(out)
    shutil.rmtree(out, ignore_errors=True)
    failures = 0
    count = 0
    for name, clock, options in plays():
        count += 1
        got = {}
        for side, program in (("linux", linux_algo), ("windows", windows_exe)):
            run = out / side / name
            args = prepare(run, program, res, clock, options)
            shutil.copy(GOLDEN / "plays" / f"{name}.keys", run / "keys.txt")
            command = ([wine, program.name] if side == "windows" else ["./" + program.name]) + args
            code, stdout, stderr = run_one(command, run)
            got[side] = (code, stdout, without_paths(stderr, run, side == "windows"))
            (run / program.name).unlink()
        names = [sorted(p.name for p in (out / side / name).rglob("*.png")) for side in got]
        if names[0] != names[1]:
            failures += 1
            print(f"{name}: other shots\n  linux:   {names[0]}\n  windows: {names[1]}")
        for what, a, b in zip(("exit code", "standard output", "standard error"),
                              got["linux"], got["windows"]):
            if a != b:
                failures += 1
                print(f"{name}: the {what} differs\n  linux:   {a!r}\n  windows: {b!r}")
    compared = compare_runs.main(out / "linux", out / "windows")
    print(f"{count} plays under wine against Linux: {failures} differences of code or output")
    return 1 if failures or compared else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
