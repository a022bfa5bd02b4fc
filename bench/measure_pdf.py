#!/usr/bin/env python3
"""Measures what the PDF document costs, for the largest will the interview allows (every text
answer 255 characters, three executors and guardians, ten gifts of each kind, three tiers), and
says of each goal whether it is met:

- the document's size for one copy and for two, at printer widths 32, 40 and 80 (the font is
  carried once, so one copy is the most a copy costs);
- the CPU time of a run that writes the document against one that prints the same will into a
  file, in interleaved pairs at width 32, and the difference set against a C++ hello-world's;
- that the fonts are looked up once a run, however many copies (fontconfig's configuration is
  read once: counted with strace where it is installed).

    cmake --build build && python3 bench/measure_pdf.py [--pairs N] [path/to/testamero]

Each run is started through bench/run_measured, which reports the CPU time of the program
itself. The interview's pauses sleep, so a pair takes about 18 seconds of wall time."""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile

MOST_BYTES_PER_COPY = 64 * 1024
MOST_HELLO_WORLDS_ABOVE_A_FILE_RUN = 5.0

arguments = argparse.ArgumentParser(description=__doc__.splitlines()[0])
arguments.add_argument("binary", nargs="?", default=os.path.join("build", "testamero"))
arguments.add_argument("--pairs", type=int, default=5,
                       help="interleaved pairs of runs (default 5)")
OPTIONS = arguments.parse_args()

BINARY = OPTIONS.binary
HELPERS = os.path.join(os.path.dirname(os.path.abspath(BINARY)), "bench")
LAUNCHER = os.path.join(HELPERS, "run_measured")
HELLO_WORLD = os.path.join(HELPERS, "hello_world")


def answer(length=255):
    return ("ABCDEFG " * 40)[:length]


def largest_interview(width, copies):
    lines = ["", str(width), answer(), answer(), "M"]
    lines += [answer(), answer(), answer(), "NO"]
    lines += ["2", answer(), answer(), answer(), answer(), "NO"]
    for _ in range(10):
        lines += [answer(), answer(), answer()]
    lines += ["YES"]
    for _ in range(10):
        lines += [answer(), answer(), answer()]
    for _ in range(3):
        lines += [answer(), answer()]
    lines += [""] + ["Y"] * (copies - 1) + ["N"]
    return "\n".join(lines) + "\n"


def verdict(figure, most):
    return "met" if figure <= most else "NOT MET"


class MeasuredRun:
    """The command started through the launcher, the answers on its standard input."""

    def __init__(self, command, answers, printer=None):
        self.report = tempfile.NamedTemporaryFile("r", suffix=".report")
        environment = dict(os.environ)
        if printer is not None:
            environment["TESTAMERO_PRINTER"] = printer
            if os.path.exists(printer):
                os.remove(printer)
        with open(answers, "rb") as stdin:
            self.process = subprocess.Popen([LAUNCHER, self.report.name] + command, stdin=stdin,
                                            stdout=subprocess.DEVNULL, env=environment)

    def cpu(self):
        if self.process.wait() != 0:
            raise RuntimeError("the launcher failed")
        with self.report:
            result = {name: float(value) for name, value in
                      (line.split() for line in self.report.read().splitlines())}
        if result["status"] != 0:
            raise RuntimeError("the measured program ended with status %d" % result["status"])
        return result["user_s"] + result["system_s"]


def main():
    with tempfile.TemporaryDirectory() as folder:
        answers = {}
        for width in (32, 40, 80):
            for copies in (1, 2):
                answers[width, copies] = os.path.join(folder, "answers%d-%d.txt" % (width, copies))
                with open(answers[width, copies], "w") as out:
                    out.write(largest_interview(width, copies))

        runs = {key: MeasuredRun([BINARY], path, os.path.join(folder, "will%d-%d.pdf" % key))
                for key, path in answers.items()}
        largest = 0
        for (width, copies), run in sorted(runs.items()):
            run.cpu()
            size = os.path.getsize(os.path.join(folder, "will%d-%d.pdf" % (width, copies)))
            if copies == 1:
                largest = max(largest, size)
            print("Width %2d, %d cop%-3s  %6d bytes" % (width, copies, "y" if copies == 1 else
                                                            "ies", size))
        print("Largest copy         %d bytes, goal at most %d: %s" %
              (largest, MOST_BYTES_PER_COPY, verdict(largest, MOST_BYTES_PER_COPY)))

        # Three hello-worlds run on their own after each pair, so that they see the machine as
        # the pairs do over the whole measure, and each figure is the median of its runs.
        differences = []
        hellos = []
        for _ in range(OPTIONS.pairs):
            document = MeasuredRun([BINARY], answers[32, 2], os.path.join(folder, "pair.pdf"))
            plain = MeasuredRun([BINARY], answers[32, 2], os.path.join(folder, "pair.txt"))
            differences.append(document.cpu() - plain.cpu())
            hellos += [MeasuredRun([HELLO_WORLD], os.devnull).cpu() for _ in range(3)]
        median = statistics.median(differences)
        hello = statistics.median(hellos)
        print("PDF run over a file run, median of %d pairs: %.4f s (%.4f to %.4f)" %
              (len(differences), median, min(differences), max(differences)))
        print("C++ hello-world      %.4f s, median of %d run between the pairs (%.4f to %.4f)" %
              (hello, len(hellos), min(hellos), max(hellos)))
        ratio = median / hello if hello > 0 else float("inf")
        print("Difference           %.2f hello-worlds, goal at most %.0f: %s" %
              (ratio, MOST_HELLO_WORLDS_ABOVE_A_FILE_RUN,
               verdict(ratio, MOST_HELLO_WORLDS_ABOVE_A_FILE_RUN)))

        strace = shutil.which("strace")
        if strace is not None:
            log = os.path.join(folder, "strace")
            with open(answers[32, 2], "rb") as stdin:
                subprocess.run([strace, "-f", "-qq", "-e", "trace=openat", "-o", log, BINARY],
                               stdin=stdin, stdout=subprocess.DEVNULL, check=True,
                               env=dict(os.environ,
                                        TESTAMERO_PRINTER=os.path.join(folder, "traced.pdf")))
            with open(log) as calls:
                reads = sum(1 for line in calls if "/fonts/fonts.conf\"" in line)
            print("fontconfig's configuration read %d time(s) in a run of two copies: %s" %
                  (reads, "met" if reads == 1 else "NOT MET"))


main()
