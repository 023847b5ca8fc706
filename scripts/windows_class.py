#!/usr/bin/env python3
"""The class server of the Windows build under wine, on 127.0.0.1 only, with
its site and journal in a Cyrillic folder: a result posted twice is in the
journal once and the teacher's event stream sees it, the Windows program's
own class client (--class) delivers a result, a second server on the same
port is refused, the site refuses Windows' other names for its files, the
teacher's QR code is drawn, and Ctrl+C (as wine delivers SIGINT) ends the
lesson with 0.
Usage: windows_class.py CLASS_EXE ALGO_EXE WINE OUT_DIR
"""
import json
import pathlib
import select
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

CODE = "ABCDEF"
KEY = "0123456789abcdef0123456789abcdef"
DEVICE = "k3J9xQ2m"
# To "Часть 3", then in and straight out again: one result («прервано»).
KEYS = "Down Down\nEnter wait 5 Esc wait 5\n"


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def result_event(number, pupil):
    return {"id": f"{DEVICE}-{number}", "ev": "result", "pupil": pupil, "part": "part2",
            "stage": 1, "status": "graded", "errors": 1, "grade": 4, "right": 5, "wrong": 1,
            "hints": 0, "seconds": 53, "date": "2027-01-09", "time": "09:05:07"}


def exchange(port, request, wait=10):
    """One request on its own connection, the bytes as given; the whole answer."""
    with socket.create_connection(("127.0.0.1", port), timeout=wait) as s:
        s.sendall(request)
        answer = b""
        deadline = time.monotonic() + wait
        while time.monotonic() < deadline:
            chunk = s.recv(65536)
            if not chunk:
                break
            answer += chunk
    return answer


def status_of(answer):
    return int(answer[9:12]) if answer.startswith(b"HTTP/1.") else 0


def get(port, target):
    return exchange(port, f"GET {target} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Connection: close\r\n\r\n".encode())


def post(port, target, body):
    data = json.dumps(body, ensure_ascii=False).encode()
    return exchange(port, f"POST {target} HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                          f"Content-Type: application/json\r\nContent-Length: {len(data)}"
                          "\r\n\r\n".encode() + data)


class Server:
    """algo-class.exe started with a fixed code and key; its port read from
    what it prints first."""

    def __init__(self, wine, exe, lesson, port=0):
        self.process = subprocess.Popen(
            [wine, str(exe), "--no-browser", "--port", str(port), "--code", CODE, "--key", KEY,
             "--site", windows_path(lesson / "site"), "--journal",
             windows_path(lesson / "журнал.csv")],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out = b""
        self.port = 0
        deadline = time.monotonic() + 60
        while not self.port and time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], 1)
            if ready:
                chunk = self.process.stdout.read1(4096)
                if not chunk:
                    break
                self.out += chunk
                for line in self.out.decode("utf-8", "replace").splitlines():
                    if line.startswith("Урок начался. Порт: "):
                        self.port = int(line.split(": ")[1])

    def stop(self, how=signal.SIGINT):
        self.process.send_signal(how)
        out, err = self.process.communicate(timeout=60)
        self.out += out
        return self.process.returncode, self.out.decode("utf-8", "replace"), err


