#!/usr/bin/env python3
"""Measures how long a copy printed to a print queue keeps the user waiting, side by side with the
print service's own client: from the Enter at the printer-ready question to the copies question
(the program sends the will as a job and waits for the job to complete), against `lp` submitting
the same will and `lpstat` seeing its job completed. Both on a raw queue to a network printer
and on a PDF queue (A4), of a print service (cupsd) the script starts on a loopback port of its
own and stops at the end; the machine's own service is never touched. Then the CPU time the
program spends waiting ten seconds for a printer that cannot be reached.

    cmake --build build && python3 bench/measure_print_queue.py [path/to/testamero]

Run by hand, not by ctest: the figures depend on the machine and its load. It needs cupsd, lp,
lpstat and lpadmin (scripts/install-dependencies.sh tests), and root or the lp user for the
service's filters, as the tests do."""

import os
import resource
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

BINARY = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join("build", "testamero"))
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WILL = os.path.join(SOURCE, "tests", "document", "wills", "every_article_at_80.txt")
PDF_DRIVER = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd"

# The goal: the program's wait at most this many times lp's, on both queues.
MOST_OVER_LP = 1.5
RUNS = 5
PRINTER_READY = "HIT ENTER WHEN READY TO PROCEED."
COPIES_QUESTION = "DO YOU WISH TO PRINT AN ADDITIONAL COPY OF THIS WILL?"
PRINT_AGAIN = "THE PRINTER STOPPED BEFORE THE WILL WAS COMPLETE."


def read_will(path):
    """The answers and the printed bytes of a will written out by hand, as the tests read it."""
    answers, paper = [], b""
    with open(path, encoding="latin-1") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if line.startswith("#"):
                continue
            if line.startswith("?"):
                answers.append(line[2:])
            elif line == "<FF>":
                paper += b"\f"
            else:
                paper += line.replace("<BS>", "\b").encode("latin-1") + b"\r\n"
    return answers, paper


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class RawPrinter:
    """A network printer that takes raw bytes, one connection a job, as the socket backend sends
    them; it reads each job to its end and closes."""

    def __init__(self):
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            connection, _ = self.listener.accept()
            with connection:
                while connection.recv(65536):
                    pass


class PrintService:
    """cupsd in the foreground with its configuration, spool and logs in a folder of its own."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="testamero-bench-cups-")
        os.chmod(self.folder, 0o755)
        for part in ("spool", "temp", "cache", "state", "log", "out", "bin/backend"):
            os.makedirs(os.path.join(self.folder, part))
        os.chmod(os.path.join(self.folder, "temp"), 0o1777)
        os.chmod(os.path.join(self.folder, "out"), 0o777)
        for part in ("cgi-bin", "daemon", "driver", "filter", "monitor", "notifier"):
            os.symlink("/usr/lib/cups/" + part, os.path.join(self.folder, "bin", part))
        os.symlink("/usr/lib/cups/backend/socket",
                   os.path.join(self.folder, "bin", "backend", "socket"))
        self.port = free_port()
        with open(self.file("cupsd.conf"), "w") as conf:
            conf.write(f"Listen 127.0.0.1:{self.port}\nBrowsing No\nBrowseLocalProtocols none\n"
                       "DefaultShared No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                       "</Policy>\n")
        with open(self.file("cups-files.conf"), "w") as conf:
            conf.write(f"ServerRoot {self.folder}\nRequestRoot {self.file('spool')}\n"
                       f"TempDir {self.file('temp')}\nCacheDir {self.file('cache')}\n"
                       f"StateDir {self.file('state')}\nAccessLog {self.file('log/access_log')}\n"
                       f"ErrorLog {self.file('log/error_log')}\n"
                       f"PageLog {self.file('log/page_log')}\nFileDevice Yes\nUser lp\n"
                       f"Group lp\nSystemGroup root\nServerBin {self.file('bin')}\n")
        self.process = subprocess.Popen(["/usr/sbin/cupsd", "-f", "-c", self.file("cupsd.conf"),
                                         "-s", self.file("cups-files.conf")])
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=1).close()
                return
            except OSError:
                time.sleep(0.02)
        raise RuntimeError("the print service did not start")

    def file(self, name):
        return os.path.join(self.folder, name)

    def environment(self):
        environment = dict(os.environ, CUPS_SERVER=f"127.0.0.1:{self.port}")
        environment["PATH"] = "/usr/sbin:/usr/bin:" + environment.get("PATH", "")
        return environment

    def run(self, *arguments):
        return subprocess.run(arguments, env=self.environment(), check=True,
                              capture_output=True, text=True).stdout

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.folder, ignore_errors=True)


def lp_time(service, queue, will_file, options):
    """From lp's start to lpstat listing its job among the completed ones, asked without a
    break."""
    started = time.monotonic()
    said = service.run("lp", "-d", queue, *options, will_file)
    job = said.split()[3]
    while job not in service.run("lpstat", "-W", "completed", "-o", queue):
        pass
    return time.monotonic() - started


def read_until(stream, text, screen, deadline=60):
    """Reads the program's screen until it shows the text; the screen so far is kept."""
    limit = time.monotonic() + deadline
    while text.encode() not in screen:
        left = limit - time.monotonic()
        if left <= 0 or not select.select([stream], [], [], left)[0]:
            raise RuntimeError("the program never showed " + text)
        chunk = os.read(stream.fileno(), 65536)
        if not chunk:
            raise RuntimeError("the program ended before it showed " + text)
        screen += chunk
    return screen


