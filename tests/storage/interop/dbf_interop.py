#!/usr/bin/python3
"""Proves that our tables, memos and indexes are what we claim, by reading
them with independent programs: Python dbfread, Perl XBase (dbf_dump,
index_dump) and pgdbf; and that we read what python3-dbf writes.

Usage: dbf_interop.py KVDBF   (runs in a scratch directory, exits non-zero
on the first difference, printing it)."""

import csv
import datetime
import os
import random
import subprocess
import sys
import tempfile

import dbf
import dbfread

KVDBF = os.path.abspath(sys.argv[1])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def kvdbf(*args):
    return subprocess.run([KVDBF, *args], check=True, capture_output=True, text=True).stdout


def dump(path, tag=None):
    """Our dump: list of (recno, deleted, [values as text])."""
    args = ["dump", path] + (["--tag", tag] if tag else [])
    rows = []
    for line in kvdbf(*args).splitlines():
        if line.startswith("# "):
            continue
        parts = line.split("\t")
        rows.append((int(parts[0]), parts[1] == "*", parts[2:]))
    return rows


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "r": "\r", "t": "\t", "\\": "\\"}[text[i + 1]])
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def as_text(value, field_type, decimals):
    """A value read by another program, written the way our dump writes it."""
    if value is None:
        return "F" if field_type == "L" else ""
    if field_type == "L":
        return "T" if value else "F"
    if field_type == "D":
        return value.strftime("%d.%m.%Y")
    if field_type == "N":
        return ("%.*f" % (decimals, value)) if decimals else str(int(value))
    if isinstance(value, bytes):
        value = value.decode("cp866")
    return value.rstrip(" ") if field_type == "C" else value


FIELDS = [("NAME", "C", 30, 0), ("SUM", "N", 12, 2), ("CNT", "N", 5, 0),
          ("DAT", "D", 8, 0), ("OK", "L", 1, 0), ("NOTE", "M", 10, 0)]
WORDS = ["Рога", "копыта", "ООО", "банк", "Ёлка", "ИФНС", "налог", "Щит", "Юг", "я"]


def make_rows(count):
    rng = random.Random(7)
    rows = []
    for i in range(count):
        name = " ".join(rng.choice(WORDS) for _ in range(rng.randint(1, 3)))[:30]
        total = round(rng.uniform(-5000, 99999), 2)
        date = "" if i % 17 == 0 else (datetime.date(2020, 1, 1) + datetime.timedelta(days=rng.randint(0, 2500))).strftime("%d.%m.%Y")
        note = "" if i % 5 == 0 else ("Назначение платежа %d\nвторая строка" % i) * (1 + (i % 7 == 0) * 40)
        rows.append([name, "%.2f" % total, str(rng.randint(-99, 9999)), date, "T" if i % 3 else "F", note])
    return rows


