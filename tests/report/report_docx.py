"""What the checks of the report programs' documents share: the body as a list of kinds,
and LibreOffice's PDF of the documents with the pictures poppler finds in it."""
import os
import re

from docx.oxml.ns import qn
from docx.table import Table

from check_libreoffice import CONVERT_TIMEOUT, run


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
