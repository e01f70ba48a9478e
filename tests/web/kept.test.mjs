// SPDX-License-Identifier: MIT
// The player's files on the page, in headless Chromium: the choices a game changes are kept in
// the browser, and the next game opens with them; its recording carries them, so that it plays
// to the same lines with nothing kept; storage refused, at the start or at a write, gets a note
// and the game plays; with the page's setting off nothing is read or written; and what one tab
// keeps reaches the game in another.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import {
    canvasRgb, checksumLinesInPage, clickOn, compareRgb, complaints, differs, firstFrame, goldenRgb, keepAsAnotherTab, keepBytesAsAnotherTab,
    kStoredFiles, kWell, pressKey, shownChecksums, sleep, startSession, storedFiles, watchFramesFromTheStart,
} from './game_page.mjs';

const kLinuxProgram = process.env.LODESTACK_LINUX_PROGRAM;
const kSettingsPath = '/home/web_user/.config/lodestack/settings';
const kScoresFolder = '/home/web_user/.local/share/lodestack/';

let session, scratch;
before(async () => {
    if (!kLinuxProgram)
        throw new Error('LODESTACK_LINUX_PROGRAM must be set');
    scratch = mkdtempSync(join(tmpdir(), 'lodestack-kept-'));
    session = await startSession();
});
after(async () => {
    await session?.close();
    if (scratch)
        rmSync(scratch, { recursive: true, force: true });
});

const forgetStored = page => page.evaluate(`new Promise((resolve, reject) => {
    const opening = indexedDB.open('lodestack', 1);
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
        const clearing = opening.result.transaction('files', 'readwrite');
        clearing.objectStore('files').clear();
        clearing.oncomplete = () => {
            opening.result.close();
            resolve();
        };
    };
})`);

// The recording of the game shown, up to now, as the page's Save gives it.
const recordingShown = async page => Buffer.from(await page.evaluate(`(() => {
    Module._LodestackWriteOutRecording();
    return btoa(String.fromCharCode(...Module.FS.readFile('saved.lsr')));
})()`), 'base64');

// The choices a recording opens with, from its header: start level, difficulty, sound off,
// volume in tenths.
const openingChoices = recording => [...recording.subarray(5, 9)];

const runArguments = page => page.evaluate(`Module.arguments`);
const noteShown = page => page.evaluate(`(() => {
    const note = document.getElementById('kept-note');
    return note.hidden ? null : note.textContent;
})()`);

// Nothing kept, then the menu's volume turned down three steps, from 100% to 70%, on a page of
// its own; the page closed once the browser keeps the settings that say so.
async function keepVolumeSeventy() {
    const forgetting = await session.open('index.html');
    await forgetStored(forgetting);
    await forgetting.close();
    const page = await session.open('index.html');
    await firstFrame(page);
    for (let step = 0; step < 3; ++step)
        await pressKey(page, 'Digit9');
    await page.waitFor(`${kStoredFiles}.then(files => /^volume 7$/m.test(files['${kSettingsPath}'] ?? ''))`, 10);
    await page.close();
}

