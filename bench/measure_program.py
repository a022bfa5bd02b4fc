#!/usr/bin/env python3
"""Measures the built program as a user runs it, for the largest will the interview allows
(every text answer 255 characters, three executors and guardians, ten gifts of each kind, three
tiers, two copies) answered through a pipe and printed into a file, at printer widths 32, 40 and
80, and says of each goal whether it is met:

- CPU time against `cat` moving the same bytes (the keys in, the screen and the will out), in
  interleaved pairs: each round runs the program at every width, then `cat` over exactly what
  each of those runs read and wrote; the median and the range of the pairs' ratios;
- instructions at width 32 under callgrind, where valgrind is installed (deterministic, so the
  figure to watch from one change to the next);
- peak memory against a C++ hello-world;
- write calls, of the printer and of the screen, per printed line (with strace, where it is
  installed);
- the time from start to the first screen, and the bytes written to a terminal per typed key.

    cmake --build build && python3 bench/measure_program.py [--pairs N] [path/to/testamero]

The program and its comparisons are started through bench/run_measured (built beside the program
in build/bench/), which reports the peak memory and CPU time of the program itself. The pauses of
the interview sleep, so a round takes about 18 seconds of wall time and the whole run a few
minutes."""

import argparse
import os
import platform
import pty
import re
import select
import shutil
import statistics
import subprocess
import tempfile
import time

WIDTHS = (32, 40, 80)
CALLGRIND_WIDTH = 32

# The goals the figures are checked against.
MOST_CPU_OVER_CAT = 2.0
MOST_INSTRUCTIONS = 4.0e6
MOST_MEMORY_OVER_HELLO_WORLD = 1.5
MOST_BYTES_PER_KEY = 1.05
MOST_LETTERS_OVER_ASCII = 1.5

# Answers in letters beyond ASCII, for the will that costs at most 1.5 times the ASCII one: two
# bytes a letter (Polish), three and two columns a letter (Japanese). Neither holds a comma.
LETTER_WORDS = {"ASCII": "ABCDEFG ", "Polish": "ZAŻÓŁĆ GĘŚLĄ JAŹŃ ", "Japanese": "山田太郎の家と庭 "}

arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
arguments.add_argument("binary", nargs="?", default=os.path.join("build", "testamero"))
arguments.add_argument("--pairs", type=int, default=7,
                       help="interleaved pairs of runs at each width (default 7)")
OPTIONS = arguments.parse_args()

BINARY = OPTIONS.binary
HELPERS = os.path.join(os.path.dirname(os.path.abspath(BINARY)), "bench")
LAUNCHER = os.path.join(HELPERS, "run_measured")
HELLO_WORLD = os.path.join(HELPERS, "hello_world")
PAUSES = os.path.join(HELPERS, "pauses")


def answer(length=255, word="ABCDEFG "):
    """A 255-letter answer of the word repeated, with no comma (so that one-field questions take
    it too)."""
    return (word * length)[:length]


def largest_interview(width, word="ABCDEFG "):
    """Every text answer 255 characters, three executors and guardians, ten gifts of each kind,
    three tiers with proportions, the stock paragraph, then one further copy."""
    text = answer(word=word)
    lines = ["", str(width), text, text, "M"]
    lines += [text, text, text, "NO"]
    lines += ["2", text, text, text, text, "NO"]
    for _ in range(10):
        lines += [text, text, text]
    lines += ["YES"]
    for _ in range(10):
        lines += [text, text, text]
    for _ in range(3):
        lines += [text, text]
    lines += ["", "Y", "N"]
    return "\n".join(lines) + "\n"


def verdict(figure, most):
    return "met" if figure <= most else "NOT MET"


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
        if result["status"] != 0:
            raise RuntimeError("the measured program ended with status %d" % result["status"])
        result["cpu_s"] = result["user_s"] + result["system_s"]
        result["wall_s"] = wall
        return result


