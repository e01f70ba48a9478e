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

const goldens = readdirSync(kGoldenDir).filter(file => file.endsWith('.bmp')).map(file => file.slice(0, -4)).sort();

test('tests/golden holds the frames to compare', () => {
    assert.ok(goldens.includes('menu_start') && goldens.includes('paused'), goldens.join(', '));
});

for (const name of goldens)
    test(`${name} is drawn on the canvas as in tests/golden`, async () => {
        const known = await page.evaluate(`Module.ccall('ComposeGolden', 'boolean', ['string'], [${JSON.stringify(name)}])`);
        assert.ok(known, `the page does not know how to compose ${name}`);
        const { differing, first } = compareRgb(await canvasRgb(page), goldenRgb(name));
        assert.equal(differing, 0, `${name}: ${differing} pixels differ, the first at ${first}`);
    });

test('nothing reached the console', () => {
    assert.deepEqual(complaints(page), []);
});