def program_time(service, queue, answers):
    """From the Enter at the printer-ready question to the copies question on the screen, and
    the program's CPU time for the whole run."""
    environment = dict(service.environment(), TESTAMERO_PRINTER="cups:" + queue)
    program = subprocess.Popen([BINARY], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               env=environment)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    program.stdin.write(("\n".join(answers[:-1]) + "\n").encode("latin-1"))
    program.stdin.flush()
    screen = read_until(program.stdout, PRINTER_READY, bytearray())
    started = time.monotonic()
    program.stdin.write(b"\n")
    program.stdin.flush()
    screen = read_until(program.stdout, COPIES_QUESTION, screen)
    took = time.monotonic() - started
    program.stdin.write(b"N\n")
    program.stdin.close()
    program.stdout.read()
    program.wait()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    return took, cpu


def unreachable_wait_cpu(service, answers):
    """How long a run takes whose copy waits the whole waiting time for a printer that nobody
    answers, and the program's CPU time for the whole run."""
    environment = dict(service.environment(), TESTAMERO_PRINTER="cups:unplugged")
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    started = time.monotonic()
    run = subprocess.run([BINARY], input=("\n".join(answers) + "\nN\n").encode("latin-1"),
                         env=environment, capture_output=True)
    took = time.monotonic() - started
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    if PRINT_AGAIN.encode() not in run.stdout:
        raise RuntimeError("the copy to the unreachable printer did not fail")
    return took, after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


def main():
    answers, paper = read_will(WILL)
    service = PrintService()
    printer = RawPrinter()
    try:
        service.run("lpadmin", "-p", "raw", "-E", "-v", f"socket://127.0.0.1:{printer.port}")
        service.run("lpadmin", "-p", "pdf", "-E", "-v", "file://" + service.file("out/will.pdf"),
                    "-P", PDF_DRIVER, "-o", "PageSize=A4")
        service.run("lpadmin", "-p", "unplugged", "-E", "-v",
                    f"socket://127.0.0.1:{free_port()}")
        will_file = service.file("will.txt")
        with open(will_file, "wb") as will:
            will.write(paper)
        # lp is given the layout the program gives the PDF queue on its A4 (595.2756 by
        # 841.8898 points), written as the program writes it, so both jobs are the same.
        queues = [("raw", ["-o", "raw"]),
                  ("pdf", ["-o", "cpi=12.00", "-o", "lpi=6.00", "-o", "page-left=56.13",
                           "-o", "page-right=56.13", "-o", "page-top=57.94",
                           "-o", "page-bottom=57.94"])]
        lines = paper.count(b"\n")
        print(f"{os.path.basename(WILL)}: {len(paper)} bytes, {lines} lines; "
              f"median of {RUNS} runs of each, taken in turn")
        met = True
        run_cpus = {}
        for queue, options in queues:
            programs, lps, cpus = [], [], []
            for _ in range(RUNS):
                took, cpu = program_time(service, queue, answers)
                programs.append(took)
                cpus.append(cpu)
                lps.append(lp_time(service, queue, will_file, options))
            run_cpus[queue] = median(cpus)
            ratio = median(programs) / median(lps)
            met = met and ratio <= MOST_OVER_LP
            print(f"  {queue} queue: the program {median(programs) * 1000:.1f} ms from Enter to "
                  f"the copies question, lp and lpstat {median(lps) * 1000:.1f} ms: "
                  f"{ratio:.2f} times (goal: at most {MOST_OVER_LP}, "
                  f"{'met' if ratio <= MOST_OVER_LP else 'not met'}); "
                  f"the program's CPU for the whole run {median(cpus) * 1000:.1f} ms")
        took, cpu = unreachable_wait_cpu(service, answers)
        # The waiting alone: the same run's CPU less that of the runs that printed on the raw
        # queue, whose interview and copy are the same.
        waiting_cpu = cpu - run_cpus["raw"]
        print(f"  unreachable printer: the run took {took:.1f} s with the waiting time, "
              f"{waiting_cpu * 1000:.1f} ms of CPU more than a run that printed")
        return 0 if met else 1
    finally:
        service.stop()


if __name__ == "__main__":
    sys.exit(main())
