#!/usr/bin/env python3
"""Builds an XPS document of N pages from page 1 of a real one: every page is its own copy of
that page's part, listed in the document's page list in order. Resources (fonts, images) are
shared. Usage: make_long_xps.py SOURCE.xps PAGES OUT.xps"""
import re
import sys
import zipfile


def main():
    source, pages, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with zipfile.ZipFile(source) as zin:
        names = zin.namelist()
        fdoc = next(n for n in names if n.lower().endswith('.fdoc'))
        text = zin.read(fdoc).decode('utf-8-sig')
        first = re.search(r'<PageContent[^>]*Source="([^"]+)"[^>]*?(/>|>.*?</PageContent>)', text, re.S)
        page_ref = first.group(1)
        folder = fdoc.rsplit('/', 1)[0]
        page_part = page_ref.lstrip('/') if page_ref.startswith('/') else folder + '/' + page_ref
        page_part = next(n for n in names if n.lower() == page_part.lower())
        page_bytes = zin.read(page_part)
        page_rels = page_part.rsplit('/', 1)[0] + '/_rels/' + page_part.rsplit('/', 1)[1] + '.rels'
        rels = next((n for n in names if n.lower() == page_rels.lower()), None)
        rels_bytes = zin.read(rels) if rels else None
        head = text[:first.start()]
        tail = text[text.rfind('</PageContent>') + len('</PageContent>'):] if '</PageContent>' in text else text[text.rfind('/>', 0, text.find('</FixedDocument>')) + 2:]
        entries = []
        page_dir = page_part.rsplit('/', 1)[0]
        with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as zout:
            for name in names:
                if name == fdoc or name == page_part or name == rels:
                    continue
                if re.search(r'/Pages/[^/]+\.fpage$', name, re.I) or re.search(r'/Pages/_rels/', name, re.I):
                    continue
                zout.writestr(name, zin.read(name))
            for k in range(1, pages + 1):
                part = '%s/long%05d.fpage' % (page_dir, k)
                zout.writestr(part, page_bytes)
                if rels_bytes is not None:
                    zout.writestr('%s/_rels/long%05d.fpage.rels' % (page_dir, k), rels_bytes)
                entries.append('<PageContent Source="/%s" />' % part)
            zout.writestr(fdoc, head + '\n'.join(entries) + tail)


if __name__ == '__main__':
    main()
