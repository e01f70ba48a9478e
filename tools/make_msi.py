#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Makes the Windows installer from the folder of the Windows zip (lodestack.exe, README.txt and
# LICENSE.txt) with wixl, from dist/windows/lodestack.wxs, the same bytes from the same inputs.
#
# wixl writes the time it runs into the package and a random package code. So it runs on a
# clock stopped at SOURCE_DATE_EPOCH (faketime), and msibuild then writes the package code,
# made from the package's own bytes: another package, another code, as Windows Installer wants.
# The product code is made from the version: each version is one product, which a later one
# replaces and which the same version installed again repairs.
#
# usage: make_msi.py --program-folder DIR --version X.Y.Z [--publisher NAME] --output FILE.msi
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import uuid
from pathlib import Path

SOURCE = Path(__file__).resolve().parent.parent
WXS = SOURCE / 'dist' / 'windows' / 'lodestack.wxs'
ICON = SOURCE / 'res' / 'lodestack.ico'
UPGRADE_CODE = uuid.UUID('6B1F0C7E-3D2A-4D5E-9A61-0B8F2C4E7D13')
PROGRAM_FILES = ['lodestack.exe', 'README.txt', 'LICENSE.txt']
# msibuild's -s writes four fields of the summary together: these two as wixl wrote them, the
# author (the publisher) and the package code.
SUBJECT = 'Lodestack'
TEMPLATE = 'x64;1033'
NO_PACKAGE_CODE = '{00000000-0000-0000-0000-000000000000}'


def stage(program_folder, folder, epoch):
    """The files wixl packs, with the one time every file of the release has."""
    for name in PROGRAM_FILES:
        shutil.copyfile(program_folder / name, folder / name)
    shutil.copyfile(ICON, folder / 'lodestack.ico')
    for name in PROGRAM_FILES + ['lodestack.ico']:
        os.utime(folder / name, (epoch, epoch))


def run_wixl(folder, output, version, publisher, epoch):
    # The clock stopped at the epoch (-f holds it there, where a plain time only starts it there),
    # which wixl writes as the package's times however long it runs; faketime reads the time it
    # is given in the local zone, so that zone is UTC.
    clock = time.strftime('%Y-%m-%d %H:%M:%S', time.gmtime(epoch))
    product_code = uuid.uuid5(UPGRADE_CODE, f'Lodestack {version}')
    # wixl needs a manufacturer; with no publisher given, the name stands in until it is taken out.
    manufacturer = publisher or 'Lodestack'
    subprocess.run(['faketime', '-f', clock, 'wixl', '--arch', 'x64', '-o', str(output),
                    '-D', f'Version={version}', '-D', f'ProductCode={str(product_code).upper()}',
                    '-D', f'Publisher={manufacturer}', str(WXS)],
                   cwd=folder, env=dict(os.environ, TZ='UTC'), check=True)


def set_summary(output, publisher, package_code, *queries):
    arguments = []
    for query in queries:
        arguments += ['-q', query]
    subprocess.run(['msibuild', str(output), *arguments, '-s', SUBJECT, publisher, TEMPLATE, package_code],
                   check=True)


def main():
    parser = argparse.ArgumentParser(description='Makes the Windows installer.')
    parser.add_argument('--program-folder', type=Path, required=True)
    parser.add_argument('--version', required=True)
    parser.add_argument('--publisher', default='')
    parser.add_argument('--output', type=Path, required=True)
    arguments = parser.parse_args()
    epoch = int(os.environ.get('SOURCE_DATE_EPOCH', '0'))
    if epoch <= 0:
        sys.exit('make_msi.py: SOURCE_DATE_EPOCH must give the time of the sources')

    output = arguments.output.resolve()
    with tempfile.TemporaryDirectory() as folder:
        stage(arguments.program_folder, Path(folder), epoch)
        run_wixl(Path(folder), output, arguments.version, arguments.publisher, epoch)
    # Where the publisher is empty, the package names none: no manufacturer, no author.
    no_publisher = [] if arguments.publisher else ["DELETE FROM `Property` WHERE `Property` = 'Manufacturer'"]
    set_summary(output, arguments.publisher, NO_PACKAGE_CODE, *no_publisher)
    package_code = uuid.uuid5(UPGRADE_CODE, hashlib.sha256(output.read_bytes()).hexdigest())
    set_summary(output, arguments.publisher, '{' + str(package_code).upper() + '}')


if __name__ == '__main__':
    main()
