// SPDX-License-Identifier: MIT
// The game's page in headless Chromium: what it shows around the game, the canvas scaled by a
// whole factor with crisp pixels, the page filling the screen, keys that leave the page where
// it is, and a canvas the browser gave back blank.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import {
    canvasOnScreen, canvasRgb, compareRgb, complaints, firstFrame, kAlt, kSize, pageGoldenRgb, pixelsOffTheirSquares,
    pressKey, sleep, startSession,
} from './game_page.mjs';

let session;
before(async () => { session = await startSession(); });
after(() => session.close());

test('the page is titled Lodestack, has the icon and a line on the keys', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    assert.equal(await page.evaluate('document.title'), 'Lodestack');
    const icon = await page.evaluate(`(async () => {
        const response = await fetch(document.querySelector('link[rel=icon]').href);
        return response.ok ? Array.from(new Uint8Array(await response.arrayBuffer())) : null;
    })()`);
    const ico = readFileSync(fileURLToPath(new URL('../../res/lodestack.ico', import.meta.url)));
    assert.deepEqual(Buffer.from(icon ?? []), ico, 'the favicon is not the game\'s icon');
    assert.match(await page.evaluate(`document.getElementById('keys').textContent`), /Space pauses/);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('with a mouse, no touch control shows', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    const shown = await page.evaluate(`Array.from(document.querySelectorAll('button[data-key]'),
        button => [button.dataset.key, button.checkVisibility()])`);
    // The game's seven keys, and a frame back and on for a recording watched.
    assert.equal(shown.length, 9, 'the page has no touch controls at all');
    assert.deepEqual(shown.filter(([, visible]) => visible), []);
    await page.close();
});

// The page as a screen of that many CSS pixels and that device pixel ratio shows it.
async function emulateScreen(page, width, height, ratio) {
    await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: false });
    await sleep(0.3);
}

// The window's size in CSS pixels and its device pixel ratio; the factor the canvas is scaled
// by: as many device pixels a game pixel as fit, at least one.
const kScales = [
    { name: 'a window just bigger than the game', width: 800, height: 700, ratio: 1, scale: 1 },
    { name: 'a window too small for the game', width: 400, height: 300, ratio: 1, scale: 1 },
    { name: 'room for twice the game', width: 1100, height: 1100, ratio: 1, scale: 2 },
    // 1000 across, but 1000 less the lines under the canvas high: 960 does not fit, and with a
    // mouse the page stays crisp at a whole factor rather than fill the window.
    { name: 'a window of 1000 by 1000 with a mouse', width: 1000, height: 1000, ratio: 1, scale: 1 },
    { name: 'a screen of two device pixels a pixel', width: 600, height: 600, ratio: 2, scale: 2 },
    { name: 'a screen of one and a half', width: 2000, height: 1500, ratio: 1.5, scale: 4 },
];

test('the canvas is scaled by a whole factor that fits the window', async t => {
    const page = await session.open('index.html');
    await firstFrame(page);
    for (const { name, width, height, ratio, scale } of kScales)
        await t.test(name, async () => {
            await emulateScreen(page, width, height, ratio);
            const { side } = await canvasOnScreen(page);
            assert.equal(side, kSize * scale);
        });
    await page.close();
});

// Every game pixel is a square of scale x scale device pixels of its own colour.
const kCrisp = [
    { name: 'twice as large', width: 1100, height: 1100, ratio: 1, scale: 2 },
    { name: 'two device pixels a pixel', width: 600, height: 600, ratio: 2, scale: 2 },
    { name: 'two device pixels a pixel, a window one pixel taller', width: 600, height: 601, ratio: 2, scale: 2 },
    { name: 'one and a half, four times as large', width: 2000, height: 1500, ratio: 1.5, scale: 4 },
];

test('scaled, each pixel stays a crisp square', async t => {
    const page = await session.open('index.html');
    await firstFrame(page);
    const golden = pageGoldenRgb('menu_start');
    for (const { name, width, height, ratio, scale } of kCrisp)
        await t.test(name, async () => {
            await emulateScreen(page, width, height, ratio);
            const { wrong, first } = await pixelsOffTheirSquares(page, golden, scale);
            assert.equal(wrong, 0, `${wrong} device pixels are not their game pixel's colour, the first at ${first}`);
        });
    await page.close();
});

test('the game\'s keys do not scroll the page; the others still do', async () => {
    const page = await session.open('index.html', { width: 400, height: 300 });
    await firstFrame(page);
    assert.ok(await page.evaluate('document.documentElement.scrollHeight > innerHeight'), 'the page cannot scroll');
    for (const code of ['ArrowDown', 'Space', 'ArrowRight', 'ArrowDown', 'ArrowLeft', 'ArrowUp', 'Enter']) {
        await pressKey(page, code);
        await sleep(0.1);
        assert.deepEqual(await page.evaluate('[scrollX, scrollY]'), [0, 0], `${code} scrolled the page`);
    }
    await pressKey(page, 'PageDown');
    await page.waitFor('scrollY > 0', 2);
    await page.close();
});

test('Alt+Enter fills the screen with the game alone on black, and Alt with a key is no key of the game', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    const menu = pageGoldenRgb('menu_start');
    const fullscreen = () => page.evaluate('document.fullscreenElement === document.documentElement');

    await pressKey(page, 'Enter', kAlt);
    await page.waitFor('document.fullscreenElement !== null', 2);
    await sleep(0.3);
    assert.equal(await page.evaluate(`getComputedStyle(document.body).backgroundColor`), 'rgb(0, 0, 0)');
    assert.equal(await page.evaluate(`document.getElementById('keys').offsetHeight`), 0, 'the line on the keys still shows');
    const { side } = await canvasOnScreen(page);
    assert.equal(side % kSize, 0, `the canvas is ${side} device pixels wide, no whole multiple of the game`);

    for (const code of ['Enter', 'ArrowDown', 'ArrowUp']) {
        if (code !== 'Enter')
            await pressKey(page, code, kAlt);
        await sleep(0.2);
        assert.equal(compareRgb(await canvasRgb(page), menu).differing, 0, `Alt+${code} acted in the menu`);
    }
    assert.ok(await fullscreen(), 'only Alt+Enter changes the fullscreen');

    await pressKey(page, 'Enter', kAlt);
    await page.waitFor('document.fullscreenElement === null', 2);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('a canvas given back blank gets its picture again', async () => {
    const page = await session.open('index.html');
    const menu = await firstFrame(page);
    await page.evaluate(`(() => {
        const canvas = document.getElementById('canvas');
        canvas.getContext('2d').fillRect(0, 0, canvas.width, canvas.height);
    })()`);
    await sleep(0.3);
    assert.notEqual(compareRgb(await canvasRgb(page), menu).differing, 0,
                    'nothing changed, yet the menu was drawn again');
    await page.evaluate(`document.getElementById('canvas').dispatchEvent(new Event('contextrestored'))`);
    await sleep(0.3);
    assert.equal(compareRgb(await canvasRgb(page), menu).differing, 0);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('without a canvas the game says that it cannot make its window, and does not start', async () => {
    const page = await session.open('no_canvas.html');
    await page.waitFor('window.messages.length > 0');
    await sleep(0.3);
    assert.deepEqual(await page.evaluate('window.messages'), [['Lodestack', 'CreateWindow failed!']]);
    assert.deepEqual(complaints(page).map(entry => entry.text), ['Lodestack: CreateWindow failed!']);
    assert.equal(await page.evaluate('window.endedWith'), null, 'a game ran');
    await page.close();
});
