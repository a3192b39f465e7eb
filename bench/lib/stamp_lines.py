#!/usr/bin/env python3
# Copies standard input to standard output, each line prefixed with the wall-clock time it
# arrived (seconds since 1970, microseconds), so lines from several processes on this machine
# can be put on one time line. Reads as lines arrive, never waiting for a buffer to fill.
import sys
import time

for line in sys.stdin.buffer:
    sys.stdout.buffer.write(b"%.6f " % time.time() + line)
    sys.stdout.buffer.flush()
