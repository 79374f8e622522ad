#!/usr/bin/python3
"""Reads the writer's test document with python-docx, as a word processor's reader would.

Usage: check_docx.py DOCX_SAMPLE FIXTURES

Runs DOCX_SAMPLE (the program that builds the test document through the Word Report
operations) into a temporary folder and checks the document: margins, paragraphs in
order, runs with their fonts, sizes and boldness, tables with their widths and cells, and
the pictures with their sizes and bytes.
"""
import os
import sys
import zipfile
import xml.etree.ElementTree as ET

import docx
from docx.table import Table
from docx.text.paragraph import Paragraph
from docx.enum.text import WD_ALIGN_PARAGRAPH
from docx.oxml.ns import qn
from docx.shared import Emu, Inches, Pt
from sample_check import finish, sample_document

EMU_PER_TWIP = 635
A4_WIDTH_TWIPS = 11906

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def equal(actual, expected, what):
    check(actual == expected, f'{what}: {actual!r}, expected {expected!r}')


def fonts(run_or_mark):
    """(ascii, eastAsia) of a run's or paragraph mark's w:rFonts, None when absent."""
    rpr = run_or_mark.find(qn('w:rPr')) if run_or_mark.tag != qn('w:rPr') else run_or_mark
    rfonts = rpr.find(qn('w:rFonts')) if rpr is not None else None
    if rfonts is None:
        return None
    return rfonts.get(qn('w:ascii')), rfonts.get(qn('w:hAnsi')), rfonts.get(qn('w:eastAsia'))


def mark_size(paragraph):
    """Font size of a paragraph's mark in points (what an empty paragraph is high)."""
    sz = paragraph._p.find(qn('w:pPr') + '/' + qn('w:rPr') + '/' + qn('w:sz'))
    return None if sz is None else int(sz.get(qn('w:val'))) / 2


def body_items(document):
    """The body's paragraphs and tables in document order."""
    out = []
    for child in document.element.body.iterchildren():
        if child.tag == qn('w:p'):
            out.append(Paragraph(child, document))
        elif child.tag == qn('w:tbl'):
            out.append(Table(child, document))
    return out


def check_margins(document):
    section = document.sections[0]
    equal(section.top_margin, Inches(1.0), 'top margin')
    equal(section.bottom_margin, Inches(0.5), 'bottom margin')
    equal(section.left_margin, Inches(0.7), 'left margin')
    equal(section.right_margin, Inches(0.7), 'right margin')
    equal(section.page_width, Emu(A4_WIDTH_TWIPS * EMU_PER_TWIP), 'page width (A4)')


def check_heading(items):
    title, spacer, unit, person = items[0:4]
    equal(title.text, '爆破振动测试报告', 'title')
    equal(title.alignment, WD_ALIGN_PARAGRAPH.CENTER, 'title alignment')
    run = title.runs[0]
    equal(run.font.size, Pt(19), 'title size')
    equal(run.bold, True, 'title bold')
    equal(fonts(run._r), ('宋体', '宋体', '宋体'), 'title fonts (Latin and East-Asian)')
    # The spacer is an empty paragraph as high as the size set before it.
    equal(spacer.text, '', 'spacer text')
    equal(mark_size(spacer), 1.0, 'spacer mark size')
    equal(unit.text, '测试单位：第一工程试验室', 'department line')
    equal(unit.alignment, WD_ALIGN_PARAGRAPH.LEFT, 'department alignment')
    check(not unit.runs[0].bold, 'department line not bold')
    equal(unit.runs[0].font.size, Pt(11), 'department size')
    # Attributes persist: the title's font is still in force.
    equal(fonts(unit.runs[0]._r)[2], '宋体', 'department East-Asian font')
    equal(person.text, '测试负责人：Li Ming & <Wang>', 'person line (two runs, escaped text)')
    equal(len(person.runs), 2, 'person line runs')