def test_our_table_read_by_others(work):
    table = os.path.join(work, "orders.dbf")
    kvdbf("create", table, *["%s:%s:%d:%d" % f for f in FIELDS])
    data = os.path.join(work, "orders.csv")
    with open(data, "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out)
        writer.writerow([f[0] for f in FIELDS])
        writer.writerows(make_rows(300))
    kvdbf("append", table, data)
    kvdbf("index", table, "NAMEU=upper(NAME)", "-CNTD=CNT", "BYDATE=DAT", "BYSUM=SUM",
          "COMBO=str(CNT,5)+dtos(DAT)")
    ours = dump(table)
    check(len(ours) == 300, "our dump holds 300 records, got %d" % len(ours))
    check(subprocess.run([KVDBF, "check", table], capture_output=True).returncode == 0, "kvdbf check passes")

    # Python dbfread
    theirs = list(dbfread.DBF(table, encoding="cp866", char_decode_errors="strict"))
    check(len(theirs) == len(ours), "dbfread sees %d records" % len(theirs))
    for (recno, _, values), record in zip(ours, theirs):
        expected = [unescape(v) for v in values]
        got = [as_text(record[name], ftype, dec) for name, ftype, _, dec in FIELDS]
        if got != expected:
            check(False, "dbfread record %d: %r != %r" % (recno, got, expected))
            break

    # Perl XBase dbf_dump: fields separated by a byte no value holds
    perl = subprocess.run(["dbf_dump", "--fs", "\x01", "--rs", "\x02\n", table], check=True, capture_output=True).stdout
    perl_rows = [r.split(b"\x01") for r in perl.split(b"\x02\n") if r]
    check(len(perl_rows) == len(ours), "dbf_dump sees %d records" % len(perl_rows))
    for (recno, _, values), row in zip(ours, perl_rows):
        got = [c.decode("cp866") for c in row]
        expected = [unescape(v) for v in values]
        # dbf_dump prints numbers as stored and logicals as 1/0
        got[1] = "%.2f" % float(got[1])
        got[2] = str(int(got[2]))
        got[3] = "" if not got[3].strip() else "%s.%s.%s" % (got[3][6:8], got[3][4:6], got[3][0:4])
        got[4] = "T" if got[4] == "1" else "F"
        got[0] = got[0].rstrip(" ")
        if got != expected:
            check(False, "dbf_dump record %d: %r != %r" % (recno, got, expected))
            break

    # Perl XBase index_dump: every tag lists our keys and record numbers in our order
    cdx = os.path.join(work, "orders.cdx")
    by_recno = {recno: [unescape(v) for v in values] for recno, _, values in ours}
    for tag, kind in [("NAMEU", "char"), ("CNTD", "num"), ("BYSUM", "num"), ("BYDATE", "num"), ("COMBO", "char")]:
        listed = subprocess.run(["index_dump", "--type", kind, cdx, tag], check=True, capture_output=True).stdout
        entries = []
        for line in listed.split(b"\n"):
            if not line:
                continue
            key, recno = line.rsplit(b" ", 1)
            entries.append((key, int(recno)))
        order = [recno for recno, _, _ in dump(table, tag)]
        if tag == "CNTD":
            # a descending tag keeps its keys ascending in the tree, as other engines do, and is walked backwards
            order.reverse()
        check([r for _, r in entries] == order, "index_dump %s: record order equals ours" % tag)
        for key, recno in entries:
            values = by_recno[recno]
            if tag == "NAMEU":
                expected = values[0].upper().rstrip(" ")
                got = key.decode("cp866")
            elif tag == "CNTD":
                expected, got = int(values[2]), int(float(key))
            elif tag == "BYSUM":
                expected, got = float(values[1]), float(key)
            elif tag == "BYDATE":
                date = values[3]
                expected = 0 if not date else datetime.date(int(date[6:]), int(date[3:5]), int(date[:2])).toordinal() + 1721425
                got = int(float(key))
            else:
                date = values[3]
                expected = "%5d%s" % (int(values[2]), "" if not date else date[6:] + date[3:5] + date[:2])
                expected = expected.rstrip(" ")
                got = key.decode("cp866")
            if got != expected:
                check(False, "index_dump %s record %d: key %r, expected %r" % (tag, recno, got, expected))
                break

    # pgdbf turns the table into SQL with the texts intact
    sql = subprocess.run(["pgdbf", "-s", "cp866", "-m", os.path.join(work, "orders.fpt"), table],
                         check=True, capture_output=True).stdout.decode("utf-8")
    check(by_recno[1][0] in sql, "pgdbf output holds the first name")


def test_python_dbf_table_read_by_us(work):
    path = os.path.join(work, "written.dbf")
    table = dbf.Table(path, "NAME C(40); TOTAL N(10,2); WHEN D; FLAG L; MEMO M",
                      dbf_type="fp", codepage="cp866")
    table.open(dbf.READ_WRITE)
    samples = [
        ("Министерство финансов", 1234.5, datetime.date(2024, 2, 29), True, "Примечание\nв две строки"),
        ("Ёжик", -0.01, None, False, ""),
        ("Банк ВТБ (ПАО)", 99999.99, datetime.date(1999, 12, 31), None, "x" * 3000),
    ]
    for sample in samples:
        table.append(sample)
    table.close()

    ours = dump(path)
    check(len(ours) == len(samples), "we read %d records of python3-dbf" % len(ours))
    for (recno, _, values), sample in zip(ours, samples):
        name, total, when, flag, memo = sample
        expected = [name, "%.2f" % total, when.strftime("%d.%m.%Y") if when else "", "T" if flag else "F", memo]
        got = [unescape(v) for v in values]
        check(got == expected, "python3-dbf record %d: %r != %r" % (recno, got, expected))


def main():
    with tempfile.TemporaryDirectory(prefix="kvinterop-") as work:
        test_our_table_read_by_others(work)
        test_python_dbf_table_read_by_us(work)
    if failures:
        print("%d interop check(s) failed" % len(failures))
        sys.exit(1)
    print("interop: all checks passed")


if __name__ == "__main__":
    main()
