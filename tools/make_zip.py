#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Zips a folder into one folder of the same name inside the zip, the same bytes from the same
# files: its members in sorted order, each with the time SOURCE_DATE_EPOCH gives and a fixed
# mode, and no owner, whoever made them and whenever.
# usage: make_zip.py FOLDER OUTPUT.zip
import os
import sys
import time
import zipfile
from pathlib import Path


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: make_zip.py FOLDER OUTPUT.zip')
    folder, output = Path(sys.argv[1]), Path(sys.argv[2])
    epoch = int(os.environ.get('SOURCE_DATE_EPOCH', '0'))
    if epoch <= 0:
        sys.exit('make_zip.py: SOURCE_DATE_EPOCH must give the time of the sources')
    # A zip's times are of no zone; UTC, as every file of the release is dated.
    date_time = time.gmtime(epoch)[:6]
    files = sorted(path for path in folder.rglob('*') if path.is_file())
    with zipfile.ZipFile(output, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for path in files:
            member = zipfile.ZipInfo(f'{folder.name}/{path.relative_to(folder).as_posix()}', date_time)
            member.create_system = 3  # Unix, for the mode below
            member.external_attr = 0o100644 << 16
            member.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(member, path.read_bytes(), compresslevel=9)


if __name__ == '__main__':
    main()
