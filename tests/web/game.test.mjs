// SPDX-License-Identifier: MIT
// The game's page in headless Chromium, played by real key events: its first frame, a short
// game, the pause panel, the end through the menu and a game after it; and what losing the
// page's focus does.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import {
    canvasRgb, clickOn, compareRgb, complaints, differs, firstFrame, goldenRgb, holdKey, kEmptyWell,
    kPausePanel, keyDown, keyUp, leftmostColumn, lowestRow, pageGoldenRgb, pieceCells, pictureRgb, pressKey,
    sleep, startSession,
} from './game_page.mjs';

const kPreview = { x: 270, y: 259, width: 90, height: 90 };

let session;
before(async () => { session = await startSession(); });
after(() => session.close());

// Starts a game and waits for its first piece to come in and fall a step.
async function startGame(page) {
    await pressKey(page, 'Enter');
    await sleep(1.8);
}


// The mean brightness of the canvas as the screen shows it, from 0 to 255.
async function shownBrightness(page) {
    const box = await page.evaluate(`(() => {
        const { x, y, width, height } = document.getElementById('canvas').getBoundingClientRect();
        return { x, y, width, height };
    })()`);
    const { data } = await page.send('Page.captureScreenshot', { format: 'png', clip: { ...box, scale: 1 } });
    const shot = pictureRgb('png:-', { bytes: Buffer.from(data, 'base64') });
    return shot.reduce((sum, byte) => sum + byte, 0) / shot.length;
}

