"""Prints the sheets and the non-empty cells of the first sheet of an .xls file as JSON,
read with xlrd, the independent reader the spreadsheet writer is checked against."""
import json
import sys

import xlrd

book = xlrd.open_workbook(sys.argv[1], ragged_rows=True)
sheet = book.sheet_by_index(0)
cells = []
for r in range(sheet.nrows):
    for c in range(sheet.row_len(r)):
        cell = sheet.cell(r, c)
        if cell.ctype != xlrd.XL_CELL_EMPTY:
            cells.append([r, c, cell.ctype, cell.value])
json.dump({"sheets": book.sheet_names(), "rows": sheet.nrows, "columns": sheet.ncols, "cells": cells},
          sys.stdout, ensure_ascii=False)
