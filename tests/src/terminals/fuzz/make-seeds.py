#!/usr/bin/env python3
"""Writes the fuzz target's seeds into seeds/blocks/: the hand-built blocks of the
table and client tests, each input a reader byte (0 table, 1 orders, 2 deals,
3 parameters) and blocks, each with its u16 LE length."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def header(rows, cols):
    return struct.pack('<HHhh', 0x10, 4, rows, cols)


def record(kind, data, count=None):
    return struct.pack('<HH', kind, len(data) if count is None else count & 0xFFFF) + data


def floats(*values):
    return record(1, b''.join(struct.pack('<d', v) for v in values))


def strings(*texts):
    out = b''
    for text in texts:
        raw = text.encode('utf-8')[:255]
        out += bytes([len(raw)]) + raw
    return record(2, out)


def skips(*counts):
    return record(7, b''.join(struct.pack('<H', c) for c in counts))


def table(rows):
    cols = max(len(r) for r in rows)
    out = header(len(rows), cols)
    for row in rows:
        for i in range(cols):
            cell = row[i] if i < len(row) else None
            if cell is None:
                out += skips(1)
            elif isinstance(cell, float):
                out += floats(cell)
            else:
                out += strings(cell)
    return out


def seed(reader, *blocks):
    return bytes([reader]) + b''.join(struct.pack('<H', len(b)) + b for b in blocks)


deal_titles = ['TRADEDATE', 'TRADETIME', 'PRICE', 'QTY', 'ACCOUNT', 'BUYSELL', 'BROKERREF', 'TRADENUM',
               'ORDERNUM', 'SECCODE', 'CLASSCODE']
deal = ['23.05.2013', '10:05:01', 146250.0, 2.0, 'SPBFUT00123', 'SELL', 'ABC/xyz', 123456789012.0, 987654.0,
        'RIM3', 'SPBFUT']
order_titles = ['ORDERDATE', 'ORDERTIME', 'PRICE', 'QTY', 'BALANCE', 'ACCOUNT', 'BUYSELL', 'BROKERREF',
                'ORDERNUM', 'SECCODE', 'STATUS', 'CLASSCODE']
order = ['2013.05.23', '10:05:01', float('nan'), 1e20, 1.0, 'SPBFUT00123', 'S', '/xyz', 987654.0, 'RIM3',
         'KILLED', 'SPBFUT']
deals = table([deal_titles, deal, deal])

seeds = {
    'four-strings': seed(0, bytes.fromhex('10 00 04 00 02 00 02 00 02 00 0a 00 01 41 02 42 42 01 43 02 44 44')),
    'floats-skip': seed(0, header(2, 2) + floats(1.5, -2.0, 1e10) + skips(1)),
    'long-string': seed(0, header(1, 2) + strings('x' * 200, 'after')),
    'zero-rows': seed(0, header(0, 3) + strings('A', 'B')),
    'negative-counts': seed(0, header(-2, -3) + strings('A', 'B', 'C')),
    'cut-double': seed(0, header(2, 2) + strings('A') + record(1, struct.pack('<d', 3.0) + b'\0\0\0\0', 16)),
    'string-past-end': seed(0, header(2, 2) + strings('A') + record(2, b'\x01B\x0aCDE', 15)),
    'error-record': seed(0, header(2, 2) + strings('A') + record(4, b'\x2a\x00') + strings('B', 'C')),
    'negative-byte-count': seed(0, header(1, 3) + floats(1.0) + record(1, struct.pack('<d', 2.0), -8)),
    'skips-claiming-a-billion': seed(0, header(32767, 32767) + skips(*([65535] * 400)) + strings('end')),
    'deals': seed(2, deals, table([deal])),
    'deals-cut': seed(2, deals[:-10]),
    'orders': seed(1, table([order_titles, order, order])),
    'params': seed(3, table([['SHORTNAME', 'offer', 'bid'], ['RIM3', 146260.0, float('inf')]]),
                   table([['Si', 1.0, 2.0]])),
}

os.makedirs(os.path.join(here, 'seeds', 'blocks'), exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, 'seeds', 'blocks', name + '.bin'), 'wb') as f:
        f.write(data)