class Width:
    """The answers for one printer width, and what its runs gave."""

    def __init__(self, folder, width):
        self.width = width
        self.folder = folder
        self.answers = os.path.join(folder, "answers%d.txt" % width)
        with open(self.answers, "w") as out:
            out.write(largest_interview(width))
        self.ratios = []
        self.program_cpu = []
        self.cat_cpu = []
        self.peak_kib = 0
        self.walls = []
        self.moved = None

    def files(self, name):
        return os.path.join(self.folder, "%s%d.txt" % (name, self.width))

    def start_program(self):
        environment = dict(os.environ, TESTAMERO_PRINTER=self.files("will"))
        if os.path.exists(self.files("will")):
            os.remove(self.files("will"))
        return MeasuredRun([BINARY], self.answers, self.files("screen"), environment)

    def pair(self, run):
        """Notes the program's run and measures cat over the same bytes, at once."""
        program = run.figures()
        screen, will = self.files("screen"), self.files("will")
        # cat reads the keys from its standard input, then the screen and the will, and writes
        # them all out: every byte the program moved, by the cheapest program there is.
        cat = MeasuredRun(["cat", "-", screen, will], self.answers, self.files("moved")).figures()
        self.program_cpu.append(program["cpu_s"])
        self.cat_cpu.append(cat["cpu_s"])
        self.ratios.append(program["cpu_s"] / cat["cpu_s"] if cat["cpu_s"] > 0 else float("inf"))
        self.peak_kib = max(self.peak_kib, program["peak_kib"])
        self.walls.append(program["wall_s"])
        with open(will, "rb") as printed:
            self.lines = printed.read().count(b"\n")
        self.moved = (os.path.getsize(self.answers), os.path.getsize(screen),
                      os.path.getsize(will))


