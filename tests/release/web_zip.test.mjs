// SPDX-License-Identifier: MIT
// The site's zip as someone who hosts the page takes it: it unpacks to one folder named like it,
// holding the site's files and nothing else; served as it is by a static server, its page
// plays to the golden menu, with nothing on the console.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { after, before, test } from 'node:test';

import { openPage, serveFiles, startBrowser } from '../web/browser.mjs';
import { compareRgb, complaints, firstFrame, pageGoldenRgb } from '../web/game_page.mjs';

const kZip = process.env.LODESTACK_WEB_ZIP;
const kFolder = basename(kZip ?? '', '.zip');
// Every file the page loads or installs, and no other.
const kSiteFiles = [
    'index.html', 'lodestack.ico', 'lodestack.js', 'lodestack.wasm', 'lodestack.webmanifest',
    'lodestack_192.png', 'lodestack_512.png', 'lodestack_maskable.png', 'service-worker.js',
];

let unpacked, server, origin, browser;
before(async () => {
    assert.ok(kZip, 'LODESTACK_WEB_ZIP must name the web zip that tools/release.sh makes');
    unpacked = mkdtempSync(join(tmpdir(), 'lodestack-web-zip-'));
    execFileSync('unzip', ['-q', kZip, '-d', unpacked]);
    ({ server, origin } = await serveFiles([join(unpacked, kFolder)]));
    browser = await startBrowser();
});
after(async () => {
    await browser?.close();
    server?.close();
    if (unpacked)
        rmSync(unpacked, { recursive: true, force: true });
});

test('the zip holds one folder named like it, with the site\'s files', () => {
    const members = execFileSync('unzip', ['-Z1', kZip], { encoding: 'utf8' }).trim().split('\n').sort();
    assert.deepEqual(members, kSiteFiles.map(name => `${kFolder}/${name}`));
});

test('the page served from the unpacked folder plays to the golden menu', async () => {
    const page = await openPage(browser, `${origin}/`);
    const menu = await firstFrame(page);
    const { differing, first } = compareRgb(menu, pageGoldenRgb('menu_start'));
    assert.equal(differing, 0, `the first frame differs from the golden menu in ${differing} pixels, the first at ${first}`);
    assert.deepEqual(complaints(page), []);
    await page.close();
});
