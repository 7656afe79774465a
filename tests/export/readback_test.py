#!/usr/bin/env python3
"""judex-export read back: a data directory of awkward records goes out as CSV and as JSON lines;
Python's csv and json readers must give back exactly the fields, in UTF-8, and the data
directory must be as it was. Usage: readback_test.py JUDEX_EXPORT WORK_DIR"""

import csv
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys
import time

exe, work = sys.argv[1], sys.argv[2]
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")


def pad(b, n):
    return b.ljust(n, b" ")[:n]


def text(lines):
    return b"".join(pad(l, 78) for l in lines).ljust(1170, b" ")


def write_rubrik(d, stem, records, skip=(), short_t=0):
    parts = {"A": [], "G": [], "S": [], "T": []}
    for az, ger, sw, lines in records:
        parts["A"].append(pad(az, 60))
        parts["G"].append(pad(ger, 60))
        parts["S"].append(pad(sw, 60))
        parts["T"].append(text(lines))
    for letter, recs in parts.items():
        if letter in skip:
            continue
        data = b"".join(recs)
        if letter == "T" and short_t:
            data = data[: len(data) - short_t]
        with open(os.path.join(d, f"{stem}{letter}.jxd"), "wb") as f:
            f.write(data)


shutil.rmtree(work, ignore_errors=True)
data = os.path.join(work, "data")
os.makedirs(data)

# Rubrik 1: quotes, commas, semicolons, umlauts and sharp s (CP437), a paragraph sign (0x15),
# bytes 0 inside and at the end, trailing blanks, empty lines inside and at the end of the text.
write_rubrik(data, "JXKAA", [
    (b'1 "A" 1/90, neu', b"AG M\x81nchen\x00\x00", b"Kauf; R\x81cktritt",
     [b"Erste Zeile   ", b"", b"Dritte \x15 433 BGB \x84\x94\x81\xe1 \x8e\x99\x9a", b"", b""]),
    (b"", b"", b"", []),  # an empty record
    (b"2\x00B 2/91", b"=SUMME(A1)", b"Tab\tStop", [b'"Zitat"', b"Ende\\"]),
])
# Rubrik 3: files out of step, the T file one partial record short.
write_rubrik(data, "JXKAC", [(b"3 C 3/93", b"LG", b"Reise", [b"eins"]),
                             (b"4 C 4/94", b"OLG", b"Flug", [b"zwei"])], short_t=1000)
# Rubrik 5: no S file at all (read as empty), and file names from a DOS disk.
write_rubrik(data, "JXKAE", [(b"5 E 5/95", b"BGH", b"nie da", [b"Miete"])], skip=("S",))
for letter in "AGT":
    os.rename(os.path.join(data, f"JXKAE{letter}.jxd"), os.path.join(data, f"JXKAE{letter}.JXD"))
# Rubrik 10: records enough for several pieces of the export's threads, which must come out
# whole and in their order.
many = [(b"%d J %d/99" % (n, n), b"AG \x84%d" % n, b"Wort %d" % n, [b"Zeile %d" % n, b"\x81"])
        for n in range(1, 9001)]
write_rubrik(data, "JXKAJ", many)
# The Rubrik names of the title file, one with a comma (quoted there).
with open(os.path.join(data, "jxtitel.dat"), "wb") as f:
    f.write(b"Verkehr\r\nBank\r\n\"Reise, Flug\"\r\nAllgemein\r\nMiete & Pacht\r\nB6\r\nB7\r\n"
            b"B8\r\nB9\r\nTips\r\n 1 \r\n 1 \r\n 10 \r\n")


def snapshot(d):
    out = {}
    for name in sorted(os.listdir(d)):
        p = os.path.join(d, name)
        with open(p, "rb") as f:
            out[name] = (hashlib.sha256(f.read()).hexdigest(), os.stat(p).st_mtime_ns)
    return out


before = snapshot(data)

expected = [
    {"Rubrik": "Verkehr", "Nr": 1, "Aktenzeichen": '1 "A" 1/90, neu', "Gericht": "AG München",
     "Stichwort": "Kauf; Rücktritt",
     "Text": "Erste Zeile\n\nDritte § 433 BGB äöüß ÄÖÜ"},
    {"Rubrik": "Verkehr", "Nr": 2, "Aktenzeichen": "", "Gericht": "", "Stichwort": "",
     "Text": ""},
    {"Rubrik": "Verkehr", "Nr": 3, "Aktenzeichen": "2 B 2/91", "Gericht": "=SUMME(A1)",
     # byte 9 is the ring the screen shows for it, not a tab
     "Stichwort": "Tab\u25cbStop", "Text": '"Zitat"\nEnde\\'},
    {"Rubrik": "Reise, Flug", "Nr": 1, "Aktenzeichen": "3 C 3/93", "Gericht": "LG",
     "Stichwort": "Reise", "Text": "eins"},
    # The T file holds only 170 bytes of record 2: its first two lines and part of the third.
    {"Rubrik": "Reise, Flug", "Nr": 2, "Aktenzeichen": "4 C 4/94", "Gericht": "OLG",
     "Stichwort": "Flug", "Text": "zwei"},
    {"Rubrik": "Miete & Pacht", "Nr": 1, "Aktenzeichen": "5 E 5/95", "Gericht": "BGH",
     "Stichwort": "", "Text": "Miete"},
] + [{"Rubrik": "Tips", "Nr": n, "Aktenzeichen": "%d J %d/99" % (n, n), "Gericht": "AG ä%d" % n,
      "Stichwort": "Wort %d" % n, "Text": "Zeile %d\nü" % n} for n in range(1, 9001)]


def run(*args, stdout=subprocess.PIPE):
    return subprocess.run([exe, *args], stdout=stdout, stderr=subprocess.PIPE)


