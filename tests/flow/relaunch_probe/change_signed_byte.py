#!/usr/bin/env python3
"""Copies a signed program with one byte changed that its Authenticode digest covers.

The byte is the first letter of the DOS stub's message ("This program cannot be run in DOS
mode"): the headers are part of the digest, and the program still runs and keeps its version, so
only the signature check can tell the copy from the original.

usage: change_signed_byte.py <signed program> <changed copy>
"""
import sys

MESSAGE = b"This program cannot be run in DOS mode"


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], "rb") as source:
        data = bytearray(source.read())
    at = data.find(MESSAGE)
    if at < 0 or at > 0x200:
        print(f"change_signed_byte: no DOS stub message in the headers of {sys.argv[1]}", file=sys.stderr)
        return 1
    data[at] ^= 0x20  # "T" becomes "t"
    with open(sys.argv[2], "wb") as target:
        target.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