def cell_run(table, row, column):
    runs = table.cell(row, column).paragraphs[0].runs
    return runs[0] if runs else None


def grid(table):
    return [int(c.get(qn('w:w'))) for c in table._tbl.tblGrid.iterchildren(qn('w:gridCol'))]


def check_tables(items):
    tables = [i for i in items if isinstance(i, Table)]
    equal(len(tables), 3, 'tables')
    info, data, evaluation = tables

    equal((len(info.rows), len(info.columns)), (4, 2), 'information table shape')
    equal(grid(info), [1440, round(5.85 * 1440)], 'information table widths (twips)')
    equal(info.cell(1, 0).text, '测试信息', 'information label')
    label = cell_run(info, 1, 0)
    equal(label.bold, True, 'label bold')
    equal(label.font.size, Pt(11), 'label size')
    equal(fonts(label._r)[2], '宋体', 'label font (before Dotum was set)')
    value = cell_run(info, 0, 1)
    equal(value.text, '测试时间： 2024年01月01日12时00分00秒', 'time cell')
    equal(fonts(value._r), ('Dotum', 'Dotum', 'Dotum'), 'value cell fonts')
    equal(value.bold, True, 'value cell bold (attribute persists)')
    equal(info.cell(3, 1).text, '', 'empty cell')

    equal((len(data.rows), len(data.columns)), (4, 7), 'data table shape')
    share = (A4_WIDTH_TWIPS - 2 * 1008) // 7
    equal(grid(data), [1440] + [share] * 6, 'data table widths: the rest share the text width')
    equal([c.text for c in data.rows[0].cells],
          ['', '通道名称', '最大值', '最大值时刻', '主频', '灵敏度', '量程'], 'data headers')
    equal([c.text for c in data.rows[3].cells],
          ['', '垂向Z', '2.105cm/s', '0.505s', '12.8Hz', '27.90', '35cm/s'], 'data row Z')
    equal(data.cell(1, 0).text, '监测数据', 'data label')
    equal(cell_run(data, 1, 0).bold, True, 'data label bold')
    check(not cell_run(data, 1, 1).bold, 'data cells after bold off')

    equal([c.text for c in evaluation.columns[0].cells], ['分量', '垂向Z', '切向Y', '径向X'],
          'evaluation axes')
    equal(evaluation.cell(3, 1).text, '23.4Hz', 'evaluation frequency of X')
    equal(evaluation.cell(3, 6).text, '49.4%', 'evaluation percentage of X')
    equal(fonts(cell_run(evaluation, 3, 6)._r)[0], 'Dotum', 'evaluation cell font')
    check('beyond the table' not in ''.join(c.text for r in evaluation.rows for c in r.cells),
          'a cell beyond the table is not written')


def check_order(items):
    """Text written after a table stands below it."""
    kinds = ['T' if isinstance(i, Table) else 'P' for i in items]
    tables = [k for k, kind in enumerate(kinds) if kind == 'T']
    check(all(kinds[k + 1] == 'P' for k in tables), f'a paragraph follows every table: {kinds}')
    texts = [i.text if kind == 'P' else '<table>' for i, kind in zip(items, kinds)]
    verdict = next(k for k, t in enumerate(texts) if t == '数据评估')
    check(tables[1] < verdict < tables[2], f'verdict lines between the tables: {texts}')
    equal(texts[tables[2] + 2], '校核________                    制表________'
          '                    页码________', 'sign-off line after the evaluation table')
    sign_off = items[tables[2] + 2]
    equal(sign_off.alignment, WD_ALIGN_PARAGRAPH.CENTER, 'sign-off centred')
    equal(sign_off.runs[0].font.size, Pt(12), 'sign-off size')
    line = items[verdict + 1]
    check(line.text.startswith('  根据《爆破安全规程GB6722-2003》振动安全标准对于 一般砖房'),
          f'verdict text: {line.text!r}')
    check('本次测量：\nX方向质点振动速度 在 频率10Hz～50Hz 2.3～2.8cm/s' in line.text,
          f'verdict line break: {line.text!r}')
    equal(line.runs[0].font.size, Pt(9), 'verdict size')
    blanks = texts[verdict + 2:tables[2]]
    equal(blanks, ['', '', ''], 'empty lines before the evaluation table')


