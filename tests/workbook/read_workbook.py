"""Dumps the first worksheet of a workbook as openpyxl reads it, one cell per line:
coordinate, kind (s text, n number, - empty), number format, left, right, top and bottom
border styles ('-' for none), value. The first line names the sheet."""
import sys

import openpyxl


def edge(side):
    return side.style if side is not None and side.style else "-"


def main(path):
    sys.stdout.reconfigure(encoding="utf-8")
    book = openpyxl.load_workbook(path)
    sheet = book.worksheets[0]
    print("sheet\t" + sheet.title)
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None and not cell.has_style:
                continue
            if isinstance(cell.value, str):
                kind, value = "s", cell.value
            elif cell.value is None:
                kind, value = "-", ""
            else:
                kind, value = "n", repr(float(cell.value))
            b = cell.border
            print("\t".join([cell.coordinate, kind, cell.number_format, edge(b.left), edge(b.right),
                             edge(b.top), edge(b.bottom), value]))


if __name__ == "__main__":
    main(sys.argv[1])
