#!/usr/bin/env python3
"""Measures the built program as a user runs it: the CPU time, peak memory and printer write
calls of a complete interview and print of the largest will (two copies) through piped answers,
set beside `cat` moving the same bytes and a C++ hello-world; the time from start to the first
screen; and (in a pseudo-terminal) the bytes written to the terminal per typed key.

    cmake --build build && python3 bench/measure_program.py [path/to/testamero]

The program and its comparisons are started through bench/run_measured (built beside the program
in build/bench/), which reports the peak memory and CPU time of the program itself. The write
calls to the printer are counted with strace where it is installed. The pauses of the interview
sleep, so the CPU time is a small part of the wall time."""

import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

BINARY = sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "testamero")
HELPERS = os.path.join(os.path.dirname(os.path.abspath(BINARY)), "bench")
LAUNCHER = os.path.join(HELPERS, "run_measured")
HELLO_WORLD = os.path.join(HELPERS, "hello_world")

# The goals the figures are checked against.
MOST_WRITES_PER_LINE = 1.0
MOST_CPU_OVER_CAT = 3.0
MOST_MEMORY_OVER_HELLO_WORLD = 1.5
PROGRAM_RUNS = 3


def answer(length=255):
    """A 255-character answer of eight-letter words, with no comma (so that one-field questions
    take it too)."""
    words = ("ABCDEFG " * 40)[:length]
    return words


def largest_interview():
    """Every text answer 255 characters, three executors and guardians, ten gifts of each kind,
    three tiers with proportions, the stock paragraph, then one further copy."""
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
    lines += ["", "Y", "N"]
    return "\n".join(lines) + "\n"


class MeasuredRun:
    """The command started through the launcher, with its standard streams on the given files."""

    def __init__(self, command, stdin_path, stdout_path, environment=None):
        self.report = tempfile.NamedTemporaryFile("r", suffix=".report")
        with open(stdin_path, "rb") as stdin, open(stdout_path, "wb") as stdout:
            self.started = time.monotonic()
            self.process = subprocess.Popen([LAUNCHER, self.report.name] + command,
                                            stdin=stdin, stdout=stdout, env=environment)

    def figures(self):
        """Waits for the end and gives what the launcher reported, with the wall time."""
        if self.process.wait() != 0:
            raise RuntimeError("the launcher failed")
        wall = time.monotonic() - self.started
        with self.report:
            result = {name: float(value) for name, value in
                      (line.split() for line in self.report.read().splitlines())}
        result["cpu_s"] = result["user_s"] + result["system_s"]
        result["wall_s"] = wall
        return result


def run_measured(command, stdin_path, stdout_path, environment=None):
    return MeasuredRun(command, stdin_path, stdout_path, environment).figures()


class TracedRun:
    """The program under strace, counting its write calls to the printer file; none without
    strace. Run beside the measured runs, which strace does not slow."""

    def __init__(self, folder, answers):
        self.printer = os.path.join(folder, "traced.txt")
        self.log = os.path.join(folder, "strace.log")
        strace = shutil.which("strace")
        self.process = None
        if strace is None:
            return
        with open(answers, "rb") as stdin:
            self.process = subprocess.Popen(
                [strace, "-f", "-qq", "-y", "-e", "trace=write,writev,pwrite64,pwritev", "-o",
                 self.log, BINARY], stdin=stdin, stdout=subprocess.DEVNULL,
                env=dict(os.environ, TESTAMERO_PRINTER=self.printer))

    def printer_writes(self):
        if self.process is None:
            return None
        self.process.wait()
        mention = re.compile(r"write\w*\(\d+<" + re.escape(os.path.realpath(self.printer)) + ">")
        with open(self.log) as calls:
            return sum(1 for line in calls if mention.search(line))


def best_of(times, command, stdin_path, stdout_path):
    runs = [run_measured(command, stdin_path, stdout_path) for _ in range(times)]
    return min(runs, key=lambda run: run["cpu_s"])


