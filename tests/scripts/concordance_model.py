#!/usr/bin/env python3
"""An independent, plain model of the concordance: prints to stdout the bytes the tool appends
to its output file for INPUT and the key given as hexadecimal digits (two bytes).

    concordance_model.py INPUT HEXKEY
"""
import sys


def lines_of(data):
    data = data.split(b"\x1a", 1)[0]  # a disk file's data ends at the first 0x1A
    lines, line, before, i, taken = [], bytearray(), None, 0, False
    while i < len(data):
        byte = data[i : i + 1]
        i += 1
        taken = True
        if byte == b"\r" and before != b"\n":
            lines.append(bytes(line))
            line, before, taken = bytearray(), None, False
            if data[i : i + 1] == b"\n":
                i += 1
            continue
        before = byte
        if byte != b"\0":
            line += byte
    if taken:
        lines.append(bytes(line))
    return lines


def concordance(data, key):
    out, tag = bytearray(), b""
    for line in lines_of(data):
        padded = b" " * 36 + line + b" " * 36
        if line[:1] == b"a":
            tag = padded[38:42]
        width = 76 if tag else 80
        position = 37  # 1-based
        while True:
            index = padded.find(key, position - 1)
            if index < 0:
                break
            m = index + 1
            if m % 2 == 1:
                out += padded[m - 37 : m - 37 + width] + tag + b"\r\n"
                position = m + 2
            else:
                position = m + 1
    return bytes(out)


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        sys.stdout.buffer.write(concordance(f.read(), bytes.fromhex(sys.argv[2])))