class TracedRun:
    """The program under strace, counting its write calls to the printer file and to the screen,
    and noting the length of each of its pauses; nothing without strace."""

    def __init__(self, width):
        self.width = width.width
        self.printer = width.files("traced-will")
        self.screen = width.files("traced-screen")
        self.log = width.files("strace")
        strace = shutil.which("strace")
        self.process = None
        if strace is None:
            return
        with open(width.answers, "rb") as stdin, open(self.screen, "wb") as stdout:
            self.process = subprocess.Popen(
                [strace, "-f", "-qq", "-y", "-e",
                 "trace=write,writev,pwrite64,pwritev,clock_nanosleep,nanosleep", "-o",
                 self.log, BINARY], stdin=stdin, stdout=stdout,
                env=dict(os.environ, TESTAMERO_PRINTER=self.printer))

    def writes(self):
        """(printer writes, screen writes), or None."""
        if self.process is None:
            return None
        self.process.wait()

        def mention(path):
            return re.compile(r"write\w*\(\d+<" + re.escape(os.path.realpath(path)) + ">")
        to_printer, to_screen = mention(self.printer), mention(self.screen)
        with open(self.log) as calls:
            lines = calls.readlines()
        return (sum(1 for line in lines if to_printer.search(line)),
                sum(1 for line in lines if to_screen.search(line)))

    def pauses(self):
        """The pauses slept, in milliseconds, or None."""
        if self.process is None:
            return None
        self.process.wait()
        sleep = re.compile(r"nanosleep\((?:\w+, \d+, )?\{tv_sec=(\d+), tv_nsec=(\d+)\}")
        with open(self.log) as calls:
            found = [sleep.search(line) for line in calls]
        return [int(match[1]) * 1000 + int(match[2]) // 1000000 for match in found if match]


class CallgrindRun:
    """The program under callgrind, for its count of instructions; nothing without valgrind."""

    def __init__(self, width):
        self.out = width.files("callgrind")
        valgrind = shutil.which("valgrind")
        self.process = None
        if valgrind is None:
            return
        with open(width.answers, "rb") as stdin:
            self.process = subprocess.Popen(
                [valgrind, "--tool=callgrind", "-q", "--callgrind-out-file=" + self.out, BINARY],
                stdin=stdin, stdout=subprocess.DEVNULL,
                env=dict(os.environ, TESTAMERO_PRINTER=width.files("callgrind-will")))

    def instructions(self):
        if self.process is None:
            return None
        if self.process.wait() != 0:
            raise RuntimeError("the program under callgrind failed")
        with open(self.out) as profile:
            for line in profile:
                if line.startswith(("totals:", "summary:")):
                    return int(line.split()[1])
        return None


def machine():
    model = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as cpus:
            for line in cpus:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = os.getloadavg()[0] if hasattr(os, "getloadavg") else float("nan")
    return "%s, %d CPUs, %s %s, load %.1f at start" % (
        model, os.cpu_count(), platform.system(), platform.release(), load)


def measure_piped_runs():
    described = machine()
    with tempfile.TemporaryDirectory() as folder:
        widths = [Width(folder, width) for width in WIDTHS]
        # The traced and profiled runs go first, on their own: strace and valgrind would
        # otherwise take CPU from the measured runs beside them.
        traced = [TracedRun(width) for width in widths]
        profiled = CallgrindRun(next(w for w in widths if w.width == CALLGRIND_WIDTH))
        writes = [run.writes() for run in traced]
        pauses = next(run.pauses() for run in traced if run.width == CALLGRIND_WIDTH)
        instructions = profiled.instructions()
        # The pauses alone are slept beside each round, as long as the program sleeps them, by
        # a program whose CPU time with no pause at all is taken off.
        paused_cpu = []
        for _ in range(OPTIONS.pairs):
            runs = [(width, width.start_program()) for width in widths]
            paused = (MeasuredRun([PAUSES] + [str(pause) for pause in pauses], os.devnull,
                                  os.path.join(folder, "pauses.txt")) if pauses else None)
            for width, run in runs:
                width.pair(run)
            if paused is not None:
                unpaused = MeasuredRun([PAUSES], os.devnull, os.path.join(folder, "none.txt"))
                paused_cpu.append(paused.figures()["cpu_s"] - unpaused.figures()["cpu_s"])
        hello = min((MeasuredRun([HELLO_WORLD], os.devnull, os.path.join(folder, "hello.txt"))
                     .figures() for _ in range(5)), key=lambda run: run["cpu_s"])

    print("Machine: %s" % described)
    print("Largest will through piped answers, two copies printed into a file; %d interleaved "
          "pairs at each width" % OPTIONS.pairs)
    if paused_cpu:
        print("Pauses: %d, %.1f s in all; slept by a program that does nothing else, %.4f s of "
              "CPU more than it takes with none (range %.4f to %.4f), which cat does not pay" %
              (len(pauses), sum(pauses) / 1000, statistics.median(paused_cpu), min(paused_cpu),
               max(paused_cpu)))
    else:
        print("Pauses: (strace is not installed, so their lengths are not known)")
    for width, traced_writes in zip(widths, writes):
        keys, shown, printed = width.moved
        print("Width %d: %d bytes of keys in, %d of screen and %d printed (%d lines) out" %
              (width.width, keys, shown, printed, width.lines))
        print("  CPU, median        %8.4f s (range %.4f to %.4f); wall %.1f s" %
              (statistics.median(width.program_cpu), min(width.program_cpu),
               max(width.program_cpu), statistics.median(width.walls)))
        print("  cat, same bytes    %8.4f s (range %.4f to %.4f)" %
              (statistics.median(width.cat_cpu), min(width.cat_cpu), max(width.cat_cpu)))
        ratio = statistics.median(width.ratios)
        print("  CPU over cat's     %8.2f times, median of the pairs (range %.2f to %.2f; goal: "
              "at most %.0f, %s)" % (ratio, min(width.ratios), max(width.ratios),
                                     MOST_CPU_OVER_CAT, verdict(ratio, MOST_CPU_OVER_CAT)))
        if paused_cpu:
            less = [(program - paused) / cat for program, cat, paused in
                    zip(width.program_cpu, width.cat_cpu, paused_cpu) if cat > 0]
            print("  less the pauses'   %8.2f times, median of the pairs (range %.2f to %.2f)" %
                  (statistics.median(less), min(less), max(less)))
        if traced_writes is None:
            print("  write calls        (strace is not installed)")
        else:
            to_printer, to_screen = traced_writes
            print("  write calls        %8d to the printer, %.2f a printed line; %d to the "
                  "screen, %.2f a printed line" % (to_printer, to_printer / width.lines,
                                                   to_screen, to_screen / width.lines))
    if instructions is None:
        print("Instructions at width %d   (valgrind is not installed)" % CALLGRIND_WIDTH)
    else:
        print("Instructions at width %d   %.2f million under callgrind (goal: at most %.1f "
              "million, %s)" % (CALLGRIND_WIDTH, instructions / 1e6, MOST_INSTRUCTIONS / 1e6,
                                verdict(instructions, MOST_INSTRUCTIONS)))
    peak_kib = max(width.peak_kib for width in widths)
    memory_ratio = peak_kib / hello["peak_kib"]
    print("Peak memory          %.2f MiB, the most of every run, against a C++ hello-world's "
          "%.2f MiB: %.2f times (goal: at most %.1f, %s)" %
          (peak_kib / 1024.0, hello["peak_kib"] / 1024.0, memory_ratio,
           MOST_MEMORY_OVER_HELLO_WORLD, verdict(memory_ratio, MOST_MEMORY_OVER_HELLO_WORLD)))
    print("C++ hello-world      %.4f s of CPU, the cost of starting a C++ program at all, best "
          "of 5" % hello["cpu_s"])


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
        per_key = written / len(typed)
        print("Terminal bytes per typed key in a 255-character answer: %.2f (goal: at most %.2f, "
              "%s)" % (per_key, MOST_BYTES_PER_KEY,
                       verdict(round(per_key, 2), MOST_BYTES_PER_KEY)))
    finally:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        os.close(master)


def measure_letters():
    """The largest will at width 32 with every answer in ASCII, in Polish and in Japanese, in a
    UTF-8 locale: the median CPU time of interleaved runs of each, and instructions under
    callgrind where valgrind is installed."""
    environment = dict(os.environ, LC_ALL="C.UTF-8")
    with tempfile.TemporaryDirectory() as folder:
        answers = {}
        for name, word in LETTER_WORDS.items():
            answers[name] = os.path.join(folder, name + ".txt")
            with open(answers[name], "w", encoding="utf-8") as out:
                out.write(largest_interview(CALLGRIND_WIDTH, word))
        instructions = {}
        valgrind = shutil.which("valgrind")
        if valgrind is not None:
            profiled = {}
            for name, path in answers.items():
                out = os.path.join(folder, name + ".callgrind")
                with open(path, "rb") as stdin:
                    profiled[name] = (out, subprocess.Popen(
                        [valgrind, "--tool=callgrind", "-q", "--callgrind-out-file=" + out, BINARY],
                        stdin=stdin, stdout=subprocess.DEVNULL,
                        env=dict(environment, TESTAMERO_PRINTER=os.path.join(folder, name + ".cg"))))
            for name, (out, process) in profiled.items():
                process.wait()
                with open(out) as profile:
                    for line in profile:
                        if line.startswith("totals:"):
                            instructions[name] = int(line.split()[1])
        cpu = {name: [] for name in answers}
        for _ in range(OPTIONS.pairs):
            runs = []
            for name, path in answers.items():
                will = os.path.join(folder, name + ".will")
                if os.path.exists(will):
                    os.remove(will)
                runs.append((name, MeasuredRun([BINARY], path, os.path.join(folder, name + ".screen"),
                                               dict(environment, TESTAMERO_PRINTER=will))))
            for name, run in runs:
                cpu[name].append(run.figures()["cpu_s"])
    ascii_cpu = statistics.median(cpu["ASCII"])
    for name in answers:
        ratio = statistics.median(cpu[name]) / ascii_cpu
        counted = ("; %.1f million instructions" % (instructions[name] / 1e6)
                   if name in instructions else "")
        goal = "" if name == "ASCII" else " (goal: at most %.1f times ASCII, %s)" % (
            MOST_LETTERS_OVER_ASCII, verdict(ratio, MOST_LETTERS_OVER_ASCII))
        print("Largest will in %-8s at width %d: CPU %.4f s, median of %d, %.2f times ASCII%s%s" %
              (name, CALLGRIND_WIDTH, statistics.median(cpu[name]), OPTIONS.pairs, ratio, counted,
               goal))


if __name__ == "__main__":
    measure_piped_runs()
    measure_letters()
    measure_first_screen()
    measure_bytes_per_key()
