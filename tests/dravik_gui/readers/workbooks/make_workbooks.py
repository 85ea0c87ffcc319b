#!/usr/bin/env python3
"""Writes the workbook fixtures of the XlsReader tests, each as an Excel 97
workbook (BIFF8 in an OLE2 compound file) and as an Excel 2007 one (.xlsx),
with nothing but the standard library.

    make_workbooks.py [FOLDER]            the fixtures (default: beside this script)
    make_workbooks.py bench FOLDER ROWS   deals.xls (two sheets) and deals.xlsx
                                          with ROWS generated deal rows
"""

import datetime
import math
import os
import struct
import sys
import zipfile
from xml.sax.saxutils import escape

# Cell values: str, int, float, datetime.date, datetime.time, datetime.datetime
# or None (no cell). A sheet is (name, rows); a row is a list of values from
# column A; a missing row is an empty list.

D = datetime.date
T = datetime.time
DT = datetime.datetime

ONE_SHEET = [
    ("Deals", [
        [None, "Отчёт брокера"],
        [],
        [None, "Дата", "Время", "Тикер", "Сделка", "Цена", "Кол-во", "Сумма"],
        [None, D(2013, 5, 6), T(10, 0, 5), "SBER", "Buy", 101.25, 100, 10125],
        [None, D(2013, 5, 6), T(12, 30, 0), "  GAZP\u00a0 pref\t", "Sell", 140.333333333333333, None, -5, None],
        [None, None, "Итого"],
        [None, DT(2013, 5, 7, 9, 15, 30), None, "LKOH", None, 1e-7],
    ]),
]

TWO_SHEETS = [
    ("First", [
        [None, None, "SBER", "Buy", 100],
        [None, None, "GAZP", "Sell", 200],
    ] + [[]] * 9 + [
        [None, None, "LKOH", "Buy", 300],
    ] + [[]] * 11 + [
        [None, None, "LOST", "Sell", 400],
    ]),
    ("Second", [
        ["VTBR", "Buy", 500],
        [],
        ["MGNT", "Sell", 600],
    ]),
]

THE_END = [
    ("Deals", [
        ["SBER", "Buy", 100],
        ["GAZP", "Sell", 200],
        ["Итого"],
        ["Подпись"],
    ]),
]

NO_SHEETS = []


def serial(value):
    """Days since 30 December 1899, the 1900 date system of both formats."""
    epoch = DT(1899, 12, 30)
    if isinstance(value, DT):
        delta = value - epoch
        return delta.days + delta.seconds / 86400.0
    if isinstance(value, D):
        return float((value - epoch.date()).days)
    return (value.hour * 3600 + value.minute * 60 + value.second) / 86400.0


# Cell styles both formats share: general, date, time, date and time. The
# date-time one is a format of the workbook's own.
STYLE_GENERAL, STYLE_DATE, STYLE_TIME, STYLE_DATETIME = range(4)
DATETIME_FORMAT_ID = 164
DATETIME_FORMAT = "dd/mm/yyyy\\ hh:mm:ss"
STYLE_FORMATS = [0, 14, 21, DATETIME_FORMAT_ID]


def style_of(value):
    if isinstance(value, DT):
        return STYLE_DATETIME
    if isinstance(value, D):
        return STYLE_DATE
    if isinstance(value, T):
        return STYLE_TIME
    return STYLE_GENERAL


# ---------------------------------------------------------------- OLE2 ----

SECTOR = 512
MINI_SECTOR = 64
MINI_CUTOFF = 4096
FREESECT, ENDOFCHAIN, FATSECT, DIFSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC, 0xFFFFFFFF


def sectors_of(size, unit):
    return (size + unit - 1) // unit


def padded(data, unit):
    return data + b"\0" * (sectors_of(len(data), unit) * unit - len(data))


def chain(table, start, count):
    for i in range(count):
        table[start + i] = start + i + 1 if i + 1 < count else ENDOFCHAIN


def directory_entry(name, kind, start, size, child=NOSTREAM, right=NOSTREAM):
    encoded = (name + "\0").encode("utf-16-le") if name else b""
    return (encoded.ljust(64, b"\0") + struct.pack("<HBB", len(encoded), kind, 1)
            + struct.pack("<III", NOSTREAM, right, child) + b"\0" * 16 + struct.pack("<I", 0)
            + b"\0" * 16 + struct.pack("<IQ", start, size))


