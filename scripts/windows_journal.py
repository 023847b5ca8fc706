#!/usr/bin/env python3
"""The journal of the Windows program under wine: a Cyrillic pupil into a
journal in a Cyrillic folder, the locked append of several programs at once
into one journal, and every line whole after programs are killed while they
write. Usage: windows_journal.py WINDOWS_EXE ALGO_RES WINE OUT_DIR
"""
import pathlib
import random
import shutil
import signal
import subprocess
import sys
import time

HEADER = "Дата;Время;Ученик;Компьютер;Упражнение;Этап;Ошибки;Оценка;" \
         "Верных ответов;Неверных ответов;Подсказок;Секунд;Итог"
# To "Часть 3" (the menu keeps its place), then in and straight out again:
# one result («прервано») each time.
TO_PART3 = "Down Down\n"
OPEN_AND_LEAVE = "Enter wait 5 Esc wait 5\n"


def lines_of(journal):
    """The journal's lines; fails on anything but whole lines of 13 fields."""
    assert journal.is_file(), f"no journal {journal}"
    data = journal.read_bytes()
    assert data.startswith("\ufeff".encode()), "no byte-order mark at the start"
    text = data.decode("utf-8")[1:]
    assert text.endswith("\r\n"), f"the last line is not whole: {text[-80:]!r}"
    lines = text[:-2].split("\r\n")
    assert lines[0] == HEADER, f"header {lines[0]!r}"
    for line in lines[1:]:
        assert line.count(";") == 12, f"a line cut or mixed: {line!r}"
    return lines[1:]


def start(wine, exe, run, keys, journal, pupil):
    (run / "keys.txt").write_text(keys, encoding="utf-8")
    return subprocess.Popen([wine, str(exe), "--headless", "--keys", "keys.txt", "--linger", "0",
                             "--journal", journal, "--pupil", pupil], cwd=run,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def cyrillic_pupil(wine, exe, out):
    run = out / "cyrillic"
    run.mkdir()
    done = start(wine, exe, run, TO_PART3 + OPEN_AND_LEAVE, "Журнал 7Б/класс.csv", "Иван Петров")
    _, err = done.communicate(timeout=60)
    assert done.returncode == 124, f"exit code {done.returncode}: {err!r}"
    lines = lines_of(run / "Журнал 7Б" / "класс.csv")
    assert len(lines) == 1 and lines[0].split(";")[2] == "Иван Петров", lines
    assert lines[0].split(";")[4] == "Алгоритмы. Часть 3", lines
    print("a Cyrillic pupil in a Cyrillic folder: one whole line")


def together(wine, exe, out, programs=6, rounds=40):
    run = out / "together"
    run.mkdir()
    runs = [start(wine, exe, run, TO_PART3 + OPEN_AND_LEAVE * rounds, "journal.csv", f"Ученик {n}")
            for n in range(programs)]
    for p in runs:
        _, err = p.communicate(timeout=120)
        assert p.returncode == 124, f"exit code {p.returncode}: {err!r}"
    lines = lines_of(run / "journal.csv")
    counts = {}
    for line in lines:
        counts[line.split(";")[2]] = counts.get(line.split(";")[2], 0) + 1
    assert counts == {f"Ученик {n}": rounds for n in range(programs)}, counts
    print(f"{programs} programs at once: {len(lines)} whole lines, the header once")


def killed(wine, exe, out, programs=4, rounds=2000):
    run = out / "killed"
    run.mkdir()
    random.seed(7)
    runs = [start(wine, exe, run, TO_PART3 + OPEN_AND_LEAVE * rounds, "journal.csv", f"Ученик {n}")
            for n in range(programs)]
    # Killed while they go on writing: the journal keeps only whole lines.
    deadline = time.monotonic() + 20
    while not (run / "journal.csv").exists() and time.monotonic() < deadline:
        time.sleep(0.05)
    for p in runs:
        time.sleep(random.uniform(0.1, 0.4))
        p.send_signal(signal.SIGKILL)
        p.wait(timeout=30)
    lines = lines_of(run / "journal.csv")
    assert lines, "nothing was written before the kills"
    print(f"{programs} programs killed while writing: {len(lines)} lines, each whole")


def main(exe, res, wine, out):
    exe, res, out = pathlib.Path(exe).resolve(), pathlib.Path(res), pathlib.Path(out)
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    shutil.copy(res, exe.parent / "algo.res") if not (exe.parent / "algo.res").exists() else None
    failures = 0
    for test in (cyrillic_pupil, together, killed):
        try:
            test(wine, exe, out)
        except AssertionError as e:
            failures += 1
            print(f"FAIL {test.__name__}: {e}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
