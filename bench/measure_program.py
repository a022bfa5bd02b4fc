#!/usr/bin/env python3
"""Measures the built program as a user runs it: the CPU time and peak memory of a complete
interview and print of the largest will through piped answers, the time from start to the first
screen, and (in a pseudo-terminal) the bytes written to the terminal per typed key.

    python3 bench/measure_program.py [path/to/testamero]

The pauses of the interview sleep, so the CPU time is a small part of the wall time."""

import os
import pty
import resource
import select
import subprocess
import sys
import tempfile
import time

BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "testamero")


def answer(length=255):
    """A 255-character answer of eight-letter words, with no comma (so that one-field questions
    take it too)."""
    words = ("ABCDEFG " * 40)[:length]
    return words


def largest_interview():
    """Every text answer 255 characters, three executors and guardians, ten gifts of each kind,
    three tiers with proportions, the stock paragraph, then no further copy."""
    lines = ["", "80", answer(), answer(), "M"]
    lines += [answer(), answer(), answer(), "NO"]
    lines += ["2", answer(), answer(), answer(), answer(), "NO"]
    for _ in range(10):
        lines += [answer(), answer(), answer()]
    lines += ["YES"]
    for _ in range(10):
        lines += [answer(), answer(), answer()]
    for _ in range(3):
        lines += [answer(), answer()]
    lines += ["", "N"]
    return "\n".join(lines) + "\n"


def measure_piped_run():
    with tempfile.TemporaryDirectory() as folder:
        answers = os.path.join(folder, "answers.txt")
        printer = os.path.join(folder, "will.txt")
        with open(answers, "w") as out:
            out.write(largest_interview())
        environment = dict(os.environ, TESTAMERO_PRINTER=printer)
        with open(answers, "rb") as stdin:
            started = time.monotonic()
            child = subprocess.Popen([BINARY], stdin=stdin, stdout=subprocess.DEVNULL,
                                     env=environment)
            _, status, usage = os.wait4(child.pid, 0)
            wall = time.monotonic() - started
        printed = os.path.getsize(printer)
    cpu = usage.ru_utime + usage.ru_stime
    print("Largest will through piped answers (exit status %d):" % os.waitstatus_to_exitcode(status))
    print("  wall time          %8.2f s" % wall)
    print("  CPU time           %8.4f s (user %.4f, system %.4f)" %
          (cpu, usage.ru_utime, usage.ru_stime))
    print("  CPU / wall         %8.4f %%" % (100.0 * cpu / wall))
    print("  peak memory        %8.1f MiB" % (usage.ru_maxrss / 1024.0))
    print("  bytes printed      %8d" % printed)


def measure_first_screen():
    """From starting the program to the first byte of the title screen on its output."""
    samples = []
    for _ in range(5):
        started = time.monotonic()
        child = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 env=dict(os.environ, TESTAMERO_PRINTER=os.devnull))
        child.stdout.read(1)
        samples.append(time.monotonic() - started)
        child.kill()
        child.wait()
    print("Start to first screen (plain output), best of 5: %.1f ms" % (1000 * min(samples)))


def read_available(master, wait=0.3):
    data = b""
    while True:
        ready, _, _ = select.select([master], [], [], wait)
        if not ready:
            return data
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return data
        if not chunk:
            return data
        data += chunk
        wait = 0.05


def measure_bytes_per_key():
    """Types a 255-character answer into the name question in an 80x25 pseudo-terminal, one key
    at a time, and counts what the program writes back."""
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.environ["TESTAMERO_PRINTER"] = os.devnull
        os.execv(BINARY, [BINARY])
    import fcntl
    import struct
    import termios
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    try:
        deadline = time.monotonic() + 10
        screen = b""
        while b"HIT 'ENTER'" not in screen and time.monotonic() < deadline:
            screen += read_available(master, 0.5)
        os.write(master, b"\r")
        read_available(master, 0.5)
        os.write(master, b"80\r")
        read_available(master, 0.5)
        written = 0
        typed = answer()
        for key in typed:
            os.write(master, key.encode())
            written += len(read_available(master, 0.2))
        print("Terminal bytes per typed key in a 255-character answer: %.2f" %
              (written / len(typed)))
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(master)


if __name__ == "__main__":
    measure_piped_run()
    measure_first_screen()
    measure_bytes_per_key()