def compound_file(streams):
    """An OLE2 compound file (version 3, 512-byte sectors) of the named
    streams: small ones in the mini stream, a DIFAT when the FAT is long."""
    big = [(n, d) for n, d in streams if len(d) >= MINI_CUTOFF]
    small = [(n, d) for n, d in streams if len(d) < MINI_CUTOFF]

    mini_stream = b""
    mini_fat = []
    starts = {}
    for name, data in small:
        count = sectors_of(len(data), MINI_SECTOR)
        start = len(mini_fat)
        starts[name] = start if count else ENDOFCHAIN
        mini_fat.extend([0] * count)
        chain(mini_fat, start, count)
        mini_stream += padded(data, MINI_SECTOR)

    body = bytearray()
    fat_chains = []
    for name, data in big:
        starts[name] = len(body) // SECTOR
        fat_chains.append((starts[name], sectors_of(len(data), SECTOR)))
        body += padded(data, SECTOR)
    mini_start = len(body) // SECTOR if mini_stream else ENDOFCHAIN
    if mini_stream:
        fat_chains.append((mini_start, sectors_of(len(mini_stream), SECTOR)))
        body += padded(mini_stream, SECTOR)
    mini_fat_bytes = b"".join(struct.pack("<I", e) for e in mini_fat)
    mini_fat_start = len(body) // SECTOR if mini_fat else ENDOFCHAIN
    mini_fat_count = sectors_of(len(mini_fat_bytes), SECTOR)
    if mini_fat:
        fat_chains.append((mini_fat_start, mini_fat_count))
        body += padded(mini_fat_bytes + struct.pack("<I", FREESECT) * (mini_fat_count * 128 - len(mini_fat)), SECTOR)

    entries = [directory_entry("Root Entry", 5, mini_start, len(mini_stream), child=1 if streams else NOSTREAM)]
    for i, (name, data) in enumerate(streams):
        right = i + 2 if i + 1 < len(streams) else NOSTREAM
        entries.append(directory_entry(name, 2, starts[name], len(data), right=right))
    directory = b"".join(entries)
    directory_start = len(body) // SECTOR
    directory_count = sectors_of(len(directory), SECTOR)
    fat_chains.append((directory_start, directory_count))
    empty = directory_entry("", 0, 0, 0)
    body += directory + empty * (directory_count * 4 - len(entries))

    used = len(body) // SECTOR
    fat_count, difat_count = 1, 0
    while fat_count * 128 < used + fat_count + difat_count:
        fat_count += 1
        difat_count = max(0, sectors_of(fat_count - 109, 127))
    fat = [FREESECT] * (fat_count * 128)
    for start, count in fat_chains:
        chain(fat, start, count)
    fat_sectors = list(range(used, used + fat_count))
    difat_sectors = list(range(used + fat_count, used + fat_count + difat_count))
    for s in fat_sectors:
        fat[s] = FATSECT
    for s in difat_sectors:
        fat[s] = DIFSECT
    body += b"".join(struct.pack("<I", e) for e in fat)
    rest = fat_sectors[109:]
    for i, s in enumerate(difat_sectors):
        part = rest[i * 127:(i + 1) * 127]
        following = difat_sectors[i + 1] if i + 1 < len(difat_sectors) else ENDOFCHAIN
        body += b"".join(struct.pack("<I", e) for e in part + [FREESECT] * (127 - len(part)))
        body += struct.pack("<I", following)

    header = (b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
              + struct.pack("<HHHHH", 0x003E, 3, 0xFFFE, 9, 6) + b"\0" * 6
              + struct.pack("<IIIIIIIII", 0, fat_count, directory_start, 0, MINI_CUTOFF,
                            mini_fat_start, mini_fat_count,
                            difat_sectors[0] if difat_sectors else ENDOFCHAIN, difat_count))
    head_fat = fat_sectors[:109]
    header += b"".join(struct.pack("<I", e) for e in head_fat + [FREESECT] * (109 - len(head_fat)))
    return header + bytes(body)


# ---------------------------------------------------------------- BIFF8 ---