def check_pictures(document, path, fixtures):
    shapes = document.inline_shapes
    equal(len(shapes), 2, 'pictures')
    text_width = (A4_WIDTH_TWIPS - 2 * 1008) * EMU_PER_TWIP
    # 1000 x 260 pixels at 96 dpi are wider than the text: scaled to its width.
    equal(shapes[0].width, text_width, 'wide picture fits the text width')
    equal(shapes[0].height, round(text_width * 260 / 1000), 'wide picture keeps its aspect')
    # 144 x 96 pixels at 96 dpi: 1.5 x 1.0 inches.
    equal((shapes[1].width, shapes[1].height), (Inches(1.5), Inches(1.0)), 'small picture')
    with zipfile.ZipFile(path) as z:
        for n, name in ((1, 'graph.jpg'), (2, 'small.jpg')):
            with open(os.path.join(fixtures, name), 'rb') as f:
                equal(z.read(f'word/media/image{n}.jpeg') == f.read(), True,
                      f'picture {n} bytes')
        styles = z.read('word/styles.xml').decode('utf-8')
        check('w:eastAsia="宋体"' in styles, 'East-Asian default font in styles.xml')


def check_package(path):
    """Every part is well-formed XML or a JPEG, has a content type, and every relationship
    and picture reference points at a part that is there."""
    rel_ns = '{http://schemas.openxmlformats.org/package/2006/relationships}'
    ct_ns = '{http://schemas.openxmlformats.org/package/2006/content-types}'
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        equal(names[0], '[Content_Types].xml', 'first part')
        check(z.testzip() is None, 'zip checksums')
        parsed = {n: ET.fromstring(z.read(n)) for n in names if n.endswith(('.xml', '.rels'))}
        types = parsed['[Content_Types].xml']
        defaults = {d.get('Extension') for d in types.iter(ct_ns + 'Default')}
        overrides = {o.get('PartName') for o in types.iter(ct_ns + 'Override')}
        for n in names:
            if n != '[Content_Types].xml':
                check('/' + n in overrides or n.rsplit('.', 1)[-1] in defaults,
                      f'content type of {n}')
            if n.endswith('.jpeg'):
                check(z.read(n)[:2] == b'\xff\xd8', f'{n} is a JPEG')
        for rels, base in (('_rels/.rels', ''), ('word/_rels/document.xml.rels', 'word/')):
            for r in parsed[rels].iter(rel_ns + 'Relationship'):
                check(base + r.get('Target') in names, f'{rels} target {r.get("Target")}')
        ids = {r.get('Id') for r in parsed['word/_rels/document.xml.rels'].iter(rel_ns + 'Relationship')}
        embeds = [e.get(qn('r:embed')) for e in parsed['word/document.xml'].iter(
            '{http://schemas.openxmlformats.org/drawingml/2006/main}blip')]
        equal(len(embeds), 2, 'picture references')
        check(all(e in ids for e in embeds), f'picture references resolve: {embeds}')
        doc_pr = [e.get('id') for e in parsed['word/document.xml'].iter(
            '{http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing}docPr')]
        equal(len(set(doc_pr)), len(doc_pr), 'drawing ids are unique')


def main(argv):
    with sample_document(argv, __doc__, 'bv_docx_check_') as (_, path, fixtures):
        check_package(path)
        document = docx.Document(path)
        items = body_items(document)
        check_margins(document)
        check_heading(items)
        check_tables(items)
        check_order(items)
        check_pictures(document, path, fixtures)
    return finish(failures, 'document checked: margins, paragraphs, runs, tables, pictures')


if __name__ == '__main__':
    sys.exit(main(sys.argv))
