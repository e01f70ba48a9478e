// SPDX-License-Identifier: MIT
// The game's page in headless Firefox ESR, a second engine beside Chromium, driven through
// WebDriver BiDi: the golden menu, a short game by its keys, the pause panel, the pause when
// the page loses the focus, the end through the menu and Enter to play again, crisp pixels at
// two device pixels, and a game opened as a link, whole and cut short.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { constants, deflateSync, inflateSync } from 'node:zlib';
import { after, before, test } from 'node:test';

import { serveFiles } from './browser.mjs';
import { openPage, startFirefox } from './firefox.mjs';
import {
    canvasOnScreen, canvasRgb, compareRgb, firstFrame, goldenRgb, kEmptyWell, kPausePanel, leftmostColumn,
    lowestRow, offTheirSquares, pageGoldenRgb, pieceCells, sleep,
} from './game_page.mjs';

let firefox, server, origin;
before(async () => {
    if (!process.env.LODESTACK_WEB_SITE)
        throw new Error('LODESTACK_WEB_SITE must be set');
    ({ server, origin } = await serveFiles([process.env.LODESTACK_WEB_SITE]));
    firefox = await startFirefox();
});
after(async () => {
    await firefox?.close();
    server?.close();
});

// What reached the console at the levels that tell of a fault.
const complaints = page => page.console.filter(entry => ['error', 'warn'].includes(entry.level));

// Another window in front takes the page's focus; closing it gives the focus back.
async function withFocusElsewhere(page) {
    const { context } = await firefox.send('browsingContext.create', { type: 'window' });
    await page.waitFor(`!document.hasFocus()`, 2);
    await firefox.send('browsingContext.close', { context });
    await firefox.send('browsingContext.activate', { context: page.context });
    await page.waitFor(`document.hasFocus()`, 2);
}

const pausePanelOff = async page => compareRgb(await canvasRgb(page), goldenRgb('paused'), kPausePanel).differing;

test('a short game from the golden menu to the end, with a pause and a pause for the focus', async () => {
    const page = await openPage(firefox, `${origin}/index.html`);
    const menu = await firstFrame(page);
    const { differing, first } = compareRgb(menu, pageGoldenRgb('menu_start'));
    assert.equal(differing, 0, `the first frame differs from the golden menu in ${differing} pixels, the first at ${first}`);

    await page.pressKey('Enter');
    await sleep(1.8);
    const falling = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.equal(falling.length, 4, 'Enter did not start a game with a piece in the well');
    await page.holdKey('ArrowLeft', 0.3);  // a few polls, a few columns
    await page.holdKey('ArrowDown', 0.3);
    const moved = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.ok(leftmostColumn(moved) < leftmostColumn(falling), 'Left did not move the piece');
    assert.ok(lowestRow(moved) > lowestRow(falling), 'Down did not drop the piece');

    await page.pressKey('Space');
    await sleep(0.3);
    assert.equal(await pausePanelOff(page), 0, 'Space showed no pause panel');
    await page.pressKey('Space');
    await sleep(0.3);
    assert.notEqual(await pausePanelOff(page), 0, 'Space did not resume the game');

    await withFocusElsewhere(page);
    await sleep(0.3);
    assert.equal(await pausePanelOff(page), 0, 'no pause panel after the focus came back');

    await page.holdKey('Escape', 0.2);  // polled: the menu opens
    await sleep(0.2);
    await page.pressKey('Escape');      // the cursor to Exit
    await sleep(0.2);
    await page.pressKey('Enter');
    await page.waitFor(`!document.getElementById('ended').hidden`);
    await page.pressKey('Enter');  // Play again
    await page.waitFor(`document.getElementById('ended').hidden`);
    assert.equal(compareRgb(await firstFrame(page), menu).differing, 0, 'Enter did not play again');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('at two device pixels a pixel, each pixel stays a crisp square', async () => {
    const page = await openPage(firefox, `${origin}/index.html`, { width: 600, height: 600, ratio: 2 });
    await firstFrame(page);
    const { side } = await canvasOnScreen(page);
    assert.equal(side, 960);
    const { data } = await firefox.send('browsingContext.captureScreenshot', { context: page.context });
    const { wrong, first } = offTheirSquares(Buffer.from(data, 'base64'), await canvasOnScreen(page),
                                             pageGoldenRgb('menu_start'), 2);
    assert.equal(wrong, 0, `${wrong} device pixels are not their game pixel's colour, the first at ${first}`);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A kept replay as a link (#replay= and its deflated bytes in base64url), whole and cut at its
// half: whole it plays to its end with no line; cut, it ends with the line the Linux program
// gives the bytes that inflate.
test('a game opened as a link plays, and one cut short ends with the line of the file cut there', async () => {
    const replays = process.env.LODESTACK_REPLAYS_DIR, linux = process.env.LODESTACK_LINUX_PROGRAM;
    assert.ok(replays && linux, 'LODESTACK_REPLAYS_DIR and LODESTACK_LINUX_PROGRAM must be set');
    const whole = deflateSync(readFileSync(join(replays, 'xvfb_linux.lsr'))).toString('base64url');
    const cut = whole.slice(0, Math.floor(whole.length / 2));
    const folder = mkdtempSync(join(tmpdir(), 'lodestack-link-'));
    writeFileSync(join(folder, 'link.lsr'), inflateSync(Buffer.from(cut, 'base64url'), { finishFlush: constants.Z_SYNC_FLUSH }));
    const run = spawnSync(linux, ['--replay', 'link.lsr', '--checksums', 'link.checksums', '--headless'],
                          { cwd: folder, encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    rmSync(folder, { recursive: true, force: true });
    const said = run.stderr.split('\n').filter(line => line && !line.startsWith('ALSA lib'));
    assert.equal(said.length, 1, said.join('\n'));

    const shownLines = `Array.from(document.querySelectorAll('#messages .line'), line => line.textContent)`;
    for (const { text, lines } of [{ text: whole, lines: [] }, { text: cut, lines: said }]) {
        const page = await openPage(firefox, `${origin}/index.html#replay=${text}`);
        await firstFrame(page);
        await page.waitFor(`document.getElementById('watching').textContent === 'Playing the recording link.lsr'`);
        await page.waitFor(`!document.getElementById('ended').hidden`, 30);
        assert.deepEqual(await page.evaluate(shownLines), lines);
        assert.deepEqual(complaints(page), []);
        await page.close();
    }
});