def record(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


def unicode_string(text, length_bytes=2):
    encoded = text.encode("utf-16-le")
    return struct.pack("<H" if length_bytes == 2 else "<B", len(text)) + b"\x01" + encoded


def shared_string_table(strings):
    """SST, continued at string boundaries when it outgrows a record."""
    limit = 8224
    records = []
    current = struct.pack("<II", len(strings), len(strings))
    for s in strings:
        piece = unicode_string(s)
        if len(current) + len(piece) > limit:
            records.append(current)
            current = b""
        current += piece
    records.append(current)
    return record(0x00FC, records[0]) + b"".join(record(0x003C, r) for r in records[1:])


def biff_cell(row, column, value, strings):
    place = struct.pack("<HHH", row, column, [16, 17, 18, 19][style_of(value)])
    if isinstance(value, str):
        return record(0x00FD, place + struct.pack("<I", strings[value]))
    if isinstance(value, int) and -(1 << 29) <= value < (1 << 29):
        return record(0x027E, place + struct.pack("<i", (value << 2) | 2))
    number = float(value) if isinstance(value, (int, float)) else serial(value)
    return record(0x0203, place + struct.pack("<d", number))


def biff_workbook(sheets, password=False, claimed=None):
    """claimed: the (rows, columns) every sheet's dimension record claims."""
    strings = {}
    for _, rows in sheets:
        for row in rows:
            for value in row:
                if isinstance(value, str) and value not in strings:
                    strings[value] = len(strings)

    bof = lambda kind: record(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 6))
    globals_ = bof(0x0005)
    if password:
        # RC4 encryption header: version 1.1, salt, verifier and its hash.
        globals_ += record(0x002F, struct.pack("<HHH", 1, 1, 1) + bytes(range(48)))
    globals_ += record(0x0042, struct.pack("<H", 1200))
    globals_ += record(0x0022, struct.pack("<H", 0))
    font = struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + unicode_string("Arial", 1)
    globals_ += record(0x0031, font) * 5
    globals_ += record(0x041E, struct.pack("<H", DATETIME_FORMAT_ID) + unicode_string(DATETIME_FORMAT))
    xf = lambda fmt, style: record(0x00E0, struct.pack("<HHHBBBBIIH", 0, fmt, 0xFFF5 if style else 0x0001,
                                                      0x20, 0, 0, 0, 0, 0, 0x20C0))
    globals_ += b"".join(xf(0, True) for _ in range(16))
    globals_ += b"".join(xf(f, False) for f in STYLE_FORMATS)
    bound = len(globals_)
    for name, _ in sheets:
        globals_ += record(0x0085, struct.pack("<IBB", 0, 0, 0) + unicode_string(name, 1))
    if strings:
        globals_ += shared_string_table(list(strings))
    globals_ += record(0x000A)

    stream = bytearray(globals_)
    for index, (name, rows) in enumerate(sheets):
        offset = len(stream)
        # Patch this sheet's BOUNDSHEET record with the offset of its BOF.
        position = bound
        for previous in sheets[:index]:
            position += 4 + 6 + 2 + 2 * len(previous[0])
        struct.pack_into("<I", stream, position + 4, offset)
        used = [(r, c) for r, row in enumerate(rows) for c, v in enumerate(row) if v is not None]
        first_row = min((r for r, _ in used), default=0)
        last_row = max((r for r, _ in used), default=-1) + 1
        first_col = min((c for _, c in used), default=0)
        last_col = max((c for _, c in used), default=-1) + 1
        if claimed:
            first_row, last_row, first_col, last_col = 0, claimed[0], 0, claimed[1]
        stream += bof(0x0010) + record(0x0200, struct.pack("<IIHHH", first_row, last_row, first_col, last_col, 0))
        for r, row in enumerate(rows):
            for c, value in enumerate(row):
                if value is not None:
                    stream += biff_cell(r, c, value, strings)
        stream += record(0x000A)
    return bytes(stream)


def write_xls(path, sheets, password=False, claimed=None):
    with open(path, "wb") as f:
        f.write(compound_file([("Workbook", biff_workbook(sheets, password, claimed))]))


