"""What the checks of the report programs' documents share: the body as a list of kinds,
and LibreOffice's PDF of the documents with the pictures poppler finds in it."""
import os
import re

from docx.oxml.ns import qn
from docx.table import Table

from check_libreoffice import CONVERT_TIMEOUT, run, squeeze


def kinds(items):
    """'T' for a table, 'I' for a paragraph with a picture, the text of other paragraphs."""
    out = []
    for item in items:
        if isinstance(item, Table):
            out.append('T')
        elif item._p.findall('.//' + qn('w:drawing')):
            out.append('I')
        else:
            out.append(item.text)
    return out


def to_pdf(tmp, paths):
    """Converts the documents to PDF in tmp/pdf with a LibreOffice profile of its own;
    (exit code, log, folder of the PDFs)."""
    out_dir = os.path.join(tmp, 'pdf')
    code, log = run(['soffice', '--headless', '--norestore', '--nolockcheck',
                     '-env:UserInstallation=file://' + os.path.join(tmp, 'profile'),
                     '--convert-to', 'pdf', '--outdir', out_dir] + list(paths),
                    timeout=CONVERT_TIMEOUT)
    return code, log, out_dir


def pdf_pictures(pdf):
    """The number of pictures in a PDF."""
    _, images = run(['pdfimages', '-list', pdf])
    return len(re.findall(r'^\s*\d+\s+\d+\s+image\s', images, re.M))


def split_texts(text, texts):
    """The texts that do not stand whole on one line of pdftotext's output: table cells whose
    value or unit LibreOffice broke across lines."""
    lines = [squeeze(line) for line in text.splitlines()]
    return [t for t in texts if squeeze(t) and not any(squeeze(t) in line for line in lines)]


def cell_texts(path):
    """Every table cell's text of a .docx, in order, once each."""
    import docx
    texts = []
    for table in docx.Document(path).tables:
        for row in table.rows:
            for cell in row.cells:
                if cell.text not in texts:
                    texts.append(cell.text)
    return texts