test('a game opens with the choices kept, and its recording plays to the same lines with nothing kept', async () => {
    await keepVolumeSeventy();
    const page = await session.open('index.html', { beforeLoad: watchFramesFromTheStart });
    await firstFrame(page);
    assert.deepEqual(await runArguments(page), ['--record', 'game.lsr']);
    // One step down from the 70% kept: "Volume 60%", which from the defaults would be 90%.
    await pressKey(page, 'Digit9');
    await sleep(0.2);
    const notice = { x: 170, y: 3, width: 140, height: 24 };
    assert.equal(compareRgb(await canvasRgb(page), goldenRgb('sound/volume_60'), notice).differing, 0,
                 'the notice is not "Volume 60%"');
    await pressKey(page, 'Escape');
    await pressKey(page, 'Enter');  // Exit
    await page.waitFor(`!document.getElementById('ended').hidden`, 10);
    const recording = await recordingShown(page);
    assert.deepEqual(openingChoices(recording), [1, 1, 0, 7]);

    // The Linux program, with folders of its own that hold nothing, and the replay player.
    const folder = mkdtempSync(join(scratch, 'replay-'));
    writeFileSync(join(folder, 'game.lsr'), recording);
    const linux = spawnSync(kLinuxProgram, ['--replay', 'game.lsr', '--checksums', 'game.checksums', '--headless'], {
        cwd: folder, encoding: 'utf8',
        env: { ...process.env, HOME: folder, XDG_DATA_HOME: folder, XDG_CONFIG_HOME: folder, SDL_AUDIODRIVER: 'dummy' },
    });
    assert.equal(linux.status, 0, linux.stderr);
    const lines = readFileSync(join(folder, 'game.checksums'), 'utf8');
    const frames = lines.split('\n').filter(line => /^\d+ /.test(line)).map(line => line.split(' ')[2]);
    assert.deepEqual(await shownChecksums(page), frames, 'the replay is not the game shown');
    const inPage = await checksumLinesInPage(session, recording);
    assert.equal(inPage.lines, lines);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('storage refused: a note on the page, and the game plays keeping nothing', async t => {
    const refusals = [
        { name: 'IndexedDB throwing', script: `IDBFactory.prototype.open = function () { throw new DOMException('refused', 'SecurityError'); };` },
        { name: 'IndexedDB failing to open', script: `IDBFactory.prototype.open = function () {
              const request = { error: new DOMException('no room', 'QuotaExceededError') };
              setTimeout(() => request.onerror?.());
              return request;
          };` },
        { name: 'no IndexedDB at all', script: `delete window.indexedDB; Object.defineProperty(window, 'indexedDB', { value: undefined });` },
    ];
    for (const { name, script } of refusals)
        await t.test(name, async () => {
            const page = await session.open('index.html', {
                beforeLoad: page => page.send('Page.addScriptToEvaluateOnNewDocument', { source: script }),
            });
            const menu = await firstFrame(page);
            assert.match(await noteShown(page) ?? '', /^Scores and settings cannot be kept in this browser \(.+\): the game plays on, and keeps nothing\.$/);
            assert.deepEqual(await runArguments(page), ['--record', 'game.lsr', '--no-save']);
            await pressKey(page, 'Enter');
            await sleep(0.5);
            assert.ok(differs(await canvasRgb(page), menu, kWell), 'no game started');
            assert.deepEqual(complaints(page), []);
            await page.close();
        });
});

// A write the browser gives up as the game keeps its files, as at its quota: the note, the files
// kept before as they were, and the game going on.
test('a write the browser refuses: a note on the page, the files kept before stay, and the game plays', async () => {
    await keepVolumeSeventy();
    const page = await session.open('index.html');
    const menu = await firstFrame(page);
    const before = await storedFiles(page);
    await page.evaluate(`IDBObjectStore.prototype.put = function () { this.transaction.abort(); }`);
    await pressKey(page, 'Digit9');
    await page.waitFor(`!document.getElementById('kept-note').hidden`, 10);
    assert.equal(await noteShown(page), 'Scores and settings cannot be kept in this browser (AbortError): ' +
                                        'the game plays on, and keeps nothing.');
    assert.deepEqual(await storedFiles(page), before);
    await pressKey(page, 'Enter');
    await sleep(0.5);
    assert.ok(differs(await canvasRgb(page), menu, kWell), 'no game started');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('with the page\'s setting off, nothing is read or written', async () => {
    await keepVolumeSeventy();
    const choosing = await session.open('index.html');
    await firstFrame(choosing);
    const before = await storedFiles(choosing);
    await pressKey(choosing, 'Escape');
    await pressKey(choosing, 'Enter');  // Exit, and the choice under Play again
    await choosing.waitFor(`!document.getElementById('ended').hidden`, 10);
    await clickOn(choosing, '#keep');
    assert.equal(await choosing.evaluate(`localStorage.getItem('lodestack-keep-nothing')`), 'yes');
    await choosing.close();

    // Every opening of the browser's storage counted, from the page's first script on.
    const page = await session.open('index.html', {
        beforeLoad: page => page.send('Page.addScriptToEvaluateOnNewDocument', { source: `
            window.opened = 0;
            const open = IDBFactory.prototype.open;
            IDBFactory.prototype.open = function (...args) { ++window.opened; return open.apply(this, args); };` }),
    });
    await firstFrame(page);
    assert.deepEqual(await runArguments(page), ['--record', 'game.lsr', '--no-save']);
    assert.equal(await page.evaluate(`Module.FS.analyzePath('${kSettingsPath}').exists`), false, 'the kept settings were read');
    await pressKey(page, 'Digit9');
    await pressKey(page, 'Escape');
    await pressKey(page, 'Enter');  // Exit, which writes the settings where they are kept
    await page.waitFor(`!document.getElementById('ended').hidden`, 10);
    assert.deepEqual(openingChoices(await recordingShown(page)), [1, 1, 0, 10]);
    assert.equal(await page.evaluate(`window.opened`), 0, 'the browser\'s storage was opened');
    assert.deepEqual(await storedFiles(page), before);
    assert.equal(await noteShown(page), null);
    assert.deepEqual(complaints(page), []);
    await page.evaluate(`localStorage.clear()`);
    await page.close();
});

// Two tabs on one origin: what one keeps reaches the game in the other at once, so that its next
// save reads the files as they now stand.
test('a file kept in one tab reaches the game in another', async () => {
    await keepVolumeSeventy();
    const [one, other] = [await session.open('index.html'), await session.open('index.html')];
    await firstFrame(one);
    await firstFrame(other);
    const settingsIn = page => page.evaluate(`Module.FS.readFile('${kSettingsPath}', { encoding: 'utf8' })`);
    assert.match(await settingsIn(other), /^volume 7$/m);
    await pressKey(one, 'Digit9');
    await other.waitFor(`/^volume 6$/m.test(Module.FS.readFile('${kSettingsPath}', { encoding: 'utf8' }))`, 10);
    assert.equal(await settingsIn(other), await settingsIn(one));
    for (const page of [one, other]) {
        assert.deepEqual(complaints(page), []);
        await page.close();
    }
});

// Another tab's file kept in the moment before this tab writes its own, its word not yet come:
// this tab's write finds it and leaves it whole, says so, and takes it.
test('a file another tab kept a moment before is never written over', async () => {
    await keepVolumeSeventy();
    const page = await session.open('index.html');
    await firstFrame(page);
    const theirs = 'lodestack settings 1\nstart-level 5\ndifficulty hard\nsound on\nvolume 3\n';
    await keepAsAnotherTab(page, kSettingsPath, theirs, 'another tab');
    await pressKey(page, 'Digit9');
    await page.waitFor(`document.querySelector('#messages .line') !== null`, 10);
    assert.deepEqual(await page.evaluate(`Array.from(document.querySelectorAll('#messages .line'), line => line.textContent)`),
                     [`Lodestack: ${kSettingsPath} was changed in another tab at the same moment; that one is kept, not this one`]);
    assert.equal((await storedFiles(page))[kSettingsPath], theirs);
    await page.waitFor(`Module.FS.readFile('${kSettingsPath}', { encoding: 'utf8' }) === ${JSON.stringify(theirs)}`, 10);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// The page sleeps only in calls it reaches directly: a watch begun within the key's handling
// broke off the page's program.
test('a kept game is watched from the best scores, and the table comes back after it', async () => {
    const keeping = await session.open('index.html');
    await forgetStored(keeping);
    const name = 'easy-20261219-083037.lsr';
    await keepAsAnotherTab(keeping, `${kScoresFolder}scores`, `lodestack scores 1\neasy 61000 9 56 2026-12-19T08:30:37Z ${name}\n`,
                           'a run before');
    await keepBytesAsAnotherTab(keeping, kScoresFolder + name, readFileSync(join(process.env.LODESTACK_REPLAYS_DIR, 'long_game.lsr')),
                                'a run before');
    await keeping.close();
    const page = await session.open('index.html');
    await firstFrame(page);
    await pressKey(page, 'KeyB');
    await sleep(0.5);
    const table = await canvasRgb(page);
    await pressKey(page, 'Enter');
    await sleep(2);
    assert.deepEqual(complaints(page), []);
    assert.ok(differs(table, await canvasRgb(page), { x: 0, y: 0, width: 480, height: 480 }), 'no game is watched');
    await pressKey(page, 'Escape');
    await sleep(0.5);
    assert.ok(!differs(table, await canvasRgb(page), { x: 0, y: 0, width: 480, height: 480 }), 'the table is not back');
    assert.deepEqual(complaints(page), []);
    await page.close();
});
