// SPDX-License-Identifier: MIT
// Sound through Web Audio in headless Chromium: silent and quiet until the first key press or
// click, then one cue at a time, a new cue cutting off the old, a stop silencing it, and the
// audio at rest between cues.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { canvasRgb, compareRgb, complaints, firstFrame, goldenRgb, pressKey, sleep, startSession } from './game_page.mjs';

const kSelect = 124, kClick = 129, kNoSuchSound = 130;  // the ids of res/resource_ids.h

let session, page;
before(async () => {
    session = await startSession();
    page = await session.open('seam_probe.html');
    await page.waitFor(`typeof Module._ProbePlayCue === 'function' && Module.calledRun`);
});
after(() => session.close());

const playing = () => page.evaluate(`Module.lodestackSound ? Module.lodestackSound.playing : null`);

// Notes when the source that sounds now ends, however it ends.
const watchEnd = () => page.evaluate(`(() => {
    window.ended = false;
    Module.lodestackSound.source.addEventListener('ended', () => { window.ended = true; });
})()`);

test('before any key, a cue makes no sound and no fault', async () => {
    await page.evaluate(`Module._ProbePlayCue(${kSelect})`);
    await page.evaluate(`Module._ProbeStopSound()`);
    assert.equal(await playing(), null, 'there was sound before the player did anything');
});

test('the first key press unlocks sound', async () => {
    await pressKey(page, 'KeyA');
    await page.waitFor(`Module.lodestackSound && Module.lodestackSound.context.state === 'running'`, 5);
});

test('a click unlocks sound too, for a player with a pad', async () => {
    const clicked = await session.open('seam_probe.html');
    await clicked.waitFor(`typeof Module._ProbePlayCue === 'function' && Module.calledRun`);
    for (const type of ['mousePressed', 'mouseReleased'])
        await clicked.send('Input.dispatchMouseEvent', { type, x: 240, y: 240, button: 'left', clickCount: 1 });
    await clicked.waitFor(`Module.lodestackSound && Module.lodestackSound.context.state === 'running'`, 5);
    assert.deepEqual(complaints(clicked), []);
    await clicked.close();
});

test('audio made by a key that brings no cue rests once a while has gone by with none', async () => {
    const quiet = await session.open('seam_probe.html');
    await quiet.waitFor(`typeof Module._ProbePlayCue === 'function' && Module.calledRun`);
    await pressKey(quiet, 'KeyA');
    await quiet.waitFor(`Module.lodestackSound && Module.lodestackSound.context.state === 'running'`, 5);
    await quiet.waitFor(`Module.lodestackSound.context.state === 'suspended'`, 3);  // quiet for 1.5 s
    assert.deepEqual(complaints(quiet), []);
    await quiet.close();
});

test('a cue plays', async () => {
    await page.evaluate(`Module._ProbePlayCue(${kSelect})`);
    await page.waitFor(`Module.lodestackSound.playing === ${kSelect}`, 2);
});

test('a new cue cuts off the one that plays', async () => {
    await watchEnd();
    await page.evaluate(`Module._ProbePlayCue(${kClick})`);
    await page.waitFor(`Module.lodestackSound.playing === ${kClick}`, 2);
    await page.waitFor(`window.ended`, 0.3);  // the select sound alone lasts 0.54 s
});

test('a cue ends by itself', async () => {
    await page.waitFor(`Module.lodestackSound.playing === 0`, 2);  // the click lasts 0.15 s
});

test('a stop silences the cue that plays', async () => {
    await page.evaluate(`Module._ProbePlayCue(${kSelect})`);
    await page.waitFor(`Module.lodestackSound.playing === ${kSelect}`, 2);
    await watchEnd();
    await page.evaluate(`Module._ProbeStopSound()`);
    assert.equal(await playing(), 0);
    await page.waitFor(`window.ended`, 0.3);
});

test('a stop right after a cue keeps it from starting', async () => {
    await page.evaluate(`Module._ProbePlayCue(${kClick}); Module._ProbeStopSound()`);
    await sleep(0.2);
    assert.equal(await playing(), 0);
});

test('a sound that is not there is not heard', async () => {
    await page.evaluate(`Module._ProbePlayCue(${kNoSuchSound})`);
    await sleep(0.2);
    assert.equal(await playing(), 0);
});

test('after a quiet spell the audio rests, a key leaves it resting, and the next cue wakes it', async () => {
    await page.waitFor(`Module.lodestackSound.context.state === 'suspended'`, 4);  // quiet for 2 s
    await pressKey(page, 'KeyA');
    await sleep(0.2);
    assert.equal(await page.evaluate(`Module.lodestackSound.context.state`), 'suspended', 'a key woke the audio');
    await page.evaluate(`Module._ProbePlayCue(${kClick})`);
    await page.waitFor(`Module.lodestackSound.context.state === 'running'`, 2);
    await watchEnd();
    await page.waitFor(`window.ended`, 2);  // it played to its end
});

// The game's own page: its sound keys, the gain each cue then plays through, and the notice.
test('in the game, 9 and 0 set the gain of the cues, and M silences them', async () => {
    const game = await session.open('index.html');
    await firstFrame(game);
    await pressKey(game, 'KeyA');  // sound is made at the first key
    await game.waitFor(`Module.lodestackSound !== undefined`, 5);
    const gainOfTheNextClick = async () => {
        await game.evaluate(`Module.lodestackSound.playing = 0`);
        await pressKey(game, 'ArrowDown');  // the menu's cursor: a click
        await game.waitFor(`Module.lodestackSound.playing === ${kClick}`, 2);
        return game.evaluate(`Module.lodestackSound.gain.gain.value`);
    };
    const steps = [
        { name: 'at first, full', keys: [], gain: 1 },
        { name: 'four steps down: 60%', keys: ['Digit9', 'Digit9', 'Digit9', 'Digit9'], gain: 0.6 },
        { name: 'one up: 70%', keys: ['Digit0'], gain: 0.7 },
        { name: 'muted and unmuted: 70% again', keys: ['KeyM', 'KeyM'], gain: 0.7 },
    ];
    for (const { name, keys, gain } of steps) {
        for (const key of keys)
            await pressKey(game, key);
        assert.ok(Math.abs(await gainOfTheNextClick() - gain) < 1e-6, name);
    }
    await pressKey(game, 'KeyM');
    await pressKey(game, 'ArrowDown');
    await sleep(0.3);
    assert.equal(await game.evaluate(`Module.lodestackSound.wanted`), 0, 'a cue was asked for while muted');
    await pressKey(game, 'KeyM');
    for (const key of ['Digit9', 'Digit9', 'Digit9', 'Digit0', 'Digit0'])  // 70% down to 40%, up to 60%
        await pressKey(game, key);
    await sleep(0.2);
    const notice = { x: 170, y: 3, width: 140, height: 24 };
    const { differing } = compareRgb(await canvasRgb(game), goldenRgb('sound/volume_60'), notice);
    assert.equal(differing, 0, `the notice differs from the golden one's in ${differing} pixels`);
    assert.deepEqual(complaints(game), []);
    await game.close();
});

test('nothing reached the console', () => {
    assert.deepEqual(complaints(page), []);
});