test('a short game from the first frame to the end, and another after it', async () => {
    const page = await session.open('index.html');
    const menu = await firstFrame(page);
    const { differing, first } = compareRgb(menu, pageGoldenRgb('menu_start', menu));
    assert.equal(differing, 0, `the first frame differs from the golden menu in ${differing} pixels, ` +
                               `the first at ${first}`);
    const litMenu = await shownBrightness(page);

    await startGame(page);
    const falling = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.equal(falling.length, 4, 'Enter did not start a game with a piece in the well');
    await sleep(3.2);  // two more gravity steps at level 1
    const fallen = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.ok(lowestRow(fallen) > lowestRow(falling), 'the piece did not fall');
    await holdKey(page, 'ArrowLeft', 0.3);  // a few polls, a few columns
    const moved = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.ok(leftmostColumn(moved) < leftmostColumn(fallen), 'the piece did not move left');

    await pressKey(page, 'Space');
    await sleep(0.3);
    const paused = compareRgb(await canvasRgb(page), goldenRgb('paused'), kPausePanel);
    assert.equal(paused.differing, 0, `the pause panel differs from the golden one in ${paused.differing} pixels`);

    await holdKey(page, 'Escape', 0.2);  // polled: the menu opens
    await sleep(0.2);
    await pressKey(page, 'Escape');      // the cursor to Exit
    await sleep(0.2);
    await pressKey(page, 'Enter');
    await page.waitFor(`!document.getElementById('ended').hidden`);
    assert.match(await page.evaluate(`document.getElementById('ended').textContent`), /The game has ended/);
    const dimmed = await shownBrightness(page);
    assert.ok(dimmed < litMenu / 2, `the canvas is not dimmed: ${dimmed.toFixed(1)} against ${litMenu.toFixed(1)}`);

    await clickOn(page, '#play-again');
    await page.waitFor(`document.getElementById('ended').hidden`);
    const again = await firstFrame(page);
    assert.equal(compareRgb(again, menu).differing, 0, 'Play again did not bring the menu back');
    assert.ok(await shownBrightness(page) > litMenu * 0.9, 'the canvas is still dimmed');
    await startGame(page);
    assert.equal(pieceCells(await canvasRgb(page), kEmptyWell).length, 4, 'no new game after Play again');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A key let go before the next poll still counts at that poll, and at no later one; a key
// held across polls counts at each.
// Counts every task the page asks to be woken for, from its first script on: each timer set and
// each message posted between two ports.
const kCountWakes = `(() => {
    window.wakesAsked = 0;
    const setTimer = window.setTimeout;
    window.setTimeout = function (...args) {
        window.wakesAsked++;
        return setTimer.apply(this, args);
    };
    const post = MessagePort.prototype.postMessage;
    MessagePort.prototype.postMessage = function (...args) {
        window.wakesAsked++;
        return post.apply(this, args);
    };
})()`;

test('a menu left alone wakes the page only for what it shows', async () => {
    const page = await session.open('index.html', {
        beforeLoad: page => page.send('Page.addScriptToEvaluateOnNewDocument', { source: kCountWakes }),
    });
    await firstFrame(page);
    const before = await page.evaluate('window.wakesAsked');
    await sleep(2);
    const wakes = await page.evaluate('window.wakesAsked') - before;
    // Its clocks come due 68 times a second, but nothing on the menu changes: the game sleeps
    // through them, a quarter of a second at a time at most, which is 8 wakes in 2 s.
    assert.ok(wakes <= 16, `the menu asked for ${wakes} wakes in 2 s`);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A key's pass runs in the key's own task, and a sleep it was woken from, ending at the same
// moment, keeps its timer: presses of a key the menu does not use wake the page no more often
// than the menu alone does, where a task of its own for each press would be two wakes a press.
test('keys that change nothing on the menu ask for no wake of their own', async () => {
    const page = await session.open('index.html', {
        beforeLoad: page => page.send('Page.addScriptToEvaluateOnNewDocument', { source: kCountWakes }),
    });
    await firstFrame(page);
    await pressKey(page, 'Period');  // the first key makes the audio context, and watches the pads
    await sleep(0.5);
    const before = await page.evaluate('window.wakesAsked');
    for (let press = 0; press < 20; ++press)
        await pressKey(page, 'Period');
    const wakes = await page.evaluate('window.wakesAsked') - before;
    assert.ok(wakes < 20, `20 presses asked for ${wakes} wakes`);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('a key tapped between two polls moves the piece once; held, at every poll', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await startGame(page);
    const spawned = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.equal(spawned.length, 4, `the piece covers cells ${JSON.stringify(spawned)}`);

    await pressKey(page, 'ArrowLeft');
    await sleep(0.3);
    const tapped = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.equal(leftmostColumn(tapped), leftmostColumn(spawned) - 1,
                 'a tap moved the piece otherwise than one column');

    await holdKey(page, 'ArrowLeft', 0.14);  // across two polls at least
    await sleep(0.3);
    const held = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.ok(leftmostColumn(held) <= leftmostColumn(tapped) - 2, 'a held key counted at one poll only');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('auto-repeats of a key reach the menu as presses', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await keyDown(page, 'ArrowDown');
    await keyDown(page, 'ArrowDown', true);
    await keyDown(page, 'ArrowDown', true);  // Start, Level, Controls, then Difficulty
    await keyUp(page, 'ArrowDown');
    await sleep(0.2);
    const shown = await canvasRgb(page);
    const { differing } = compareRgb(shown, pageGoldenRgb('menu_difficulty_item', shown));
    assert.equal(differing, 0, 'the cursor is not on Difficulty');
    await page.close();
});

// Another tab in front takes the page's focus; closing it gives the focus back.
async function withFocusElsewhere(during) {
    const { targetId } = await session.browser.send('Target.createTarget', { url: 'about:blank', newWindow: false });
    const { sessionId } = await session.browser.send('Target.attachToTarget', { targetId, flatten: true });
    await sleep(0.3);
    await during({ send: (method, params) => session.browser.send(method, params, sessionId) });
    await session.browser.send('Target.closeTarget', { targetId });
    await sleep(0.3);
}

test('losing the focus pauses the game', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await startGame(page);
    await withFocusElsewhere(async () => {});
    assert.equal(await page.evaluate('document.hasFocus()'), true, 'the page did not get its focus back');
    const { differing } = compareRgb(await canvasRgb(page), goldenRgb('paused'), kPausePanel);
    assert.equal(differing, 0, 'no pause panel after the focus came back');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// Down held when the focus goes is let go in the other tab: back in the game it must not go
// on dropping pieces, which would soon bring in the next one and change the preview.
test('a key held when the focus goes is let go', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await startGame(page);
    await keyDown(page, 'ArrowDown');
    await withFocusElsewhere(async other => {
        await other.send('Input.dispatchKeyEvent', { type: 'keyUp', code: 'ArrowDown', key: 'ArrowDown',
                                                     windowsVirtualKeyCode: 40 });
    });
    await pressKey(page, 'Space');  // resume
    const resumed = await canvasRgb(page);
    await sleep(3.5);
    assert.ok(!differs(await canvasRgb(page), resumed, kPreview), 'Down went on counting: a new piece came in');
    await keyUp(page, 'ArrowDown');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// Counts, from before the page's own scripts, every put on a canvas and every audio context
// made, where the test reads them.
const kCountCosts = `(() => {
    window.canvasPuts = 0;
    window.audioContextsMade = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        ++window.canvasPuts;
        return put.apply(this, args);
    };
    const Made = window.AudioContext;
    window.AudioContext = class extends Made {
        constructor(...args) {
            super(...args);
            ++window.audioContextsMade;
        }
    };
})()`;

test('the menu left alone puts nothing more on the canvas and makes no sound', async () => {
    const page = await session.open('index.html', {
        beforeLoad: opening => opening.send('Page.addScriptToEvaluateOnNewDocument', { source: kCountCosts }),
    });
    await firstFrame(page);
    await sleep(0.5);  // the frames that finish showing the menu
    const shown = await page.evaluate('window.canvasPuts');
    assert.ok(shown > 0, 'the menu was shown by no canvas put that the test saw');
    await sleep(2);
    assert.equal(await page.evaluate('window.canvasPuts'), shown, 'the canvas was put on while nothing changed');
    assert.equal(await page.evaluate('window.audioContextsMade'), 0, 'an audio context was made before any key');
    assert.deepEqual(complaints(page), []);
    await page.close();
});
