// SPDX-License-Identifier: MIT
// The game played with a gamepad in headless Chromium: a pad of the page's own stands in for a
// real one, in the standard mapping the Gamepad API reports, plugged in while the game runs.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { deflateSync } from 'node:zlib';

import {
    canvasRgb, compareRgb, complaints, firstFrame, goldenRgb, kEmptyWell, kPausePanel, leftmostColumn,
    pageGoldenRgb, pieceCells, pressKey, sleep, startSession,
} from './game_page.mjs';

let session;
before(async () => { session = await startSession(); });
after(() => session.close());

// The standard mapping's buttons the game uses.
const kA = 0, kX = 2, kY = 3, kLeftShoulder = 4, kRightShoulder = 5, kBack = 8, kStart = 9, kRight = 15;

// Plugs a pad in: from now on the page's Gamepad API reports it, and the page is told of it, as
// the browser does a real one.
const plugInPad = (page, { announced = true } = {}) => page.evaluate(`(() => {
    const pad = { id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                  axes: [0, 0, 0, 0],
                  buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    window.standInPad = pad;
    navigator.getGamepads = () => { window.padsAsked = (window.padsAsked || 0) + 1; return [pad, null, null, null]; };
    if (${announced})
        dispatchEvent(new Event('gamepadconnected'));
})()`);

const setButton = (page, button, pressed) => page.evaluate(`(() => {
    const pad = window.standInPad;
    pad.buttons[${button}] = { pressed: ${pressed}, touched: ${pressed}, value: ${pressed ? 1 : 0} };
    pad.timestamp = performance.now();
})()`);

const setStickX = (page, x) => page.evaluate(`(() => {
    window.standInPad.axes[0] = ${x};
    window.standInPad.timestamp = performance.now();
})()`);

async function holdButton(page, button, seconds) {
    await setButton(page, button, true);
    await sleep(seconds);
    await setButton(page, button, false);
}

test('a pad starts a game, moves and turns the piece, and pauses', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await plugInPad(page);

    await holdButton(page, kA, 0.1);  // Enter, in the menu
    await sleep(1.8);
    const spawned = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.equal(spawned.length, 4, 'A did not start a game with a piece in the well');

    await holdButton(page, kRight, 0.3);  // polled as the Right key is: a few polls, a few columns
    const movedRight = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.ok(leftmostColumn(movedRight) > leftmostColumn(spawned), 'the D-pad did not move the piece');

    await setStickX(page, -0.2);  // within the dead zone: nothing
    await sleep(0.3);
    const stillThere = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.equal(leftmostColumn(stillThere), leftmostColumn(movedRight), 'the stick moved the piece within its dead zone');
    await setStickX(page, -0.9);
    await sleep(0.3);
    await setStickX(page, 0);
    const movedLeft = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.ok(leftmostColumn(movedLeft) < leftmostColumn(stillThere), 'the stick did not move the piece');

    // A turns the piece in play; only an O looks the same turned.
    const columns = cells => new Set(cells.map(cell => cell.column)).size;
    const isO = columns(movedLeft) === 2 && movedLeft.length === 4 &&
                new Set(movedLeft.map(cell => cell.row)).size === 2;
    await holdButton(page, kA, 0.1);
    await sleep(0.1);
    const turned = pieceCells(await canvasRgb(page), kEmptyWell);
    if (!isO)
        assert.notEqual(columns(turned), columns(movedLeft), 'A did not turn the piece');

    await holdButton(page, kStart, 0.1);  // Space
    await sleep(0.3);
    const paused = compareRgb(await canvasRgb(page), goldenRgb('paused'), kPausePanel);
    assert.equal(paused.differing, 0, `Start showed no pause panel (${paused.differing} pixels differ)`);

    // The shoulders turn the volume down and up, the notice showing what it is now.
    const notice = { x: 170, y: 3, width: 140, height: 24 };
    for (const button of [kLeftShoulder, kLeftShoulder, kLeftShoulder, kLeftShoulder, kRightShoulder, kLeftShoulder]) {
        await holdButton(page, button, 0.1);
        await sleep(0.1);  // let go for a pass or two
    }
    const volume = compareRgb(await canvasRgb(page), goldenRgb('sound/volume_60'), notice);
    assert.equal(volume.differing, 0, `the shoulders did not show Volume 60% (${volume.differing} pixels differ)`);
    await sleep(1.6);  // the notice gone

    await holdButton(page, kBack, 0.2);  // Esc, polled: the menu opens
    await sleep(0.3);
    const menu = compareRgb(await canvasRgb(page), pageGoldenRgb('menu_start'));
    assert.equal(menu.differing, 0, `Back did not open the menu (${menu.differing} pixels differ)`);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('before a pad announces itself the page does not ask for pads, and then it does', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await plugInPad(page, { announced: false });
    await sleep(0.5);
    assert.equal(await page.evaluate(`window.padsAsked || 0`), 0, 'the page asked for pads none had shown');
    await page.evaluate(`dispatchEvent(new Event('gamepadconnected'))`);
    await holdButton(page, kA, 0.1);  // Enter, in the menu
    await sleep(1.8);
    assert.equal(pieceCells(await canvasRgb(page), kEmptyWell).length, 4, 'the announced pad did not start a game');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A recording watched: Start pauses it, the D-pad seeks it 20 s on, and Y and X step it three
// frames on and three back, to the frame it was paused at.
test('a pad pauses a recording watched, seeks it, and its X and Y step its frames', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    const recording = readFileSync(join(process.env.LODESTACK_REPLAYS_DIR, 'long_game.lsr'));
    await page.evaluate(`location.hash = '#replay=${deflateSync(recording).toString('base64url')}'`);
    await page.waitFor(`document.getElementById('watching').textContent === 'Playing the recording link.lsr'`);
    await plugInPad(page);
    const press = async (button, times = 1) => {
        for (let time = 0; time < times; ++time) {
            await holdButton(page, button, 0.3);
            await sleep(0.3);
        }
        return canvasRgb(page);
    };
    await press(kStart);
    const paused = await press(kRight, 2);
    assert.notEqual(compareRgb(await press(kY, 3), paused).differing, 0, 'three frames on changed nothing');
    assert.equal(compareRgb(await press(kX, 3), paused).differing, 0, 'three frames back is not where it was');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// While a page listens for pads the browser looks at the devices many times a second, so the
// page listens only while its keys rest; a pad announced once they have rested a while plays.
test('while the keys are in use the page does not listen for pads, and once they rest it does', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    const listening = async () => {
        const { result } = await page.send('Runtime.evaluate', {
            expression: `getEventListeners(window).gamepadconnected?.length ?? 0`, includeCommandLineAPI: true,
            returnByValue: true });
        return result.value > 0;
    };
    assert.equal(await listening(), true, 'the page did not listen for pads at its start');
    await pressKey(page, 'KeyA');  // none of the game's keys, and the keys in use all the same
    assert.equal(await listening(), false, 'the page listened for pads while its keys were in use');
    await sleep(2);
    await pressKey(page, 'KeyA');  // the rest begins anew
    await sleep(2);
    assert.equal(await listening(), false, 'the page listened for pads before its keys had rested');
    await sleep(1.5);
    assert.equal(await listening(), true, 'the page did not listen for pads once its keys had rested');
    await plugInPad(page);
    await holdButton(page, kA, 0.1);  // Enter, in the menu
    await sleep(1.8);
    assert.equal(pieceCells(await canvasRgb(page), kEmptyWell).length, 4, 'the pad announced after the keys did not start a game');
    assert.deepEqual(complaints(page), []);
    await page.close();
});
