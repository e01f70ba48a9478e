// SPDX-License-Identifier: MIT
// The game built with a pause picture that cannot be decoded: the page says so once, in the
// other builds' words, and the game runs without the picture.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    canvasRgb, compareRgb, complaints, firstFrame, goldenRgb, kPausePanel, pressKey, sleep, startSession,
} from './game_page.mjs';

let session, page;
before(async () => {
    session = await startSession();
    page = await session.open('lodestack_broken_pause.html');
});
after(() => session.close());

test('the page shows one message, captioned Error, with the platform\'s error code', async () => {
    await firstFrame(page);
    const messages = await page.evaluate(`Array.from(document.querySelectorAll('#messages .message'),
        box => [box.querySelector('strong').textContent, box.querySelector('p').textContent])`);
    assert.deepEqual(messages, [['Error', 'LoadResource failed: error code 1814\n']]);
});

test('the game runs without the picture', async () => {
    const menu = await firstFrame(page);
    assert.equal(compareRgb(menu, goldenRgb('menu_start')).differing, 0, 'the menu is not the golden one');
    await pressKey(page, 'Enter');
    await sleep(1.8);
    await pressKey(page, 'Space');
    await sleep(0.3);
    const shown = await canvasRgb(page);
    assert.notEqual(compareRgb(shown, menu).differing, 0, 'no game started');
    assert.notEqual(compareRgb(shown, goldenRgb('paused'), kPausePanel).differing, 0,
                    'a pause panel was drawn from a picture that could not be decoded');
});

test('nothing reached the console', () => {
    assert.deepEqual(complaints(page), []);
});
