// SPDX-License-Identifier: MIT
// Every golden frame of tests/golden, composed by the browser build in headless Chromium and
// read back from the page's canvas, is the committed picture pixel for pixel.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { canvasRgb, compareRgb, complaints, goldenRgb, kGoldenDir, startSession } from './game_page.mjs';

let session, page;
before(async () => {
    session = await startSession();
    page = await session.open('seam_probe.html');
    await page.waitFor(`typeof Module._ComposeGolden === 'function' && Module.calledRun`);
});
after(() => session.close());

// Composes the golden frame `name` on the page's canvas; false when the page does not know it.
const compose = name =>
    page.evaluate(`Module.ccall('ComposeGolden', 'boolean', ['string'], ${JSON.stringify([name])})`);

const goldens = readdirSync(kGoldenDir).filter(file => file.endsWith('.bmp')).map(file => file.slice(0, -4)).sort();

test('tests/golden holds the frames to compare', () => {
    assert.ok(goldens.includes('menu_start') && goldens.includes('paused'), goldens.join(', '));
});

for (const name of goldens)
    test(`${name} is drawn on the canvas as in tests/golden`, async () => {
        const known = await compose(name);
        assert.ok(known, `the page does not know how to compose ${name}`);
        const { differing, first } = compareRgb(await canvasRgb(page), goldenRgb(name));
        assert.equal(differing, 0, `${name}: ${differing} pixels differ, the first at ${first}`);
    });

// The colours ReadCanvasPixels gives for the back buffer or the window, as base64; null when it
// refuses.
const readCanvas = (window, width, height) => page.evaluate(`(() => {
    const at = Module._ProbeReadCanvasPixels(${window}, ${width}, ${height});
    if (!at)
        return null;
    let text = '';
    for (const byte of Module.HEAPU8.subarray(at, at + ${width * height * 3}))
        text += String.fromCharCode(byte);
    return btoa(text);
})()`);

const kReads = [
    { name: 'the back buffer', window: 0, width: 480, height: 480, reads: true },
    { name: 'the window', window: 1, width: 480, height: 480, reads: true },
    { name: 'the back buffer, a row more than it has', window: 0, width: 480, height: 481, reads: false },
    { name: 'the window, a column more than it has', window: 1, width: 481, height: 480, reads: false },
];

test('ReadCanvasPixels reads the composed frame, and refuses a size larger than the picture', async t => {
    await compose('game');
    const golden = goldenRgb('game');
    for (const { name, window, width, height, reads } of kReads)
        await t.test(name, async () => {
            const read = await readCanvas(window, width, height);
            assert.equal(read !== null, reads);
            if (reads)
                assert.equal(compareRgb(Buffer.from(read, 'base64'), golden).differing, 0);
        });
});

test('nothing reached the console', () => {
    assert.deepEqual(complaints(page), []);
});
