// SPDX-License-Identifier: MIT
// The page's key events reaching the key state in headless Chromium: a press counts at the next
// poll even when let go before it, a held key at every poll, and losing the focus forgets them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { keyDown, keyUp, pressKey, startSession } from './game_page.mjs';

const kLeft = 37;  // the game's code for the Left key

let session, page;
before(async () => {
    session = await startSession();
    page = await session.open('seam_probe.html');
    await page.waitFor(`typeof Module._ProbeKeyDownAtPoll === 'function' && Module.calledRun`);
});
after(() => session.close());

// One poll's answer for Left, and the poll's end.
async function leftAtPoll() {
    const down = await page.evaluate(`Module._ProbeKeyDownAtPoll(${kLeft})`);
    await page.evaluate(`Module._ProbeEndKeyPoll()`);
    return Boolean(down);
}

test('a press let go before the poll counts at that poll, once', async () => {
    await pressKey(page, 'ArrowLeft');
    assert.equal(await leftAtPoll(), true);
    assert.equal(await leftAtPoll(), false);
});

test('a held key is down at every poll until it is let go', async () => {
    await keyDown(page, 'ArrowLeft');
    assert.equal(await leftAtPoll(), true);
    assert.equal(await leftAtPoll(), true);
    await keyUp(page, 'ArrowLeft');
    assert.equal(await leftAtPoll(), false);
});

test('losing the focus forgets a held key', async () => {
    await keyDown(page, 'ArrowLeft');
    await page.evaluate(`window.dispatchEvent(new FocusEvent('blur'))`);
    assert.equal(await leftAtPoll(), false, 'a key held when the focus went still counted');
    await page.evaluate(`window.dispatchEvent(new FocusEvent('focus'))`);
    assert.equal(await leftAtPoll(), false, 'the focus coming back pressed the key again');
    await keyUp(page, 'ArrowLeft');
});