# ---------------------------------------------------------------- OOXML ---

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
RELS = "http://schemas.openxmlformats.org/package/2006/relationships"
OFFICE = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def column_name(column):
    name = ""
    column += 1
    while column:
        column, rest = divmod(column - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def sheet_xml(rows, strings, inline="Итого"):
    out = [HEAD, '<worksheet xmlns="%s" xmlns:r="%s"><sheetData>' % (MAIN, OFFICE)]
    for r, row in enumerate(rows):
        cells = [(c, v) for c, v in enumerate(row) if v is not None]
        if not cells:
            continue
        out.append('<row r="%d">' % (r + 1))
        for c, value in cells:
            ref = "%s%d" % (column_name(c), r + 1)
            if isinstance(value, str) and value == inline:
                out.append('<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (ref, escape(value)))
            elif isinstance(value, str):
                index = strings.setdefault(value, len(strings))
                out.append('<c r="%s" t="s"><v>%d</v></c>' % (ref, index))
            elif isinstance(value, (int, float)):
                out.append('<c r="%s"><v>%r</v></c>' % (ref, value))
            else:
                out.append('<c r="%s" s="%d"><v>%r</v></c>' % (ref, style_of(value), serial(value)))
        out.append("</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def write_xlsx(path, sheets, raw_sheets=None):
    """raw_sheets: the XML of the sheets as given instead of the rows."""
    strings = {}
    sheet_parts = raw_sheets or [sheet_xml(rows, strings) for _, rows in sheets]
    names = [name for name, _ in sheets] if not raw_sheets else ["Sheet%d" % (i + 1) for i in range(len(raw_sheets))]
    overrides = "".join(
        '<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/'
        'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % (i + 1) for i in range(len(sheet_parts)))
    types = (HEAD + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
             '<Override PartName="/xl/styles.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
             '<Override PartName="/xl/sharedStrings.xml" ContentType="application/'
             'vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>' + overrides + '</Types>')
    root = (HEAD + '<Relationships xmlns="%s"><Relationship Id="rId1" Type="%s/officeDocument" '
            'Target="xl/workbook.xml"/></Relationships>' % (RELS, OFFICE))
    book = (HEAD + '<workbook xmlns="%s" xmlns:r="%s"><workbookPr/><sheets>' % (MAIN, OFFICE)
            + "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (escape(n), i + 1, i + 1)
                      for i, n in enumerate(names)) + "</sheets></workbook>")
    count = len(sheet_parts)
    book_rels = (HEAD + '<Relationships xmlns="%s">' % RELS
                 + "".join('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                           % (i + 1, OFFICE, i + 1) for i in range(count))
                 + '<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/>' % (count + 1, OFFICE)
                 + '<Relationship Id="rId%d" Type="%s/sharedStrings" Target="/xl/sharedStrings.xml"/>'
                 % (count + 2, OFFICE) + "</Relationships>")
    styles = (HEAD + '<styleSheet xmlns="%s"><numFmts count="1"><numFmt numFmtId="%d" formatCode="%s"/></numFmts>'
              '<fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>'
              '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
              '<borders count="1"><border/></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="%d">' % (MAIN, DATETIME_FORMAT_ID, escape(DATETIME_FORMAT), len(STYLE_FORMATS))
              + "".join('<xf numFmtId="%d" fontId="0" fillId="0" borderId="0" xfId="0"/>' % f for f in STYLE_FORMATS)
              + "</cellXfs></styleSheet>")
    shared = (HEAD + '<sst xmlns="%s" count="%d" uniqueCount="%d">' % (MAIN, len(strings), len(strings))
              + "".join('<si><t xml:space="preserve">%s</t></si>' % escape(s) for s in strings) + "</sst>")
    parts = [("[Content_Types].xml", types), ("_rels/.rels", root), ("xl/workbook.xml", book),
             ("xl/_rels/workbook.xml.rels", book_rels), ("xl/styles.xml", styles),
             ("xl/sharedStrings.xml", shared)]
    parts += [("xl/worksheets/sheet%d.xml" % (i + 1), part) for i, part in enumerate(sheet_parts)]
    with zipfile.ZipFile(path, "w") as z:
        for name, text in parts:
            # A fixed time keeps the files the same from run to run.
            entry = zipfile.ZipInfo(name, date_time=(2013, 5, 6, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(entry, text)


def write_encrypted_xlsx(path):
    """What Excel writes for a workbook with a password to open: an OLE2
    file of the encryption header and the encrypted package."""
    info = struct.pack("<HHI", 4, 4, 0x40) + b"<encryption/>"
    package = struct.pack("<Q", 4096) + bytes((i * 7) % 256 for i in range(4096))
    with open(path, "wb") as f:
        f.write(compound_file([("EncryptionInfo", info), ("EncryptedPackage", package)]))


def bench_rows(first, count):
    tickers = ["SBER", "GAZP", "LKOH", "RIM3", "SiM3"]
    rows = [["Дата", "Время", "Инструмент", "Операция", "Цена", "Количество", "Сделка"]] if first == 0 else []
    for i in range(first + 1, first + count + 1):
        second = i % 86400
        rows.append([D(2013, 5, 1 + (i // 86400) % 28), T(second // 3600, second // 60 % 60, second % 60),
                     tickers[i % 5], "Buy" if i % 2 else "Sell", 100 + (i % 1000) / 100.0, 1 + i % 9, 1000000 + i])
    return rows


def main(argv):
    if len(argv) == 4 and argv[1] == "bench":
        folder, count = argv[2], int(argv[3])
        half = count // 2
        write_xls(os.path.join(folder, "deals.xls"),
                  [("First", bench_rows(0, half)), ("Second", bench_rows(half, count - half))])
        write_xlsx(os.path.join(folder, "deals.xlsx"), [("Deals", bench_rows(0, count))])
        return 0
    folder = argv[1] if len(argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, sheets in [("one_sheet", ONE_SHEET), ("two_sheets", TWO_SHEETS), ("the_end", THE_END),
                         ("no_sheets", NO_SHEETS)]:
        write_xls(os.path.join(folder, name + ".xls"), sheets)
        write_xlsx(os.path.join(folder, name + ".xlsx"), sheets)
    write_xls(os.path.join(folder, "protected.xls"), ONE_SHEET, password=True)
    write_encrypted_xlsx(os.path.join(folder, "protected.xlsx"))
    # A number format whose text claims more characters than its record holds.
    book = bytearray(biff_workbook(ONE_SHEET))
    at = 0
    while at + 4 <= len(book):
        kind, size = struct.unpack_from("<HH", book, at)
        if kind == 0x041E:
            struct.pack_into("<H", book, at + 6, 0xFF00)
        at += 4 + size
    with open(os.path.join(folder, "format_text_overflow.xls"), "wb") as f:
        f.write(compound_file([("Workbook", bytes(book))]))
    # Two sheets of two cells that claim all 65,536 x 256 cells each.
    write_xls(os.path.join(folder, "claiming_cells.xls"), [("A", [["x", "y"]]), ("B", [["x", "y"]])],
              claimed=(65536, 256))
    # A directory entry whose name claims more bytes than the entry holds.
    whole = bytearray(compound_file([("Workbook", biff_workbook(ONE_SHEET))]))
    directory = (struct.unpack_from("<I", whole, 48)[0] + 1) * SECTOR
    struct.pack_into("<H", whole, directory + 64, 0x2000)
    with open(os.path.join(folder, "directory_name_overflow.xls"), "wb") as f:
        f.write(whole)
    # A text cell whose options announce rich text runs past its record.
    book = bytearray(biff_workbook(ONE_SHEET))
    at = 0
    while at + 4 <= len(book):
        kind, size = struct.unpack_from("<HH", book, at)
        if kind == 0x00FD:
            struct.pack_into("<HHB1s", book, at, 0x0204, size, 0, b"")
            struct.pack_into("<HBB", book, at + 4 + 6, 1, 0x08, ord("X"))
            break
        at += 4 + size
    with open(os.path.join(folder, "text_options_overflow.xls"), "wb") as f:
        f.write(compound_file([("Workbook", bytes(book))]))
    # Dates a day apart from 1900 and from 9999: FreeXL counts every day.
    write_xls(os.path.join(folder, "far_dates.xls"),
              [("Dates", [[D(1900, 3, 1), D(9999, 12, 31)] for _ in range(1000)])])
    with open(os.path.join(folder, "text_renamed.xls"), "wb") as f:
        f.write("06.05.2013;10:00:05;SBER;Buy;101.25;100\r\n".encode("cp1251"))
    cell = '<c r="%s" t="inlineStr"><is><t>x</t></is></c>'
    beyond = lambda ref: ('%s<worksheet xmlns="%s"><sheetData><row r="1">%s%s</row></sheetData></worksheet>'
                          % (HEAD, MAIN, cell % "A1", cell % ref))
    write_xlsx(os.path.join(folder, "beyond_columns.xlsx"), [], raw_sheets=[beyond("XFE1")])
    write_xlsx(os.path.join(folder, "beyond_rows.xlsx"), [],
               raw_sheets=['%s<worksheet xmlns="%s"><sheetData><row r="1048577">%s%s</row></sheetData></worksheet>'
                           % (HEAD, MAIN, cell % "A1048577", cell % "B1048577")])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
