#!/usr/bin/python3
"""Builds Peldrin's prediction report with the probe and reads it as outside readers do.

Usage: peldrin_report_check.py PELDRINPROBE FIXTURES

Runs "PELDRINPROBE report FIXTURES/published.txt FIXTURES/report_settings.json OUT.docx"
(twelve loaded samples, K 150, a 1.5, a single point at Q 8 kg and R 20 m) into a temporary
folder, then checks the document with python-docx (margins, the order of its paragraphs and
tables, the two tables' cells with a row for every sample, the three JPEG pictures and the
text sizes around them) and converts it to PDF with LibreOffice (its own profile), which must
give A4 pages holding the texts in reading order, every sample and three pictures.

The loaded samples carry no peaks of their own: each shows its V in the column of the channel
the report takes (the vertical Z: no fit was made and no channel box is set) and leaves the
other two peak cells empty.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

import docx
from docx.oxml.ns import qn
from docx.shared import Inches
from docx.table import Table
from docx.text.paragraph import Paragraph

# The document checks' helpers of the Word writer's own tests and of the report programs'.
TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
sys.path.insert(0, os.path.join(TESTS, 'platform', 'docx'))
sys.path.insert(0, os.path.join(TESTS, 'report'))
from check_docx import body_items, check, equal, failures  # noqa: E402
from check_libreoffice import run, squeeze  # noqa: E402
from report_docx import to_pdf  # noqa: E402


def probe_output(command):
    """Exit status and standard output of a probe run (Qt's messages stay on stderr)."""
    done = subprocess.run(command, stdout=subprocess.PIPE, timeout=120)
    return done.returncode, done.stdout.decode('utf-8', 'replace')


def pictures_of(paragraph):
    return paragraph._p.findall('.//' + qn('pic:pic'))


def run_size(run):
    return run.font.size.pt if run.font.size is not None else None


def check_document(path, samples):
    d = docx.Document(path)
    section = d.sections[0]
    for name, value in (('top', 1.0), ('bottom', 0.5), ('left', 0.7), ('right', 0.7)):
        margin = getattr(section, name + '_margin')
        check(abs(margin - Inches(value)) < Inches(0.01), f'{name} margin {margin.inches}')

    items = body_items(d)
    tables = [i for i, item in enumerate(items) if isinstance(item, Table)]
    equal(len(tables), 2, 'tables')
    if len(tables) != 2:
        return
    head = [items[i].text for i in range(tables[0]) if isinstance(items[i], Paragraph)]
    equal(head, ['某矿山爆破振动速度预测报告', '工程名称：某露天矿山二期台阶爆破',
                 '委托单位：某矿业有限公司'], 'paragraphs before the tables')
    title_run = items[0].runs[0]
    equal((run_size(title_run), title_run.bold), (16, True), 'title size and bold')
    equal(title_run._r.find(qn('w:rPr') + '/' + qn('w:rFonts')).get(qn('w:eastAsia')), '宋体',
          'title font')

    info, data = items[tables[0]], items[tables[1]]
    equal((len(info.rows), len(info.columns)), (4, 2), 'information table size')
    equal(info.cell(1, 0).text, '测试信息', 'information heading')
    equal([info.cell(r, 1).text for r in range(4)],
          ['测试日期：2024年5月1日', '测试仪器：R46A00001', '测试地点：东侧居民区',
           '测试人员：张三、李四'], 'information texts')
    equal((len(data.rows), len(data.columns)), (len(samples) + 1, 7), 'sample table size')
    equal(data.cell(2, 0).text, '监测数据', 'sample heading')
    equal([data.cell(0, c).text for c in range(1, 7)],
          ['数据', '单响装药kg', '爆源距m', '径向X', '切向Y', '垂向Z'], 'sample columns')
    for i, (Q, R, V) in enumerate(samples):
        if i + 1 >= len(data.rows):
            break
        equal([data.cell(i + 1, c).text for c in range(1, 7)],
              [str(i + 1), f'{Q:.2f}', f'{R:.2f}', '', '', f'{V:.2f}'], f'sample row {i + 1}')

    after = [item for item in items[tables[1] + 1:] if isinstance(item, Paragraph)]
    texts = [p.text for p in after]
    flat = squeeze(''.join(texts))
    for expected in ['衰减计算', '计算结果：K=150.00a=1.50', '药量、距离、速度',
                     'Q=64.00kg,距离R和振速V变化列表', 'R=50.00m,装药Q和振速V变化列表',
                     '爆破优化', '最大单响药量下的振速预测', 'R距离=20.00m', 'Q药量=8.00kg',
                     'V幅值=4.74cm/s', '校核________', '页码________']:
        check(squeeze(expected) in flat, f'{expected!r} not in the text after the tables')
    check('计算结果：K=150.00               a=1.50' in ''.join(texts),
          'K and a not 15 blanks apart')
    picture_paragraphs = [p for p in after if pictures_of(p)]
    counts = [len(pictures_of(p)) for p in picture_paragraphs]
    equal(counts, [1, 2], 'pictures per paragraph (formula; distance and charge curves)')
    if counts == [1, 2]:
        fit = picture_paragraphs[0]
        check(fit.text.startswith('衰减计算 '), f'formula paragraph {fit.text!r}')
        curves = picture_paragraphs[1]
        # The graphs' paragraph: the text size follows their height (h / 2 + 6 + 8 points).
        sizes = {run_size(r) for r in curves.runs if r.text}
        check(sizes and all(s is not None and s > 60 for s in sizes), f'curve spacing {sizes}')
    blips = d.element.body.findall('.//' + qn('a:blip'))
    equal(len(blips), 3, 'pictures')
    for blip in blips:
        part = d.part.related_parts[blip.get(qn('r:embed'))]
        check(part.content_type == 'image/jpeg' and part.blob[:2] == b'\xff\xd8',
              f'picture {part.partname} is not a JPEG')


def check_pdf(tmp, path, samples):
    code, log, out_dir = to_pdf(tmp, [path])
    pdf = os.path.join(out_dir, os.path.splitext(os.path.basename(path))[0] + '.pdf')
    if code != 0 or not os.path.exists(pdf):
        failures.append(f'LibreOffice did not convert the document (exit {code}):\n{log}')
        return
    _, info = run(['pdfinfo', pdf])
    check(re.search(r'^Pages:\s+[12]$', info, re.M), f'one or two pages expected:\n{info}')
    check('(A4)' in info, f'A4 page expected:\n{info}')
    _, text = run(['pdftotext', '-enc', 'UTF-8', pdf, '-'])
    flat = squeeze(text)
    position = 0
    # (Table cells come out column by column: one cell of each table stands in the list.)
    for expected in ['某矿山爆破振动速度预测报告', '测试信息', '监测数据', '衰减计算', '计算结果：K=150.00', '药量、距离、速度',
                     '爆破优化', 'V幅值=4.74cm/s', '校核________']:
        found = flat.find(squeeze(expected), position)
        if found < 0:
            failures.append(f'PDF text {expected!r} not found in order')
        else:
            position = found
    for cell in ['测试日期：2024年5月1日', '单响装药kg']:
        check(squeeze(cell) in flat, f'PDF cell {cell!r} not found')
    # Every sample: its charge, distance and velocity.
    for i, (Q, R, V) in enumerate(samples):
        for value in (Q, R, V):
            check(f'{value:.2f}' in flat, f'PDF: sample {i + 1} lacks {value:.2f}')
    _, images = run(['pdfimages', '-list', pdf])
    equal(len(re.findall(r'^\s*1\s+\d+\s+image\s', images, re.M)), 3, 'pictures in the PDF')


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    probe, fixtures = argv[1], argv[2]
    listfile = os.path.join(fixtures, 'published.txt')
    _, listed = probe_output([probe, 'load', listfile])
    samples = json.loads(listed)['samples']
    with tempfile.TemporaryDirectory(prefix='bv_peldrin_report_') as tmp:
        path = os.path.join(tmp, 'report.docx')
        code, out = probe_output([probe, 'report', listfile, os.path.join(fixtures, 'report_settings.json'),
                         path])
        if code != 0:
            print(f'FAILED: the probe refused (exit {code}): {out}')
            return 1
        equal(json.loads(out), {'saved': path, 'samples': 12, 'table_samples': 12}, 'probe output')
        check_document(path, samples)
        check_pdf(tmp, path, samples)
    for f in failures:
        print('FAILED:', f)
    if not failures:
        print('the prediction report reads right in python-docx and LibreOffice')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
