#!/usr/bin/python3
"""Collects the program's Chinese message texts from the message catalogue.

Usage: extract_texts.py CATALOGUE.md [OUTPUT]

Every double-quoted text of the catalogue that holds at least one CJK character is
written once, in order of first appearance, one per line (UTF-8). Escapes such as \\n
stay as they are written. OUTPUT defaults to quoted_texts.txt beside this script.
"""
import os
import re
import sys

QUOTED = re.compile(r'"([^"\n]*)"')
CJK = re.compile(
    '[\u3000-\u303f'   # CJK symbols and punctuation
    '\u3400-\u4dbf'    # CJK extension A
    '\u4e00-\u9fff'    # CJK unified ideographs
    '\uf900-\ufaff'    # CJK compatibility ideographs
    '\uff00-\uffef]'   # full-width forms
)


def extract(lines):
    seen = set()
    out = []
    for line in lines:
        for text in QUOTED.findall(line):
            if CJK.search(text) and text not in seen:
                seen.add(text)
                out.append(text)
    return out


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    source = argv[1]
    target = argv[2] if len(argv) == 3 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), 'quoted_texts.txt')
    with open(source, encoding='utf-8') as f:
        texts = extract(f.read().splitlines())
    tmp = target + '.tmp'
    with open(tmp, 'w', encoding='utf-8', newline='\n') as f:
        for text in texts:
            f.write(text + '\n')
    os.replace(tmp, target)
    print(f'{len(texts)} texts written to {target}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