# CSV: a header row, CR LF row ends (RFC 4180), read back by csv.
r = run(data)
check("csv exit status", r.returncode, 0)
raw = r.stdout
check("csv header", raw.split(b"\r\n")[0], b"Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text")
rows = list(csv.DictReader(io.StringIO(raw.decode("utf-8"), newline="")))
check("csv rows", [dict(row, Nr=int(row["Nr"])) for row in rows], expected)
check("csv row ends", raw.endswith(b"\r\n") and b"\r\n\r\n" not in raw, True)

# JSON lines: one object a line, read back by json.
r = run("--json", data)
check("json exit status", r.returncode, 0)
lines = r.stdout.decode("utf-8").split("\n")
check("json ends with a newline", lines[-1], "")
check("json records", [json.loads(l) for l in lines[:-1]], expected)

# Nothing in the data directory changed.
check("data directory untouched", snapshot(data), before)

# A data directory whose name holds umlauts and a character code page 437 lacks opens as typed.
named = os.path.join(work, "Büro – Urteile")
shutil.copytree(data, named)
r = run(named)
check("directory named with umlauts", (r.returncode, r.stdout), (0, raw))

# Errors: output that cannot be written, a directory that does not exist, a bad call.
with open("/dev/full", "wb") as full:
    r = run(data, stdout=full)
check("/dev/full exit status", r.returncode, 1)
check("/dev/full message", b"nicht schreiben" in r.stderr, True)
r = run(os.path.join(work, "fehlt"))
check("missing directory", (r.returncode, b"gibt es nicht" in r.stderr), (1, True))
os.makedirs(os.path.join(work, "leer"))
r = run(os.path.join(work, "leer"))
check("empty directory", (r.returncode, r.stdout),
      (0, b"Rubrik,Nr,Aktenzeichen,Gericht,Stichwort,Text\r\n"))
r = run("--gibtsnicht")
check("bad call", r.returncode, 2)

# A Rubrik with a file that is no regular file (a directory, a FIFO, a link to /dev/zero) is left
# out and named on stderr, the others go out, the status is 1; nothing waits for the FIFO.
broken = os.path.join(work, "kaputt")
os.makedirs(broken)
write_rubrik(broken, "JXKAA", [(b"1 A", b"LG", b"gut", [b"eins"])])
write_rubrik(broken, "JXKAB", [(b"2 B", b"LG", b"weg", [])], skip=("A",))
os.makedirs(os.path.join(broken, "JXKABA.jxd"))
write_rubrik(broken, "JXKAC", [(b"3 C", b"LG", b"weg", [])], skip=("T",))
os.mkfifo(os.path.join(broken, "JXKACT.jxd"))
write_rubrik(broken, "JXKAD", [(b"4 D", b"LG", b"weg", [])], skip=("G",))
os.symlink("/dev/zero", os.path.join(broken, "JXKADG.jxd"))
write_rubrik(broken, "JXKAJ", [(b"10 J", b"AG", b"auch gut", [])])
try:
    r = subprocess.run([exe, broken], stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
    rows = list(csv.DictReader(io.StringIO(r.stdout.decode("utf-8"), newline="")))
    check("broken Rubriken: status", r.returncode, 1)
    check("broken Rubriken: the others go out", [row["Aktenzeichen"] for row in rows],
          ["1 A", "10 J"])
    for name in ("JXKABA.jxd", "JXKACT.jxd", "JXKADG.jxd"):
        check("broken Rubriken: " + name + " named", name.encode() in r.stderr, True)
    check("broken Rubriken: three lines", r.stderr.count(b"\n"), 3)
except subprocess.TimeoutExpired:
    failures.append("broken Rubriken: judex-export hangs")

# A record file that another program cuts to nothing while judex-export reads it: the file is
# named, the status is 1, and what went out before is valid CSV of whole records, the first ones
# of the Rubrik in their order. On one core judex-export reads at most two pieces (8192 records)
# ahead of what it has written, so the cut comes long before the Rubrik's end.
cut = os.path.join(work, "gekuerzt")
os.makedirs(cut)
cut_records = 40000
write_rubrik(cut, "JXKAJ", [(b"%d J" % n, b"AG", b"Wort", [b"x" * 78] * 15)
                            for n in range(1, cut_records + 1)])
one_core = min(os.sched_getaffinity(0))
p = subprocess.Popen([exe, cut], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                     preexec_fn=lambda: os.sched_setaffinity(0, {one_core}))
head = p.stdout.read(4096)  # it has written its first block and waits for the pipe
time.sleep(0.5)
os.truncate(os.path.join(cut, "JXKAJT.jxd"), 0)
out = head + p.stdout.read()
err = p.stderr.read()
p.wait()
check("a file cut while read: status", p.returncode, 1)
check("a file cut while read: named", b"JXKAJT.jxd" in err and b"beim Lesen k\xc3\xbcrzer" in err,
      True)
try:
    rows = list(csv.DictReader(io.StringIO(out.decode("utf-8"), newline="")))
    check("a file cut while read: records before the cut", 0 < len(rows) < cut_records, True)
    text = "\n".join(["x" * 78] * 15)
    wrong = [row for n, row in enumerate(rows, 1)
             if row != {"Rubrik": "Tips & Notizen", "Nr": str(n), "Aktenzeichen": "%d J" % n,
                        "Gericht": "AG", "Stichwort": "Wort", "Text": text}]
    check("a file cut while read: records not whole or out of order", wrong[:1], [])
except (UnicodeDecodeError, csv.Error) as e:
    failures.append("a file cut while read: no valid CSV: %s" % e)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("judex-export read back: %d records as CSV and JSON lines" % len(expected))
