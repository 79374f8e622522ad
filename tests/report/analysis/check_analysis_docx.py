#!/usr/bin/python3
"""Builds Quillam's analysis reports with `reportprobe analysis` from the reader golden files
and from the files Corvane's analysis export writes for each kind of analysis, and checks
them as outside readers see them.

Usage: check_analysis_docx.py docx|libreoffice REPORTPROBE GOLDEN_FOLDER DOCX_HELPERS
                              EXPORT_GOLDEN_FOLDER

docx         python-docx: margins, the title's font, size, boldness and alignment, the
             order of title, spacer, table and pictures, the table's shape, cells and font,
             the pictures centred, one per curve.
libreoffice  LibreOffice (headless, a profile of its own) converts the documents to PDF;
             poppler reads back the title, the table's texts (each whole on one line) and
             the pictures.
"""
import os
import re
import subprocess
import sys
import tempfile

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.shared import Inches, Pt

HELPERS = sys.argv[4] if len(sys.argv) > 4 else '.'
sys.path.insert(0, HELPERS)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from check_docx import body_items, check, equal, failures, fonts, mark_size  # noqa: E402
from check_libreoffice import run, squeeze  # noqa: E402
from report_docx import kinds, pdf_pictures, split_texts, to_pdf  # noqa: E402

# (name, golden file, title, table rows, curves)
CASES = [
    ('fft', 'anaprint_fft.txt', '径向(X)FFT分析波形',
     [['分析名', '最大值', '峰峰值', '平均值', '均方根值'],
      ['FFT分析', '0.1234cm/s', '0.1234cm/s', '0.0101cm/s', '0.0222cm/s']], 1),
    ('integration', 'anaprint_integration.txt', '垂向(Z)积分分析波形',
     [['分析名', '最大值', '峰峰值', '平均值', '均方根值'],
      ['积分分析', '12.3456mm', '20.1000mm', '-0.0200mm', '4.5678mm']], 1),
    ('two', 'anaprint_two_curves.txt', '矢量合成波形',
     [['a', 'b', 'c', 'd'], ['1', '2', '3', '4'], ['五', '六', '七', '八']], 2),
]
# The export's files of each kind: one curve, the title on the first line, the table's two
# rows on the two lines before the axis line.
EXPORT_KINDS = ['amplitude', 'power', 'integration', 'differentiation', 'vector']


def export_case(folder, kind):
    file = os.path.join(folder, f'anaprint_{kind}.txt')
    with open(file, 'rb') as f:
        lines = f.read().decode('gbk').rstrip('\n').split('\n')
    return (kind, file, lines[0], [lines[-3].split(), lines[-2].split()], 1)


def build(tmp, probe, golden, name, file):
    out = os.path.join(tmp, name + '.docx')
    result = subprocess.run([probe, 'analysis', os.path.join(golden, file), out],
                            capture_output=True, env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
    if result.returncode != 0:
        failures.append(f'{name}: probe exit {result.returncode}: {result.stdout!r}')
        return None
    return out


def check_document(name, path, title, rows, curves):
    document = docx.Document(path)
    section = document.sections[0]
    equal((section.top_margin, section.bottom_margin, section.left_margin, section.right_margin),
          (Inches(1.0), Inches(1.0), Inches(0.8), Inches(0.8)), f'{name}: margins')
    items = body_items(document)
    k = kinds(items)
    equal(k[:4], [title, '', 'T', ''], f'{name}: title, spacer, table, the line below it')
    equal(k[4:4 + curves], ['I'] * curves, f'{name}: one picture a curve')
    check(all(t == '' for t in k[4 + curves:]), f'{name}: nothing after the pictures: {k}')
    head = items[0]
    equal(head.alignment, WD_ALIGN_PARAGRAPH.CENTER, f'{name}: title centred')
    equal(head.runs[0].font.size, Pt(15), f'{name}: title size')
    equal(head.runs[0].bold, True, f'{name}: title bold')
    equal(fonts(head.runs[0]._r), ('宋体', '宋体', '宋体'), f'{name}: title font')
    equal(mark_size(items[1]), 9.0, f'{name}: spacer size')
    table = items[2]
    equal((len(table.rows), len(table.columns)), (len(rows), len(rows[0])), f'{name}: table shape')
    equal([[c.text for c in r.cells] for r in table.rows], rows, f'{name}: table cells')
    run_ = table.cell(1, 1).paragraphs[0].runs[0]
    equal(fonts(run_._r)[0], 'Dotum', f'{name}: table font')
    equal(run_.font.size, Pt(10), f'{name}: table size')
    check(not run_.bold, f'{name}: table not bold')
    equal(len(document.inline_shapes), curves, f'{name}: pictures')
    for item in items[4:4 + curves]:
        equal(item.alignment, WD_ALIGN_PARAGRAPH.CENTER, f'{name}: picture centred')
    width = (11906 - 2 * 1152) * 635  # A4 less margins of 0.8 inch, in EMU
    for shape in document.inline_shapes:
        check(0 < shape.width <= width, f'{name}: picture width {shape.width} within the text')


def check_libreoffice(tmp, built):
    code, log, out_dir = to_pdf(tmp, [b[0] for b in built.values()])
    for name, (path, title, rows, curves) in built.items():
        pdf = os.path.join(out_dir, name + '.pdf')
        if code != 0 or not os.path.exists(pdf):
            failures.append(f'{name}: LibreOffice did not convert the document (exit {code}):\n{log}')
            continue
        _, info = run(['pdfinfo', pdf])
        check('(A4)' in info and re.search(r'Pages:\s+1\n', info), f'{name}: one A4 page:\n{info}')
        _, text = run(['pdftotext', '-enc', 'UTF-8', pdf, '-'])
        flat = squeeze(text)
        check(flat.startswith(squeeze(title)), f'{name}: the title first: {flat[:40]!r}')
        # Each cell's text whole on one line: no value or unit broken in the fonts
        # LibreOffice substitutes.
        split = split_texts(text, [cell for row in rows for cell in row])
        check(not split, f'{name}: cell texts not found whole on one line: {split}')
        equal(pdf_pictures(pdf), curves, f'{name}: pictures in the PDF')


def main(argv):
    if len(argv) != 6 or argv[1] not in ('docx', 'libreoffice'):
        sys.stderr.write(__doc__)
        return 2
    mode, probe, golden, exported = argv[1], argv[2], argv[3], argv[5]
    cases = CASES + [export_case(exported, kind) for kind in EXPORT_KINDS]
    with tempfile.TemporaryDirectory(prefix='bv_analysis_') as tmp:
        built = {}
        for name, file, title, rows, curves in cases:
            path = build(tmp, probe, golden, name, file)
            if path:
                built[name] = (path, title, rows, curves)
        if mode == 'docx':
            for name, (path, title, rows, curves) in built.items():
                check_document(name, path, title, rows, curves)
        else:
            check_libreoffice(tmp, built)
    for f in failures:
        print('FAILED:', f)
    if not failures:
        print(f'{mode}: {len(built)} analysis reports checked')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
