#!/usr/bin/env python3
"""Writes trades.xlsx, the broker report of the import window test as an
Excel 2007 workbook: the same three trades as its Windows-1251 text report,
with real date, time and number cells. Uses the workbook writer of the
reader tests.

    make_reports.py [FOLDER]    (default: beside this script)
"""

import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "dravik_gui", "readers", "workbooks"))

import make_workbooks  # noqa: E402

D = datetime.date
T = datetime.time

TRADES = [
    ("Сделки", [
        ["Отчёт брокера по сделкам"],
        ["Цена", "Кол-во", "Дата", "Время", "Бумага", "Операция"],
        [1234.5, 10, D(2013, 5, 6), T(10, 15, 30), "SBER", "Купля"],
        [145.2, 3, D(2013, 5, 6), T(10, 16, 0), "GAZP", "Продажа"],
        [1950, 1000, D(2013, 5, 6), T(10, 17, 0), "LKOH", "Покупка"],
    ]),
]


def main(argv):
    folder = argv[1] if len(argv) > 1 else HERE
    make_workbooks.write_xlsx(os.path.join(folder, "trades.xlsx"), TRADES)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
