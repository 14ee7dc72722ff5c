# What the side-by-side scripts beside this file share: running one side in a process of its own.
import re
import subprocess
import sys
import time


def timed(command):
    """Runs command under /usr/bin/time -v; (process seconds, peak MB, stdout). Stops the script
    with the command's output when it fails."""
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-v"] + command, capture_output=True, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}\n{done.stdout}{done.stderr}")
    peak = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    return seconds, (int(peak.group(1)) / 1024.0 if peak else float("nan")), done.stdout