def watch_events(port, wanted, seen):
    """Reads the teacher's event stream until wanted shows in it (20 s at most)."""
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        s.sendall(f"GET /api/teacher/events?key={KEY} HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                  "\r\n".encode())
        stream = b""
        deadline = time.monotonic() + 20
        while wanted.encode() not in stream and time.monotonic() < deadline:
            chunk = s.recv(65536)
            if not chunk:
                break
            stream += chunk
    seen.append(stream.decode("utf-8", "replace"))


def journal_count(journal, text):
    if not journal.exists():
        return 0
    return sum(text in line for line in journal.read_text(encoding="utf-8-sig").splitlines())


def lesson(wine, class_exe, algo_exe, out):
    place = out / "Урок 7Б"
    (place / "site" / "sub").mkdir(parents=True)
    (place / "site" / "index.html").write_text("<p>index</p>")
    (place / "site" / "ok.txt").write_text("ok")
    (place / "secret.txt").write_text("secret")
    journal = place / "журнал.csv"
    server = Server(wine, class_exe, place)
    assert server.port, f"no port told: {server.out.decode('utf-8', 'replace')}"
    port = server.port
    try:
        seen = []
        watcher = threading.Thread(target=watch_events, args=(port, "Маша Иванова", seen))
        watcher.start()
        time.sleep(0.5)  # the stream open before the result comes
        batch = {"device": DEVICE, "computer": "pc1", "events": [result_event(1, "Маша Иванова")]}
        for _ in range(2):
            answer = post(port, f"/api/send?class={CODE}", batch)
            assert status_of(answer) == 200 and b'"ack":["k3J9xQ2m-1"]' in answer, answer
        watcher.join()
        assert journal_count(journal, "Маша Иванова") == 1, journal.read_text(encoding="utf-8-sig")
        assert "Маша Иванова" in seen[0], f"the teacher's stream: {seen[0][-300:]!r}"
        print("a result posted twice: once in the journal, and in the teacher's stream")

        run = out / "pupil"
        run.mkdir()
        (run / "keys.txt").write_text(KEYS, encoding="utf-8")
        pupil = subprocess.run(
            [wine, str(algo_exe), "--headless", "--keys", "keys.txt", "--linger", "0", "--journal",
             "own.csv", "--pupil", "Иван Петров", "--class",
             f"http://127.0.0.1:{port}/?class={CODE}"],
            cwd=run, capture_output=True, timeout=60)
        assert pupil.returncode == 124, f"algo.exe: {pupil.returncode} {pupil.stderr!r}"
        deadline = time.monotonic() + 20
        while journal_count(journal, "Иван Петров") == 0 and time.monotonic() < deadline:
            time.sleep(0.2)
        assert journal_count(journal, "Иван Петров") == 1, journal.read_text(encoding="utf-8-sig")
        print("algo.exe --class: its result in the class journal, once")

        second = Server(wine, class_exe, place, port)
        if second.port:
            second.stop()
            raise AssertionError("a second server took the same port")
        code = second.process.wait(timeout=60)
        err = second.process.stderr.read().decode("utf-8", "replace")
        assert code != 0 and "занят" in err, (code, err)
        print("a second server on the same port: refused")

        hostile = ["/..%5Csecret.txt", "/sub%5C..%5C..%5Csecret.txt", "/ok.txt.", "/ok.txt%20",
                   "/ok.txt::$DATA", "/CON", "/nul.txt", "/C:/windows/win.ini", "/OK~1.TXT"]
        wrong = [(t, status_of(get(port, t))) for t in hostile]
        wrong = [(t, s) for t, s in wrong if s != 404]
        assert not wrong, f"served or not refused: {wrong}"
        assert status_of(get(port, "/ok.txt")) == 200
        print(f"the site: {len(hostile)} other names of its files refused, its own served")

        qr = get(port, f"/api/teacher/qr.svg?key={KEY}")
        assert status_of(qr) == 200 and b"<svg" in qr and b"<path" in qr, qr[:300]
        print("the pupils' address as a QR code (libqrencode)")
    finally:
        code, text, err = server.stop()
    assert code == 0 and "Урок окончен" in text, (code, text, err.decode("utf-8", "replace"))
    print("Ctrl+C: the lesson ends with 0")


def main(class_exe, algo_exe, wine, out):
    class_exe, algo_exe = pathlib.Path(class_exe).resolve(), pathlib.Path(algo_exe).resolve()
    out = pathlib.Path(out)
    wine = str(pathlib.Path(wine).resolve())
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    try:
        lesson(wine, class_exe, algo_exe, out)
    except AssertionError as e:
        print(f"FAIL: {e}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
