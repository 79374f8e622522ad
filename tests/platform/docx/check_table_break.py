#!/usr/bin/python3
"""How LibreOffice breaks the writer's tables across pages.

Usage: check_table_break.py DOCX_TABLE_BREAK

Runs DOCX_TABLE_BREAK into a temporary folder, converts its documents to PDF with a
LibreOffice profile of its own and reads each page's text with poppler:
- a short table (a header row and three rows), wherever the page break falls near it, stands
  whole on one page;
- a long table is split, but its header row is never alone at the foot of a page and it
  repeats at the top of every page the table continues on.
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

from check_libreoffice import CONVERT_TIMEOUT, run
from sample_check import finish


def pages(pdf):
    """The text of each page."""
    _, info = run(['pdfinfo', pdf])
    count = int(re.search(r'^Pages:\s+(\d+)', info, re.M).group(1))
    return [run(['pdftotext', '-enc', 'UTF-8', '-f', str(p), '-l', str(p), pdf, '-'])[1]
            for p in range(1, count + 1)]


def page_of(texts, word):
    """The pages (0-based) holding `word` as a whole word."""
    return [i for i, t in enumerate(texts) if re.search(r'(?<![\w])' + word + r'(?![\w])', t)]


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    failures = []
    with tempfile.TemporaryDirectory(prefix='bv_docx_break_') as tmp:
        subprocess.run([argv[1], tmp], check=True)
        documents = sorted(glob.glob(os.path.join(tmp, '*.docx')))
        out_dir = os.path.join(tmp, 'out')
        code, log = run(['soffice', '--headless', '--norestore', '--nolockcheck',
                         '-env:UserInstallation=file://' + os.path.join(tmp, 'profile'),
                         '--convert-to', 'pdf', '--outdir', out_dir] + documents,
                        timeout=CONVERT_TIMEOUT)
        split_near = False
        for path in documents:
            name = os.path.splitext(os.path.basename(path))[0]
            pdf = os.path.join(out_dir, name + '.pdf')
            if code != 0 or not os.path.exists(pdf):
                failures.append(f'{name}: LibreOffice did not convert it (exit {code}):\n{log}')
                continue
            texts = pages(pdf)
            header = page_of(texts, 'H1')
            if name.startswith('short'):
                rows = [page_of(texts, f'r{r}c1') for r in (1, 2, 3)]
                where = header + [p for r in rows for p in r]
                if len(set(where)) != 1 or len(where) != 4:
                    failures.append(f'{name}: the short table is split: header on {header}, '
                                    f'rows on {rows}')
                # The filler ends near the page break: somewhere the table moves to page 2.
                split_near |= where[:1] == [1]
            else:
                first = page_of(texts, 'r1c1')
                last = page_of(texts, 'r80c1')
                if not first or not last or header[:1] != first[:1]:
                    failures.append(f'{name}: header on {header}, first row on {first}')
                elif header != list(range(first[0], last[0] + 1)) or len(header) < 2:
                    failures.append(f'{name}: the header row on pages {header}, the table on '
                                    f'{first[0]} to {last[0]}')
        if not split_near:
            failures.append('no short table met the page break: the filler needs adjusting')
    return finish(failures, 'LibreOffice keeps short tables whole and repeats long ones\' headers')


if __name__ == '__main__':
    sys.exit(main(sys.argv))
