#!/usr/bin/env python3
"""Builds long XPS documents for the pipeline benchmark.

  make_long_xps.py SOURCE.xps PAGES OUT.xps   every page a copy of SOURCE's first page (its
                                              resources shared), listed in order
  make_long_xps.py --simple PAGES OUT.xps     PAGES simple pages: a letter-size page with a
                                              few filled rectangles
"""
import re
import sys
import zipfile

XPS_NS = 'http://schemas.microsoft.com/xps/2005/06'
CONTENT_TYPES = (
    '<?xml version="1.0" encoding="utf-8"?>'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="fdseq" ContentType="application/vnd.ms-package.xps-fixeddocumentsequence+xml"/>'
    '<Default Extension="fdoc" ContentType="application/vnd.ms-package.xps-fixeddocument+xml"/>'
    '<Default Extension="fpage" ContentType="application/vnd.ms-package.xps-fixedpage+xml"/>'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '</Types>')
ROOT_RELS = (
    '<?xml version="1.0" encoding="utf-8"?>'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Type="http://schemas.microsoft.com/xps/2005/06/fixedrepresentation" '
    'Target="/FixedDocumentSequence.fdseq" Id="R0"/></Relationships>')
SEQUENCE = ('<FixedDocumentSequence xmlns="%s"><DocumentReference '
            'Source="/Documents/1/FixedDocument.fdoc"/></FixedDocumentSequence>' % XPS_NS)
SIMPLE_PAGE = (
    '<FixedPage xmlns="%s" Width="816" Height="1056" xml:lang="en-US">'
    '<Path Data="M 96,96 L 720,96 720,200 96,200 Z" Fill="#FF3366CC"/>'
    '<Path Data="M 96,300 L 400,300 400,900 96,900 Z" Fill="#FFCC6633"/>'
    '<Path Data="M 450,300 L 720,300 720,900 450,900 Z" Fill="#FF33AA55"/>'
    '</FixedPage>' % XPS_NS)


def fixed_document(namespace, sources):
    entries = ''.join('<PageContent Source="/%s"/>' % s for s in sources)
    return '<FixedDocument xmlns="%s">%s</FixedDocument>' % (namespace, entries)


def simple(pages, target):
    with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as out:
        out.writestr('[Content_Types].xml', CONTENT_TYPES)
        out.writestr('_rels/.rels', ROOT_RELS)
        out.writestr('FixedDocumentSequence.fdseq', SEQUENCE)
        parts = ['Documents/1/Pages/%d.fpage' % k for k in range(1, pages + 1)]
        for part in parts:
            out.writestr(part, SIMPLE_PAGE)
        out.writestr('Documents/1/FixedDocument.fdoc', fixed_document(XPS_NS, parts))


def copies(source, pages, target):
    with zipfile.ZipFile(source) as zin:
        names = zin.namelist()
        fdoc = next(n for n in names if n.lower().endswith('.fdoc'))
        text = zin.read(fdoc).decode('utf-8-sig')
        namespace = re.search(r'<FixedDocument[^>]*xmlns="([^"]+)"', text).group(1)
        ref = re.search(r'<PageContent[^>]*Source="([^"]+)"', text).group(1)
        folder = fdoc.rsplit('/', 1)[0]
        wanted = ref.lstrip('/') if ref.startswith('/') else folder + '/' + ref
        page_part = next(n for n in names if n.lower() == wanted.lower())
        page_dir, page_name = page_part.rsplit('/', 1)
        rels_name = (page_dir + '/_rels/' + page_name + '.rels').lower()
        rels = next((n for n in names if n.lower() == rels_name), None)
        is_page = re.compile(r'\.fpage(\.rels)?$', re.I)
        with zipfile.ZipFile(target, 'w', zipfile.ZIP_DEFLATED) as zout:
            for name in names:
                if name != fdoc and not is_page.search(name):
                    zout.writestr(name, zin.read(name))
            parts = []
            for k in range(1, pages + 1):
                part = '%s/long%05d.fpage' % (page_dir, k)
                zout.writestr(part, zin.read(page_part))
                if rels is not None:
                    zout.writestr('%s/_rels/long%05d.fpage.rels' % (page_dir, k), zin.read(rels))
                parts.append(part)
            zout.writestr(fdoc, fixed_document(namespace, parts))


if __name__ == '__main__':
    if sys.argv[1] == '--simple':
        simple(int(sys.argv[2]), sys.argv[3])
    else:
        copies(sys.argv[1], int(sys.argv[2]), sys.argv[3])
