#!/usr/bin/python3
"""Builds the measurement reports of Tosmure and zi with `reportprobe measurement` from the
reader golden files and checks them as outside readers see them.

Usage: check_measurement_docx.py docx|libreoffice REPORTPROBE GOLDEN_FOLDER DOCX_HELPERS

docx         python-docx: margins, the order of paragraphs, tables and pictures, the
             tables' shapes, widths and cells, the title's font, the verdict lines, the
             remark, the evaluation table (Tosmure) or the construction-parameter table
             (zi) and the sign-off line.
libreoffice  LibreOffice (headless, a profile of its own) converts the documents to PDF;
             poppler reads back the texts in order, every table cell's text whole on one
             line, and the pictures.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import docx
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.shared import Inches, Pt
from docx.table import Table

HELPERS = sys.argv[4] if len(sys.argv) > 4 else '.'
sys.path.insert(0, HELPERS)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
# The document checks' helpers; their failures list collects ours too.
from check_docx import body_items, check, equal, failures, fonts, grid, mark_size  # noqa: E402
from check_libreoffice import run, squeeze  # noqa: E402
from report_docx import cell_texts, kinds, pdf_pictures, split_texts, to_pdf  # noqa: E402

A4_WIDTH_TWIPS = 11906
TEXT_TWIPS = A4_WIDTH_TWIPS - 2 * 1008  # margins of 0.7 inch
SIGN_OFF = '校核________                    制表________                    页码________'
ZI_SIGN_OFF = '校核________                制表________                页码________'
HEADER = ('爆破振动测试报告', '第一工程试验室', '李明', 'K12+300 右侧民房')
# The place line below the department and the person.
PLACE = '测试地点：' + HEADER[3]
FREE = ['测点位置：K12+300', '爆心距：120m', '段数：5', '总药量：300kg', '最大段药量：60kg', '孔深：3m']

# (name, golden print file, probe options)
CASES = [
    ('three', 'print_3ch_velocity.txt',
     ['--evaluation', 'type:1', '--remark', '测点距爆心 120 m', '--free', '|'.join(FREE)]),
    ('air', 'print_4ch_air.txt',
     ['--evaluation', 'velocity:1:2.5', '--element', '2', '--channels', '1111']),
    ('noise', 'print_4ch_noise.txt', ['--channels', '1011', '--class', '2']),
    ('zi_three', 'print_3ch_velocity.txt',
     ['--build', 'zi', '--evaluation', 'type:1', '--free', '|'.join(FREE)]),
    ('zi_air', 'print_4ch_air.txt', ['--build', 'zi', '--evaluation', 'type:1', '--element', '2']),
]

def build(tmp, probe, golden, name, print_file, options):
    folder = os.path.join(tmp, name)
    os.makedirs(folder)
    shutil.copy(os.path.join(golden, print_file), os.path.join(folder, 'print.txt'))
    with open(os.path.join(folder, 'report.txt'), 'wb') as f:
        f.write(''.join('3' + h + '\n' for h in HEADER).encode('gbk'))
    out = os.path.join(tmp, name + '.docx')
    result = subprocess.run([probe, 'measurement', folder, out] + options, capture_output=True,
                            env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
    if result.returncode != 0:
        failures.append(f'{name}: probe exit {result.returncode}: {result.stdout!r}')
        return None
    check(b'"saved"' in result.stdout, f'{name}: probe output {result.stdout!r}')
    return out


def cells(table, row):
    return [c.text for c in table.rows[row].cells]


def check_common(name, document, items):
    if name.startswith('zi_'):
        return check_zi_common(name, document, items)
    section = document.sections[0]
    equal((section.top_margin, section.bottom_margin, section.left_margin, section.right_margin),
          (Inches(1.0), Inches(0.5), Inches(0.7), Inches(0.7)), f'{name}: margins')
    title = items[0]
    equal(title.text, HEADER[0], f'{name}: title')
    equal(title.alignment, WD_ALIGN_PARAGRAPH.CENTER, f'{name}: title centred')
    equal(title.runs[0].font.size, Pt(19), f'{name}: title size')
    equal(title.runs[0].bold, True, f'{name}: title bold')
    equal(fonts(title.runs[0]._r), ('宋体', '宋体', '宋体'), f'{name}: title font')
    k = kinds(items)
    last = max(i for i, t in enumerate(k) if t == SIGN_OFF)
    sign_off = items[last]
    equal(sign_off.alignment, WD_ALIGN_PARAGRAPH.CENTER, f'{name}: sign-off centred')
    equal(sign_off.runs[0].font.size, Pt(12), f'{name}: sign-off size')
    equal(k[last - 4:last], ['', '', '', ''], f'{name}: four empty lines before the sign-off')
    check(all(t == '' for t in k[last + 1:]), f'{name}: nothing after the sign-off: {k[last:]}')
    evaluation = items[last - 5]
    check(isinstance(evaluation, Table), f'{name}: the evaluation table before the sign-off')
    if isinstance(evaluation, Table):
        equal(cells(evaluation, 0), ['分量', '实测主频', '实测速度', '标准主频', '标准速度',
                                     '评价结果', '百分比'], f'{name}: evaluation headers')
        equal([c.text for c in evaluation.columns[0].cells], ['分量', '垂向Z', '切向Y', '径向X'],
              f'{name}: evaluation axes')
        equal(grid(evaluation)[0], 1440, f'{name}: evaluation first column')
    return k, last


def check_three(document, items, k, last):
    name = 'three'
    equal(k[:8], [HEADER[0], '', HEADER[1], HEADER[2], PLACE, 'T', '', 'T'],
          f'{name}: heading and tables')
    equal(mark_size(items[1]), 1.0, f'{name}: spacer after the title')
    info, data = items[5], items[7]
    equal((len(info.rows), len(info.columns)), (4, 2), f'{name}: information table')
    equal(grid(info), [1440, round(5.85 * 1440)], f'{name}: information widths')
    equal([c.text for c in info.columns[1].cells],
          ['测试时间： 2023年05月12日09时30分15秒', '测试仪器： ZQ1003207', FREE[0], FREE[1]],
          f'{name}: information cells')
    equal(info.cell(1, 0).text, '测试信息', f'{name}: information label')
    equal((len(data.rows), len(data.columns)), (4, 7), f'{name}: data table of seven columns')
    # The first 1.0 inch; the others share six equal shares, the long values wider.
    widths = grid(data)
    check(widths[0] == 1440 and sum(widths[1:]) == 6 * (TEXT_TWIPS // 7) and
          widths[5] > widths[4], f'{name}: data widths: {widths}')
    equal(cells(data, 0), ['', '通道名', '最大值', '最大值时间', '主振频', '灵敏度系数', '量程'],
          f'{name}: data headers')
    equal(cells(data, 3), ['', '垂向(Z)', '2.2500cm/s', '0.051s', '8.1Hz', '28.000V/m/s',
                           '35.714cm/s'], f'{name}: data row Z')
    equal(data.cell(1, 0).text, '监测数据', f'{name}: data label')
    equal(fonts(data.cell(3, 2).paragraphs[0].runs[0]._r)[0], 'Dotum', f'{name}: data font')
    equal(k[8:11], ['I', 'I', 'I'], f'{name}: three pictures, one a paragraph')
    equal(len(document.inline_shapes), 3, f'{name}: pictures')
    width = TEXT_TWIPS * 635
    for shape in document.inline_shapes:
        check(0 < shape.width <= width, f'{name}: picture width {shape.width} within the text')
    equal(k[11], '数据评估', f'{name}: verdict heading')
    check(k[12].startswith('  根据《爆破安全规程GB6722-2003》振动安全标准对于 一般砖房'),
          f'{name}: vibration verdict {k[12]!r}')
    equal(items[12].runs[0].font.size, Pt(9), f'{name}: verdict size')
    equal(k[13:20], [''] * 7, f'{name}: seven empty lines')
    equal(k[20], '测点距爆心 120 m', f'{name}: remark')
    equal(k[21:23], ['', 'T'], f'{name}: the evaluation table after the remark')
    equal(cells(items[22], 3), ['径向X', '12.3Hz', '1.235cm/s', '10Hz～50Hz', '2.3～2.8', '未超标',
                                '44.1%'], f'{name}: evaluation of X')
    equal(last, 27, f'{name}: sign-off position')


def check_air(document, items, k, last):
    name = 'air'
    equal(k[:8], [HEADER[0], HEADER[1], HEADER[2], PLACE, 'T', '', 'T', 'I'],
          f'{name}: no spacer, the two tables')
    first, second = items[4], items[6]
    equal((len(first.rows), len(first.columns)), (4, 5), f'{name}: channels table')
    equal(cells(first, 0), ['通道名', '最大值', '最大值时间', '主振频', '灵敏度系数'],
          f'{name}: channels headers')
    equal(cells(second, 0), ['通道名', '最大值', '上升时间', '持续时间', '主振频', '量程',
                             '灵敏度系数'], f'{name}: air-shock headers')
    equal(cells(second, 1)[0], '超压(P)', f'{name}: fourth channel row')
    equal(len(document.inline_shapes), 4, f'{name}: pictures')
    equal(k[7:11], ['I'] * 4, f'{name}: four picture paragraphs')
    equal(k[11], '数据评估', f'{name}: verdict heading')
    # The verdicts of the evaluation table, against the allowed 2.5 cm/s: Z at 2.75 cm/s
    # exceeds it (within type 1's 2.7～3.0 cm/s, which no line names).
    check(k[12].startswith('  根据允许振速2.50cm/s评价 本次测量：') and
          'X方向质点振动速度 在 允许振速2.50cm/s 以内' in k[12] and
          'Z方向质点振动速度 超出 允许振速2.50cm/s' in k[12] and '标准规定' not in k[12],
          f'{name}: vibration {k[12]!r}')
    check(k[13].endswith('砖外墙的破坏程度为 出现小裂缝，宽度小于5mm，稍有倾斜'),
          f'{name}: air verdict {k[13]!r}')
    evaluation = items[last - 5]
    equal(cells(evaluation, 1)[4:], ['2.50', '超标', '110.0%'], f'{name}: Z against 2.5 cm/s')


def check_noise(document, items, k, last):
    name = 'noise'
    first, second = items[4], items[6]
    equal((len(first.rows), len(first.columns)), (3, 5), f'{name}: channels X and Z')
    equal([r.cells[0].text for r in first.rows], ['通道名', '径向(X)', '垂向(Z)'],
          f'{name}: rows of the shown channels')
    equal(cells(second, 0)[1], '最大等效声级', f'{name}: noise headers')
    equal(len(document.inline_shapes), 3, f'{name}: pictures')
    check('数据评估' not in k, f'{name}: no verdicts with the switch off')
    equal(k[7:10] + k[10:17], ['I'] * 3 + [''] * 7, f'{name}: pictures, then seven empty lines')
    equal(cells(items[last - 5], 3)[1:], [''] * 6, f'{name}: evaluation table without values')


def check_zi_common(name, document, items):
    """zi: Tosmure's margins and title; eleven empty lines and its own sign-off line, no remark
    and no evaluation table."""
    section = document.sections[0]
    equal((section.top_margin, section.bottom_margin, section.left_margin, section.right_margin),
          (Inches(1.0), Inches(0.5), Inches(0.7), Inches(0.7)), f'{name}: margins')
    equal(items[0].text, HEADER[0], f'{name}: title')
    equal(items[0].runs[0].font.size, Pt(19), f'{name}: title size')
    k = kinds(items)
    check(ZI_SIGN_OFF in k, f'{name}: sign-off line with sixteen blanks: {k[-3:]}')
    if ZI_SIGN_OFF not in k:
        return k, len(k) - 1
    last = k.index(ZI_SIGN_OFF)
    sign_off = items[last]
    equal(sign_off.alignment, WD_ALIGN_PARAGRAPH.CENTER, f'{name}: sign-off centred')
    equal(sign_off.runs[0].font.size, Pt(12), f'{name}: sign-off size')
    equal(k[last - 11:last], [''] * 11, f'{name}: eleven empty lines before the sign-off')
    equal([mark_size(p) for p in items[last - 11:last]], [12.0] * 11,
          f'{name}: the empty lines at size 12')
    check(k[last - 12] != '', f'{name}: no twelfth empty line')
    check(all(t == '' for t in k[last + 1:]), f'{name}: nothing after the sign-off: {k[last:]}')
    # No evaluation table: the last table is the data table (or the fourth channel's).
    check('分量' not in [cell.text for t in document.tables for cell in t.columns[0].cells],
          f'{name}: no evaluation table')
    return k, last


def check_zi_three(document, items, k, last):
    name = 'zi_three'
    equal(k[:10], [HEADER[0], '', HEADER[1], HEADER[2], PLACE, 'T', '', 'T', '', 'T'],
          f'{name}: heading, information, construction-parameter and data tables')
    info, construction, data = items[5], items[7], items[9]
    equal(info.cell(1, 0).text, '测试信息', f'{name}: information label')
    equal((len(construction.rows), len(construction.columns)), (4, 2),
          f'{name}: construction-parameter table')
    equal(grid(construction), [1440, round(5.85 * 1440)], f'{name}: construction widths')
    equal(construction.cell(1, 0).text, '施工参数', f'{name}: construction label')
    equal(construction.cell(1, 0).paragraphs[0].runs[0].bold, True, f'{name}: label bold')
    equal([c.text for c in construction.columns[1].cells], FREE[2:],
          f'{name}: construction cells')
    equal(fonts(construction.cell(0, 1).paragraphs[0].runs[0]._r)[0], 'Dotum',
          f'{name}: construction font')
    equal((len(data.rows), len(data.columns)), (4, 7), f'{name}: data table')
    equal(cells(data, 2)[1], '切向(Y)', f'{name}: data row Y')
    # A new line below the data table, then the three pictures.
    equal(k[10:14], ['', 'I', 'I', 'I'], f'{name}: a new line before the pictures')
    equal(len(document.inline_shapes), 3, f'{name}: pictures')
    equal(k[14], '数据评估', f'{name}: verdict heading')
    check(k[15].startswith('  根据《爆破安全规程GB6722-2003》振动安全标准对于 一般砖房'),
          f'{name}: vibration verdict {k[15]!r}')
    equal(last, 27, f'{name}: sign-off position')


def check_zi_air(document, items, k, last):
    name = 'zi_air'
    equal(k[:12], [HEADER[0], HEADER[1], HEADER[2], PLACE, 'T', '', 'T', '', 'I', 'I', 'I', 'I'],
          f'{name}: the two tables, a new line, four pictures')
    equal((len(items[4].rows), len(items[4].columns)), (4, 5), f'{name}: channels table')
    equal(cells(items[6], 1)[0], '超压(P)', f'{name}: fourth channel row')
    equal(k[12], '数据评估', f'{name}: verdict heading')
    check(k[14].endswith('砖外墙的破坏程度为 出现小裂缝，宽度小于5mm，稍有倾斜'),
          f'{name}: air verdict {k[14]!r}')


def check_documents(built):
    for name, path in built.items():
        document = docx.Document(path)
        items = body_items(document)
        k, last = check_common(name, document, items)
        {'three': check_three, 'air': check_air, 'noise': check_noise, 'zi_three': check_zi_three,
         'zi_air': check_zi_air}[name](
            document, items, k, last)


def check_libreoffice(tmp, built):
    code, log, out_dir = to_pdf(tmp, list(built.values()))
    # Paragraph texts in reading order; table cells anywhere (they come out column by column).
    in_order = {
        'three': [HEADER[0], HEADER[1], HEADER[2], PLACE, '数据评估',
                  '根据《爆破安全规程GB6722-2003》振动安全标准对于 一般砖房', '测点距爆心 120 m',
                  '校核________'],
        'air': [HEADER[0], HEADER[1], '数据评估', '空气冲击波超压', '页码________'],
        'noise': [HEADER[0], HEADER[2], '制表________'],
        'zi_three': [HEADER[0], HEADER[1], PLACE, '数据评估', '一般砖房', '校核________'],
        'zi_air': [HEADER[0], '数据评估', '空气冲击波超压', '页码________'],
    }
    in_cells = {
        'three': ['测试信息', FREE[0], '监测数据', '通道名', '2.2500cm/s', '分量', '44.1%'],
        'air': ['上升时间', '超压(P)', '110.0%'],
        'noise': ['最大等效声级', '声级(L)', '分量'],
        'zi_three': ['测试信息', '施工参数', FREE[5], '监测数据', '2.2500cm/s'],
        'zi_air': ['上升时间', '超压(P)'],
    }
    pictures = {'three': 3, 'air': 4, 'noise': 3, 'zi_three': 3, 'zi_air': 4}
    for name in built:
        pdf = os.path.join(out_dir, name + '.pdf')
        if code != 0 or not os.path.exists(pdf):
            failures.append(f'{name}: LibreOffice did not convert the document (exit {code}):\n{log}')
            continue
        _, info = run(['pdfinfo', pdf])
        check('(A4)' in info, f'{name}: A4 pages expected:\n{info}')
        _, text = run(['pdftotext', '-enc', 'UTF-8', pdf, '-'])
        flat, position = squeeze(text), 0
        for t in in_order[name]:
            found = flat.find(squeeze(t), position)
            if found < 0:
                failures.append(f'{name}: text {t!r} not found in order')
            else:
                position = found
        for t in in_cells[name]:
            check(squeeze(t) in flat, f'{name}: cell text {t!r} not found')
        # In the fonts LibreOffice substitutes, no value or unit is broken across lines.
        split = split_texts(text, cell_texts(built[name]))
        check(not split, f'{name}: cell texts broken across lines: {split}')
        equal(pdf_pictures(pdf), pictures[name], f'{name}: pictures in the PDF')


def main(argv):
    if len(argv) != 5 or argv[1] not in ('docx', 'libreoffice'):
        sys.stderr.write(__doc__)
        return 2
    mode, probe, golden = argv[1], argv[2], argv[3]
    with tempfile.TemporaryDirectory(prefix='bv_measurement_') as tmp:
        built = {}
        for name, print_file, options in CASES:
            path = build(tmp, probe, golden, name, print_file, options)
            if path:
                built[name] = path
        if mode == 'docx':
            check_documents(built)
        else:
            check_libreoffice(tmp, built)
    for f in failures:
        print('FAILED:', f)
    if not failures:
        print(f'{mode}: {len(built)} measurement reports checked')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
