#!/usr/bin/python3
"""Whole host sessions side by side: the same scripted sessions run by two builds, alternately in
one run, each as a process of its own; for each build and session the processor time (user and
system) and the peak resident memory of the host process.

usage: session_compare.py --build BUILD_DIR --reference REFERENCE_BUILD_DIR [--rounds N]

Each build directory holds ScribvaneHost, libScribvaneXL.so and the sample project its build wrote
(target ScribvaneSampleProject). Two sessions are run:
  sample  the sample session (build/sample/sample.hostscript) on the sample project;
  a1      the same session on the sample project written with its two PDF sheets on ISO A1
          (841 x 594 mm) instead of A3, drawn at 1:100 in metric units.
Both builds run the sessions on the same files: the reference build's sample and an A1 project
written once by this tree's sample script. Every run starts from a fresh copy of the project and
empty settings folders, so no run finds what another left behind. A session whose script fails
stops the comparison: a failed session measures nothing.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLE_SCRIPT = os.path.join(HERE, "..", "host", "sample", "make_sample_project.py")
SCREEN = ('{"screens":[{"name":"screen","x":0,"y":0,"width":1920,"height":1080,'
          '"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]}\n')


def write_a1_sample(out):
    """The sample project with its PDF sheets on A1: the sample script run with the sheet size
    replaced, so every drawing, cell and click of the session stays as it is."""
    with open(SAMPLE_SCRIPT, encoding="utf-8") as f:
        source = f.read()
    a3 = "PAGE_W, PAGE_H = 420.0, 297.0"
    if a3 not in source:
        sys.exit("session_compare: the sample script no longer names its sheet size as expected")
    source = source.replace(a3, "PAGE_W, PAGE_H = 841.0, 594.0")
    # The system's interpreter, which has the DXF library the sample script uses.
    env = dict(os.environ, PYTHONPATH=os.path.dirname(SAMPLE_SCRIPT))
    subprocess.run(["/usr/bin/python3", "-c", source, out], env=env, check=True)


def run_session(build, project, scratch):
    """One session as a process of its own: answers (processor seconds, peak resident MiB)."""
    work = tempfile.mkdtemp(dir=scratch)
    copy = os.path.join(work, "project")
    shutil.copytree(project, copy)
    folders = os.path.join(work, "folders")
    os.makedirs(folders)
    screen = os.path.join(work, "screen.json")
    with open(screen, "w", encoding="ascii") as f:
        f.write(SCREEN)
    env = dict(os.environ, SCRIBVANE_FOLDERS_ROOT=folders, QT_QPA_PLATFORM="offscreen:configfile=" + screen)
    command = [os.path.join(build, "ScribvaneHost"), "--register", os.path.join(build, "libScribvaneXL.so"),
               "--script", os.path.join(copy, "sample.hostscript")]
    with open(os.path.join(work, "output.txt"), "wb") as output:
        process = subprocess.Popen(command, env=env, stdout=output, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        with open(os.path.join(work, "output.txt"), "rb") as f:
            sys.stderr.write(f.read().decode("utf-8", "replace")[-4000:])
        sys.exit("session_compare: %s failed on %s (exit %d)" % (build, project, process.returncode))
    shutil.rmtree(work)
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--reference", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    args = parser.parse_args()
    builds = {"this build": os.path.abspath(args.build), "reference": os.path.abspath(args.reference)}
    scratch = tempfile.mkdtemp(prefix="session-compare-")
    try:
        a1 = os.path.join(scratch, "a1")
        write_a1_sample(a1)
        sessions = {"sample": os.path.join(builds["reference"], "sample"), "a1": a1}
        figures = {(s, b): [] for s in sessions for b in builds}
        for _ in range(args.rounds):
            # Alternately, so a change in the machine's load falls on both builds alike.
            for session, project in sessions.items():
                for name, build in builds.items():
                    figures[(session, name)].append(run_session(build, project, scratch))
        print("%-8s %-11s %12s %12s %14s" % ("session", "build", "cpu s (med)", "cpu s (min)", "peak MiB (med)"))
        for session in sessions:
            for name in builds:
                cpu = [c for c, _ in figures[(session, name)]]
                peak = [p for _, p in figures[(session, name)]]
                print("%-8s %-11s %12.2f %12.2f %14.1f" % (session, name, statistics.median(cpu), min(cpu),
                                                          statistics.median(peak)))
            ours = statistics.median(c for c, _ in figures[(session, "this build")])
            theirs = statistics.median(c for c, _ in figures[(session, "reference")])
            ours_peak = statistics.median(p for _, p in figures[(session, "this build")])
            theirs_peak = statistics.median(p for _, p in figures[(session, "reference")])
            print("%-8s %-11s %11.1f%% %12s %13.1f%%" % (session, "change", 100 * (ours / theirs - 1), "",
                                                        100 * (ours_peak / theirs_peak - 1)))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    main()
