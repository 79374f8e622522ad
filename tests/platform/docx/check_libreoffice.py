#!/usr/bin/python3
"""Opens the writer's test document in LibreOffice (headless) and checks what it renders.

Usage: check_libreoffice.py DOCX_SAMPLE FIXTURES

Runs DOCX_SAMPLE into a temporary folder, converts the document to PDF with a LibreOffice
profile of its own (so parallel runs never share one), then reads the PDF with poppler:
one A4 page, the texts in reading order (pdftotext) and both pictures at their pixel sizes
(pdfimages).
"""
import os
import re
import signal
import subprocess
import sys

from sample_check import finish, sample_document

CONVERT_TIMEOUT = 240  # seconds; a cold start on a loaded machine takes a while

# Paragraph texts in reading order (table cells come out column by column, so only one
# cell of each table stands in the list).
EXPECTED_IN_ORDER = [
    '爆破振动测试报告',
    '测试单位：第一工程试验室',
    '测试负责人：LiMing&<Wang>',
    '测试时间：2024年01月01日12时00分00秒',
    '测试信息',
    '测点位置：K12+300右侧民房',
    '监测数据',
    '通道名称',
    '数据评估',
    '根据《爆破安全规程GB6722-2003》振动安全标准对于一般砖房、非抗震的大型砌块建筑物本次测量：',
    'X方向质点振动速度在频率10Hz～50Hz2.3～2.8cm/s的标准规定范围内',
    '分量',
    '校核________',
    '页码________',
]
# Table cells anywhere on the page.
EXPECTED_CELLS = ['2.105cm/s', '12.8Hz', '垂向Z', '切向Y', '49.4%', '23.4Hz', '百分比']


def run(command, timeout=60):
    """Runs a command in a session of its own; on a time-out the whole session is killed."""
    proc = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            start_new_session=True)
    try:
        out, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise
    return proc.returncode, out.decode('utf-8', 'replace')


def squeeze(text):
    """Text without white space: pdftotext spaces CJK and Latin apart and breaks lines."""
    return re.sub(r'\s+', '', text)


def main(argv):
    failures = []
    with sample_document(argv, __doc__, 'bv_docx_lo_') as (tmp, path, _):
        out_dir = os.path.join(tmp, 'out')
        code, log = run(['soffice', '--headless', '--norestore', '--nolockcheck',
                         '-env:UserInstallation=file://' + os.path.join(tmp, 'profile'),
                         '--convert-to', 'pdf', '--outdir', out_dir, path],
                        timeout=CONVERT_TIMEOUT)
        pdf = os.path.join(out_dir, 'sample.pdf')
        if code != 0 or not os.path.exists(pdf):
            print(f'FAILED: LibreOffice did not convert the document (exit {code}):\n{log}')
            return 1

        _, info = run(['pdfinfo', pdf])
        if not re.search(r'^Pages:\s+1$', info, re.M):
            failures.append(f'one page expected:\n{info}')
        if '(A4)' not in info:
            failures.append(f'A4 page expected:\n{info}')

        _, text = run(['pdftotext', '-enc', 'UTF-8', pdf, '-'])
        flat = squeeze(text)
        position = 0
        for expected in EXPECTED_IN_ORDER:
            found = flat.find(squeeze(expected), position)
            if found < 0:
                where = 'anywhere' if squeeze(expected) not in flat else 'in order'
                failures.append(f'text {expected!r} not found {where}')
            else:
                position = found
        for expected in EXPECTED_CELLS:
            if squeeze(expected) not in flat:
                failures.append(f'cell text {expected!r} not found')
        if 'beyondthetable' in flat:
            failures.append('a cell beyond the table was rendered')

        _, images = run(['pdfimages', '-list', pdf])
        sizes = re.findall(r'^\s*1\s+\d+\s+image\s+(\d+)\s+(\d+)\s', images, re.M)
        if sizes != [('1000', '260'), ('144', '96')]:
            failures.append(f'pictures 1000x260 and 144x96 expected:\n{images}')

    return finish(failures,
                  'LibreOffice rendered the document: one A4 page, texts in order, two pictures')

if __name__ == '__main__':
    sys.exit(main(sys.argv))
