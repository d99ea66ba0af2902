#!/usr/bin/env python3
"""Builds differential.tsv: hand-written lines assembled by GNU as and NASM.

Reads differential_lines.txt (dialect<TAB>expectation<TAB>text, "\\n" joining
lines) and writes one row a line:
  dialect<TAB>expectation<TAB>gas<TAB>nasm<TAB>objdump<TAB>text
gas and nasm are the bytes in hex, "-" where the assembler refused the text
and "!" in front where it took it with a warning; objdump is `objdump -D -b
binary -m i386 -M intel` of the bytes of the row's dialect (GNU as' for
"both"), its instructions joined by " | ".
  GNU as: as --32 -msyntax=intel -mnaked-reg (a .intel_syntax noprefix
          and .code32 line in front)
  NASM:   nasm -f bin with bits 32 in front

usage: make_differential.py [OUT_DIR]   (needs as, objcopy, objdump, nasm)
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def gas_bytes(text, work):
    src = os.path.join(work, "g.s")
    obj = os.path.join(work, "g.o")
    out = os.path.join(work, "g.bin")
    with open(src, "w") as f:
        f.write(".intel_syntax noprefix\n.code32\n" + text + "\n")
    r = run(["as", "--32", "-msyntax=intel", "-mnaked-reg", "-o", obj, src])
    if r.returncode != 0:
        return "-"
    run(["objcopy", "-O", "binary", "-j", ".text", obj, out])
    data = open(out, "rb").read().hex()
    return ("!" if "Warning" in r.stderr else "") + data


def nasm_bytes(text, work):
    src = os.path.join(work, "n.asm")
    out = os.path.join(work, "n.bin")
    with open(src, "w") as f:
        f.write("bits 32\n" + text + "\n")
    r = run(["nasm", "-f", "bin", "-o", out, src])
    if r.returncode != 0:
        return "-"
    data = open(out, "rb").read().hex()
    return ("!" if "warning" in r.stderr else "") + data


ROW = re.compile(r"^\s*[0-9a-f]+:\t(?:[0-9a-f]{2} )+\s*\t(.*)$")


def objdump_text(hexbytes, work):
    if hexbytes in ("-", ""):
        return "-"
    path = os.path.join(work, "o.bin")
    with open(path, "wb") as f:
        f.write(bytes.fromhex(hexbytes.lstrip("!")))
    r = run(["objdump", "-D", "-b", "binary", "-m", "i386", "-M", "intel", path])
    texts = [re.sub(r"\s+", " ", m.group(1)).strip() for m in map(ROW.match, r.stdout.splitlines()) if m]
    return " | ".join(texts)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else HERE
    rows = []
    with tempfile.TemporaryDirectory() as work:
        for line in open(os.path.join(HERE, "differential_lines.txt")):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            dialect, expectation, text = line.split("\t")
            source = text.replace("\\n", "\n")
            gas = gas_bytes(source, work) if dialect in ("gas", "both") else "-"
            nasm = nasm_bytes(source, work) if dialect in ("nasm", "both") else "-"
            reference = nasm if dialect == "nasm" else gas
            rows.append((dialect, expectation, gas, nasm, objdump_text(reference, work), text))
    with open(os.path.join(out_dir, "differential.tsv"), "w") as f:
        for row in rows:
            f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