def verdict(figure, most):
    return "met" if figure <= most else "NOT MET"


def measure_piped_run():
    with tempfile.TemporaryDirectory() as folder:
        answers = os.path.join(folder, "answers.txt")
        with open(answers, "w") as out:
            out.write(largest_interview())
        # The runs sleep through the interview's pauses side by side; the least CPU of them is
        # the figure, as for cat below, so that neither side is measured at a worse moment.
        traced = TracedRun(folder, answers)
        runs = []
        for number in range(PROGRAM_RUNS):
            printer = os.path.join(folder, "will%d.txt" % number)
            screen = os.path.join(folder, "screen%d.txt" % number)
            environment = dict(os.environ, TESTAMERO_PRINTER=printer)
            runs.append((MeasuredRun([BINARY], answers, screen, environment), screen, printer))
        measured = [(run.figures(), screen, printer) for run, screen, printer in runs]
        program, screen, printer = min(measured, key=lambda each: each[0]["cpu_s"])
        peak_kib = max(figures["peak_kib"] for figures, _, _ in measured)
        keys = os.path.getsize(answers)
        shown = os.path.getsize(screen)
        printed = os.path.getsize(printer)
        with open(printer, "rb") as will:
            lines = will.read().count(b"\n")

        # cat reads the keys from its standard input, then the screen and the will, and writes
        # them all out: every byte the program moved, by the cheapest program there is.
        moved = os.path.join(folder, "moved.txt")
        cat = best_of(5, ["cat", "-", screen, printer], answers, moved)
        hello = best_of(5, [HELLO_WORLD], os.devnull, os.path.join(folder, "hello.txt"))
        writes = traced.printer_writes()

    print("Largest will through piped answers, two copies, least CPU of %d runs (exit status %d):"
          % (PROGRAM_RUNS, program["status"]))
    print("  bytes moved        %8d keys in, %d screen out, %d printed (%d lines)" %
          (keys, shown, printed, lines))
    print("  wall time          %8.2f s" % program["wall_s"])
    print("  CPU time           %8.4f s (user %.4f, system %.4f), %.4f %% of the wall time" %
          (program["cpu_s"], program["user_s"], program["system_s"],
           100.0 * program["cpu_s"] / program["wall_s"]))
    print("  cat, same bytes    %8.4f s (user %.4f, system %.4f), best of 5" %
          (cat["cpu_s"], cat["user_s"], cat["system_s"]))
    cpu_ratio = program["cpu_s"] / cat["cpu_s"] if cat["cpu_s"] > 0 else float("inf")
    print("  CPU over cat's     %8.2f times (goal: at most %.0f, %s)" %
          (cpu_ratio, MOST_CPU_OVER_CAT, verdict(cpu_ratio, MOST_CPU_OVER_CAT)))
    print("  C++ hello-world    %8.4f s, the CPU of starting a C++ program at all, best of 5" %
          hello["cpu_s"])
    print("  peak memory        %8.2f MiB, the most of the %d runs" %
          (peak_kib / 1024.0, PROGRAM_RUNS))
    print("  C++ hello-world    %8.2f MiB" % (hello["peak_kib"] / 1024.0))
    memory_ratio = peak_kib / hello["peak_kib"]
    print("  memory over its    %8.2f times (goal: at most %.1f, %s)" %
          (memory_ratio, MOST_MEMORY_OVER_HELLO_WORLD,
           verdict(memory_ratio, MOST_MEMORY_OVER_HELLO_WORLD)))
    print("  write calls, all   %8d (screen and printer)" % program["write_calls"])
    if writes is None:
        print("  printer writes     (strace is not installed)")
    else:
        per_line = writes / lines
        print("  printer writes     %8d, %.2f a printed line (goal: at most %.0f, %s)" %
              (writes, per_line, MOST_WRITES_PER_LINE, verdict(per_line, MOST_WRITES_PER_LINE)))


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
