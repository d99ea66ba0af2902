#!/usr/bin/env python3
"""Builds the dialect tables from other tools' real output.

Rows are `address<TAB>hex bytes<TAB>text`, one instruction a row:
  gas_d.tsv    the Intel-syntax objdump output kept in GNU binutils' gas i386
               testsuite (.d files of Debian's binutils source package)
  objdump.tsv  `objdump -d -M intel` of that testsuite's sources assembled with
               `as --32`
  ndisasm.tsv  `ndisasm -b32` of the same bytes
Each table keeps the first row of each instruction shape (mnemonic, size
words and operand kinds: registers, numbers and memory terms aside), so that
it stays small, in a fixed order. Rows of 64-bit tests and rows objdump marks
(bad) are left out.

usage: make_tables.py BINUTILS_SOURCE_DIR OUT_DIR
  BINUTILS_SOURCE_DIR from `apt-get source binutils` (2.40 on Debian 12); needs
  as, objdump and objcopy (binutils) and ndisasm (nasm).
"""
import os
import re
import subprocess
import sys
import tempfile

TESTS = "gas/testsuite/gas/i386"
ROW = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f]{2}(?: [0-9a-f]{2})*) *\t(.*)$")


def shape(text):
    t = re.sub(r"\[[^\]]*\]", "M", text.lower())
    t = re.sub(r"\b(e?[a-d]x|[a-d][lh]|e?[sd]i|e?[sb]p|[xyz]mm\d+|mm\d|k\d|st\(\d\)|[c-gs]s|[cdt]r\d|bnd\d)\b", "R", t)
    t = re.sub(r"-?(0x[0-9a-f]+|\$?[0-9][0-9a-f_]*h?)\b", "N", t)
    return re.sub(r"\s+", " ", t).strip()


WIDE = re.compile(r"\br(ax|bx|cx|dx|si|di|sp|bp|ip|\d+[dwb]?)\b")


def keep_shapes(rows):
    seen = set()
    out = []
    for row in rows:
        if WIDE.search(row[2].lower()) or "(bad)" in row[2]:
            continue  # a 64-bit test's row, or one objdump cannot read either
        key = shape(row[2])
        if key not in seen:
            seen.add(key)
            out.append(row)
    return out


def write(path, rows):
    with open(path, "w") as f:
        for address, data, text in rows:
            f.write(f"{address:x}\t{data}\t{text}\n")


UNESCAPE = re.compile(r"\\(.)")
BRANCH = re.compile(r"^((bnd|notrack|data16|addr16)\s+)*(j\w+|call|loop\w*|xbegin)\s+(0x)?[0-9a-f]+$")


def from_d_files(tests):
    rows = []
    for name in sorted(os.listdir(tests)):
        if not name.endswith(".d") or "x86-64" in name:
            continue
        lines = open(os.path.join(tests, name), errors="replace").read().splitlines()
        objdump = " ".join(l for l in lines if l.startswith("#objdump:"))
        assembler = " ".join(l for l in lines if l.startswith("#as:"))
        if (not re.search(r"-\w*M *(\S*,)?intel", objdump) or "i8086" in objdump
                or "64" in assembler or "x32" in assembler):
            continue
        address = 0
        known = False  # the rows' addresses are counted from a symbol's
        previous = None
        for line in lines:
            m = re.match(r"^0+([0-9a-f]*) <", line)
            if m:
                address = int(m.group(1) or "0", 16)
                known = True
                previous = None
                continue
            m = re.match(r"^\[ \t\]\*\[a-f0-9\]\+:\t([0-9a-f]{2}(?: [0-9a-f]{2})*) *(.*)$", line)
            if not m:
                known = known and not line.strip().startswith("[")
                previous = None
                continue
            data, rest = m.group(1), m.group(2)
            rest = rest.replace("[ \t]*", "\t").replace("[\t ]*", "\t").lstrip()
            if not rest:
                if previous is not None:  # wrapped bytes of the row before
                    a, d, t = rows[previous]
                    rows[previous] = (a, d + " " + data, t)
                    address += len(data.split())
                continue
            bad = re.sub(r"\\.", "", rest)
            if re.search(r"[\[\]()*+?|^$]|\.\*", bad) or "\t" in rest.strip():
                previous = None
                address += len(data.split())
                continue
            text = UNESCAPE.sub(r"\1", rest).strip()
            if not known and BRANCH.match(text):
                previous = None
                address += len(data.split())
                continue
            rows.append((address, data, text))
            previous = len(rows) - 1
            address += len(data.split())
    return rows


def assembled_objects(tests, work):
    for name in sorted(os.listdir(tests)):
        if not name.endswith(".s") or "x86-64" in name:
            continue
        obj = os.path.join(work, name[:-2] + ".o")
        r = subprocess.run(["as", "--32", "-o", obj, os.path.join(tests, name)],
                           capture_output=True, cwd=tests)
        if r.returncode == 0:
            yield obj


def from_objdump(objects):
    rows = []
    for obj in objects:
        out = subprocess.run(["objdump", "-d", "-w", "-M", "intel", "-j", ".text", obj],
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            m = ROW.match(line)
            if m and m.group(3).strip() and not m.group(3).startswith("(bad)"):
                # The symbol after a branch target stays: it says the target is hex.
                text = re.sub(r"\s+#.*$", "", m.group(3).strip())
                rows.append((int(m.group(1), 16), m.group(2), text))
    return rows


def from_ndisasm(objects, work):
    rows = []
    raw = os.path.join(work, "text.bin")
    for obj in objects:
        if subprocess.run(["objcopy", "-O", "binary", "-j", ".text", obj, raw]).returncode:
            continue
        if os.path.getsize(raw) == 0:
            continue
        out = subprocess.run(["ndisasm", "-b32", raw], capture_output=True, text=True).stdout
        for line in out.splitlines():
            m = re.match(r"^([0-9A-F]{8})  ([0-9A-F]+) +(.*)$", line)
            if m:
                data = " ".join(m.group(2)[i:i + 2] for i in range(0, len(m.group(2)), 2)).lower()
                rows.append([int(m.group(1), 16), data, m.group(3).strip()])
                continue
            m = re.match(r"^ +-([0-9A-F]+)$", line)
            if m and rows:
                more = m.group(1)
                rows[-1][1] += " " + " ".join(more[i:i + 2] for i in range(0, len(more), 2)).lower()
        rows = [r for r in rows if r[2] != "db" and not r[2].startswith("db ")]
    return [tuple(r) for r in rows]


def main():
    source, out = sys.argv[1], sys.argv[2]
    tests = os.path.join(source, TESTS)
    with tempfile.TemporaryDirectory() as work:
        objects = list(assembled_objects(tests, work))
        write(os.path.join(out, "gas_d.tsv"), keep_shapes(from_d_files(tests)))
        write(os.path.join(out, "objdump.tsv"), keep_shapes(from_objdump(objects)))
        write(os.path.join(out, "ndisasm.tsv"), keep_shapes(from_ndisasm(objects, work)))


if __name__ == "__main__":
    main()
