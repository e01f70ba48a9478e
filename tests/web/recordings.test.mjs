// SPDX-License-Identifier: MIT
// Recordings on the page, in headless Chromium: a game played there and saved plays in the
// Linux program to the same lines as in the replay player; a kept replay dropped on the page
// plays there frame for frame, and so does one opened as a link; a file or a link that is no
// whole recording gets the Linux program's own line, and a file's name reaches the page as text
// alone.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { constants, deflateSync, inflateSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import {
    canvasRgb, checksumLinesInPage, clickOn, compareRgb, complaints, firstFrame, goldenRgb, holdKey, kEmptyWell,
    pictureRgb, pieceCells, pressKey, sleep, startSession,
} from './game_page.mjs';

const kReplays = process.env.LODESTACK_REPLAYS_DIR;
const kLinuxProgram = process.env.LODESTACK_LINUX_PROGRAM;
const kRes = fileURLToPath(new URL('../../res/', import.meta.url));
const kMarkup = '<img src=x onerror=alert(1)>';

let session, scratch;
before(async () => {
    if (!kReplays || !kLinuxProgram)
        throw new Error('LODESTACK_REPLAYS_DIR and LODESTACK_LINUX_PROGRAM must be set');
    scratch = mkdtempSync(join(tmpdir(), 'lodestack-recordings-'));
    session = await startSession();
    await session.browser.send('Browser.setDownloadBehavior',
                               { behavior: 'allowAndName', downloadPath: scratch, eventsEnabled: true });
});
after(async () => {
    await session?.close();
    if (scratch)
        rmSync(scratch, { recursive: true, force: true });
});

// A copy of `bytes` as the file `name` in a folder of its own; its path.
function fileNamed(name, bytes) {
    const folder = mkdtempSync(join(scratch, 'file-'));
    writeFileSync(join(folder, name), bytes);
    return join(folder, name);
}

// The Linux program's run of a recording, from the recording's folder so that its lines name it
// as the page does: its exit code, its checksum lines and what it wrote on its standard error.
function playInLinuxProgram(path) {
    const folder = join(path, '..');
    const name = path.slice(folder.length + 1);
    const run = spawnSync(kLinuxProgram, ['--replay', name, '--checksums', 'game.checksums', '--headless'],
                          { cwd: folder, encoding: 'utf8', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
    let lines = '';
    try {
        lines = readFileSync(join(folder, 'game.checksums'), 'utf8');
    } catch {
        // none written
    }
    const said = run.stderr.split('\n').filter(line => line && !line.startsWith('ALSA lib'));
    return { exitCode: run.status, lines, said };
}

// Clicks Save recording and waits for the download: its name and its bytes. One listener, there
// before the click, hears both the download's start and its end: the browser may send them in one
// read of its pipe, whose messages reach the listeners in turn before any awaiting goes on.
async function saveRecording(page) {
    const saved = new Promise(resolve => {
        let begun;
        const completed = new Set();
        session.browser.on(message => {
            if (message.method === 'Browser.downloadWillBegin' && !begun)
                begun = message.params;
            else if (message.method === 'Browser.downloadProgress' && message.params.state === 'completed')
                completed.add(message.params.guid);
            if (begun && completed.has(begun.guid))
                resolve(begun);
        });
    });
    await clickOn(page, '#save');
    const { guid, suggestedFilename } = await saved;
    return { name: suggestedFilename, bytes: readFileSync(join(scratch, guid)) };
}

// Drops the file at `path` on the page, as a player drags it there from elsewhere.
async function drop(page, path) {
    const data = { items: [], files: [path], dragOperationsMask: 1 };
    for (const type of ['dragEnter', 'dragOver', 'drop'])
        await page.send('Input.dispatchDragEvent', { type, x: 240, y: 240, data });
}

const shownLines = page => page.evaluate(`Array.from(document.querySelectorAll('#messages .line'), line => line.textContent)`);
const hasEnded = page => page.evaluate(`!document.getElementById('ended').hidden`);

// A short game: a few moves, a pause, the menu and Exit.
async function playShortGame(page) {
    await pressKey(page, 'Enter');
    await sleep(1.8);
    await holdKey(page, 'ArrowLeft', 0.2);
    await pressKey(page, 'ArrowUp');
    await holdKey(page, 'ArrowDown', 0.3);
    await pressKey(page, 'Space');
    await sleep(0.3);
    await pressKey(page, 'Space');
    await holdKey(page, 'Escape', 0.2);
    await pressKey(page, 'Escape');
    await sleep(0.2);
    await pressKey(page, 'Enter');
}

test('a game played on the page and saved plays in the Linux program to the lines the replay player gives', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await playShortGame(page);
    await page.waitFor(`!document.getElementById('ended').hidden`);
    const { name, bytes } = await saveRecording(page);
    assert.match(name, /^lodestack-\d{4}-\d\d-\d\d-\d{6}\.lsr$/);

    const linux = playInLinuxProgram(fileNamed(name, bytes));
    assert.deepEqual(linux.said, []);
    assert.equal(linux.exitCode, 0);
    const inPage = await checksumLinesInPage(session, bytes);
    assert.deepEqual(inPage.faults, []);
    assert.equal(inPage.exitCode, 0);
    assert.equal(inPage.lines, linux.lines);
    // The menu, the game's first piece falling, moved, turned and dropped, the pause, the menu
    // again and its cursor on Exit: a dozen pictures at least.
    const frames = linux.lines.split('\n').filter(line => /^\d+ /.test(line));
    assert.ok(new Set(frames.map(line => line.split(' ')[2])).size >= 10, `the game barely changed:\n${linux.lines}`);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// Saved while the game goes on, a recording is whole up to that moment: it plays to exit 0, its
// frames those of the whole game saved after Exit, as far as it goes, its last line the score as
// it was when saved.
test('a recording saved in the middle of a game is whole up to that moment', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await pressKey(page, 'Enter');
    await sleep(1.8);
    await holdKey(page, 'ArrowLeft', 0.2);
    await holdKey(page, 'ArrowDown', 0.6);
    const middle = await saveRecording(page);
    await pressKey(page, 'ArrowUp');
    await holdKey(page, 'ArrowDown', 0.3);
    await holdKey(page, 'Escape', 0.2);
    await pressKey(page, 'Escape');
    await sleep(0.2);
    await pressKey(page, 'Enter');
    await page.waitFor(`!document.getElementById('ended').hidden`);
    const whole = await saveRecording(page);

    const part = playInLinuxProgram(fileNamed(middle.name, middle.bytes));
    assert.deepEqual(part.said, []);
    assert.equal(part.exitCode, 0, 'the recording saved in the middle is not whole');
    const all = playInLinuxProgram(fileNamed(whole.name, whole.bytes));
    assert.equal(all.exitCode, 0);
    const frames = lines => lines.split('\n').filter(line => /^\d+ /.test(line));
    const partFrames = frames(part.lines), allFrames = frames(all.lines);
    assert.ok(partFrames.length >= 10 && partFrames.length < allFrames.length,
              `${partFrames.length} frames saved in the middle, ${allFrames.length} in the whole game`);
    assert.deepEqual(partFrames, allFrames.slice(0, partFrames.length));
    assert.match(part.lines.trimEnd().split('\n').at(-1), /^score \d+ level 1$/);
    const inPage = await checksumLinesInPage(session, middle.bytes);
    assert.equal(inPage.exitCode, 0);
    assert.equal(inPage.lines, part.lines);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// Frames shown on the page's canvas from now on, each as its checksum; a menu's footer is the
// page's own, and is taken for the other programs' before the checksum.
const watchFrames = page => page.evaluate(`(() => {
    window.shownFrames = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        if (this.canvas.isConnected)
            window.shownFrames.push(this.getImageData(0, 0, 480, 480).data);
    };
})()`);

const kFooterRows = 40;  // the menu background's last rows, which no menu screen covers
const footerOf = picture => picture.subarray(picture.length - kFooterRows * 480 * 3).toString('base64');

const shownChecksums = page => page.evaluate(`(() => {
    const decode = text => Uint8Array.from(atob(text), c => c.charCodeAt(0));
    const pageFooter = decode('${footerOf(pictureRgb(join(kRes, 'page', 'menu_background.bmp')))}');
    const commonFooter = decode('${footerOf(pictureRgb(join(kRes, 'menu_background.bmp')))}');
    const footerAt = 480 * 3 * (480 - ${kFooterRows});
    return window.shownFrames.map(rgba => {
        const rgb = new Uint8Array(480 * 480 * 3);
        for (let from = 0, to = 0; from < rgba.length; from += 4, to += 3)
            rgb.set(rgba.subarray(from, from + 3), to);
        if (pageFooter.every((byte, i) => rgb[footerAt + i] === byte))
            rgb.set(commonFooter, footerAt);
        // The checksum as app/checksums.h defines it, worked out here apart from the game's code:
        // pixels 0x00RRGGBB two to a 64-bit word, the words in turn to eight lanes, folded at the end.
        const kMask = (1n << 64n) - 1n, kFactor = 0x9E3779B97F4A7C15n;
        const mix = value => {
            value ^= value >> 33n;
            value = (value * 0xFF51AFD7ED558CCDn) & kMask;
            value ^= value >> 33n;
            value = (value * 0xC4CEB9FE1A85EC53n) & kMask;
            return value ^ (value >> 33n);
        };
        const lanes = Array.from({ length: 8 }, (_, i) => (kFactor * BigInt(i + 1)) & kMask);
        const pixel = at => (rgb[at] << 16) | (rgb[at + 1] << 8) | rgb[at + 2];
        let words = 0;
        for (let at = 0; at < rgb.length; at += 6, ++words) {
            const word = BigInt(pixel(at)) | (BigInt(pixel(at + 3)) << 32n);
            lanes[words % 8] = ((lanes[words % 8] ^ word) * kFactor) & kMask;
        }
        let total = BigInt(words);
        for (const lane of lanes)
            total = mix(total ^ lane);
        return 'lanes8:' + total.toString(16).padStart(16, '0');
    });
})()`);

test('a kept replay dropped on the page plays there, at its pace, to the frames of its lines', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await watchFrames(page);
    const startedAt = Date.now();
    await drop(page, join(kReplays, 'xvfb_linux.lsr'));
    await page.waitFor(`document.getElementById('watching').textContent === 'Playing the recording xvfb_linux.lsr'`);
    await page.waitFor(`!document.getElementById('ended').hidden`, 30);
    const playedMs = Date.now() - startedAt;

    const kept = readFileSync(join(kReplays, 'xvfb_linux.checksums'), 'utf8').split('\n').filter(line => /^\d+ /.test(line));
    const keptTicks = kept.map(line => Number(line.split(' ')[1]));
    const recordedMs = keptTicks[keptTicks.length - 1] - keptTicks[0];
    assert.ok(playedMs >= recordedMs, `it played in ${playedMs} ms, not at the pace of its ${recordedMs} ms`);
    assert.deepEqual(await shownChecksums(page), kept.map(line => line.split(' ')[2]));
    assert.deepEqual(await shownLines(page), []);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A file that is no whole recording: the same line as the Linux program's, on the page, and
// the game on the page goes on. The first bytes of a kept replay with a record that no
// recording has.
function damaged() {
    const bytes = Buffer.from(readFileSync(join(kReplays, 'xvfb_linux.lsr')));
    bytes[10] = 0xb5;
    return bytes;
}

// The kept replay, whole but for its quit message's exit code: 42, which the game never quits
// with.
function quitWith42() {
    const bytes = Buffer.from(readFileSync(join(kReplays, 'xvfb_linux.lsr')));
    bytes.writeInt32LE(42, bytes.length - 4);
    return bytes;
}

const kDamagedRecordings = [
    { name: 'a record that no recording has', bytes: damaged },
    { name: 'a quit message with a code the game never quits with', bytes: quitWith42 },
];

test('a damaged recording, opened with the file picker, is refused with the Linux program\'s line, and the game goes on', async t => {
    for (const { name, bytes } of kDamagedRecordings)
        await t.test(name, async () => {
            const page = await session.open('index.html');
            const menu = await firstFrame(page);
            const path = fileNamed('damaged.lsr', bytes());
            const { said, exitCode } = playInLinuxProgram(path);
            assert.equal(exitCode, 2);
            assert.equal(said.length, 1, said.join('\n'));

            const { root } = await page.send('DOM.getDocument');
            const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#file' });
            await page.send('DOM.setFileInputFiles', { nodeId, files: [path] });
            await page.waitFor(`document.querySelectorAll('#messages .line').length > 0`);
            assert.deepEqual(await shownLines(page), said);
            assert.equal(await page.evaluate(`document.getElementById('watching').hidden`), true);
            assert.equal(compareRgb(await canvasRgb(page), menu).differing, 0, 'the menu is gone');
            await pressKey(page, 'Enter');
            await sleep(1.8);
            assert.equal(pieceCells(await canvasRgb(page), kEmptyWell).length, 4, 'the game on the page did not go on');
            assert.deepEqual(complaints(page), []);
            await page.close();
        });
});

// Recordings that end before the game does: the page plays them to where they end, and then
// ends as the Linux program does, with its line, and the replay player gives its checksum lines,
// the cut line last; the program ends either after it has handed control back to the page to
// wait, or before it ever has.
const kCutRecordings = [
    {
        // Saved whole, it ends with the close it was saved at; torn inside that last record.
        name: 'a recording saved during a game, its last byte lost',
        async make(page) {
            await pressKey(page, 'Enter');
            await sleep(1.8);
            await holdKey(page, 'ArrowRight', 0.2);
            const { name, bytes } = await saveRecording(page);
            return { name, bytes: bytes.subarray(0, bytes.length - 1) };
        },
    },
    {
        // The page's processor slowed six times, as on a small machine: a pass then takes
        // milliseconds, and the seed of a new piece, read in the gravity step, is a later tick
        // than the loop's reading before it. Played at its pace, that reading once put the page
        // to sleep inside the step, where it cannot wake, and the program broke off.
        name: 'one recorded on a slow machine, pieces dropped, its last byte lost',
        async make(page) {
            await page.send('Emulation.setCPUThrottlingRate', { rate: 6 });
            await pressKey(page, 'Enter');
            await sleep(1.8);
            await holdKey(page, 'ArrowDown', 2.5);
            await page.send('Emulation.setCPUThrottlingRate', { rate: 1 });
            const { name, bytes } = await saveRecording(page);
            return { name, bytes: bytes.subarray(0, bytes.length - 1) };
        },
    },
    {
        name: 'one that ends right after the game\'s set-up',
        make: async () => ({ name: 'cut.lsr', bytes: Buffer.from('LSRP\x01\xa0\x10\x27\x00\x00\xc1', 'latin1') }),
    },
];

test('a recording cut short plays to where it ends, and then ends as in the Linux program', async t => {
    for (const { name, make } of kCutRecordings)
        await t.test(name, async () => {
            const page = await session.open('index.html');
            await firstFrame(page);
            const recording = await make(page);
            const path = fileNamed(recording.name, recording.bytes);
            const linux = playInLinuxProgram(path);
            assert.equal(linux.exitCode, 3, 'the Linux program does not find it cut short');
            const inPage = await checksumLinesInPage(session, recording.bytes);
            assert.deepEqual(inPage.faults, []);
            assert.equal(inPage.exitCode, 3);
            assert.equal(inPage.lines, linux.lines);
            await drop(page, path);
            await page.waitFor(`!document.getElementById('ended').hidden`, 20);
            assert.deepEqual(await shownLines(page), linux.said);
            assert.deepEqual(complaints(page), []);
            await page.close();
        });
});

// Whole or not, a file named as markup shows its name as it is, and runs nothing.
const kMarkupFiles = [
    { name: 'a whole recording', bytes: () => readFileSync(join(kReplays, 'xvfb_linux.lsr')), shownIn: '#watching' },
    { name: 'a damaged one', bytes: damaged, shownIn: '#messages .line' },
];

test(`a file named ${kMarkup}.lsr shows its name as text, and runs nothing`, async t => {
    for (const { name, bytes, shownIn } of kMarkupFiles)
        await t.test(name, async () => {
            const page = await session.open('index.html');
            await firstFrame(page);
            await page.evaluate(`window.alerted = false; window.alert = () => { window.alerted = true; }`);
            await drop(page, fileNamed(`${kMarkup}.lsr`, bytes()));
            await page.waitFor(`document.querySelector(${JSON.stringify(shownIn)})?.textContent.includes('.lsr')`);
            await sleep(0.3);
            const text = await page.evaluate(`document.querySelector(${JSON.stringify(shownIn)}).textContent`);
            assert.ok(text.includes(`${kMarkup}.lsr`), text);
            assert.equal(await page.evaluate(`document.querySelectorAll('img').length`), 0, 'the name became markup');
            assert.equal(await page.evaluate(`window.alerted`), false);
            assert.deepEqual(complaints(page), []);
            await page.close();
        });
});

// Every 10 ms a timer notes how long it has been since it last fired, and whether the canvas
// shown has changed since then.
const kWatchPage = `(() => {
    const look = () => {
        const canvas = document.getElementById('canvas');
        const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let sum = 0;
        for (let i = 0; i < rgba.length; i += 4)
            sum = (sum * 31 + rgba[i] + rgba[i + 1] + rgba[i + 2]) >>> 0;
        return sum;
    };
    window.watch = { fired: 0, last: performance.now(), longestGapMs: 0, changes: 0, picture: look() };
    setInterval(() => {
        const now = performance.now();
        watch.fired++;
        watch.longestGapMs = Math.max(watch.longestGapMs, now - watch.last);
        watch.last = now;
        const picture = look();
        if (picture !== watch.picture)
            watch.changes++;
        watch.picture = picture;
    }, 10);
})()`;

test('a long recording is read while the game shown goes on, and the page answers throughout', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await pressKey(page, 'Enter');  // a game begun, its piece falling
    // 2 MB of nothing but readings of one tick, which once held the page for minutes.
    const path = fileNamed('repeats.lsr', Buffer.concat([Buffer.from('LSRP\x01\x01', 'latin1'),
                                                         Buffer.alloc((2 << 20) - 6, 0xff)]));
    const linux = playInLinuxProgram(path);
    assert.equal(linux.exitCode, 3);
    await page.evaluate(kWatchPage);
    await sleep(2);
    await drop(page, path);
    await page.waitFor(`!document.getElementById('ended').hidden`, 20);
    const watch = await page.evaluate(`({ ...watch })`);
    assert.ok(watch.fired > 100, `the timer fired ${watch.fired} times`);
    assert.ok(watch.longestGapMs < 250, `the page stood still for ${watch.longestGapMs} ms`);
    assert.ok(watch.changes >= 2, `the canvas changed ${watch.changes} times`);
    assert.deepEqual(await shownLines(page), linux.said);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('a file larger than any recording is refused before it is read', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await page.evaluate(`(() => {
        window.reads = 0;
        for (const [kind, names] of [[Blob, ['arrayBuffer', 'text', 'stream', 'slice']],
                                     [FileReader, ['readAsArrayBuffer', 'readAsText', 'readAsDataURL', 'readAsBinaryString']]])
            for (const name of names) {
                const read = kind.prototype[name];
                kind.prototype[name] = function (...args) { window.reads++; return read.apply(this, args); };
            }
    })()`);
    const path = join(mkdtempSync(join(scratch, 'large-')), 'large.lsr');
    writeFileSync(path, 'LSRP\x01');
    truncateSync(path, (64 << 20) + 1);  // one byte more than 64 MB, with no room taken on the disk
    await drop(page, path);
    await page.waitFor(`document.querySelectorAll('#messages .line').length > 0`);
    assert.deepEqual(await shownLines(page), ['Lodestack: large.lsr: larger than any recording, over 64 MB']);
    assert.equal(await page.evaluate(`window.reads`), 0, 'the file was read');
    assert.equal(await hasEnded(page), false);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A game as a link: the recording deflated (zlib's format, as CompressionStream's 'deflate'
// makes it) and in base64url after #replay=.
const linkTo = bytes => '#replay=' + deflateSync(bytes).toString('base64url');

// A link pasted into the address of the page open, which plays it as a link opened afresh does
// (the cut links below are opened afresh).
test('a kept replay opened as a link plays there, at its pace, to the frames of its lines', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await watchFrames(page);
    await page.evaluate(`location.hash = ${JSON.stringify(linkTo(readFileSync(join(kReplays, 'xvfb_linux.lsr'))))}`);
    await page.waitFor(`document.getElementById('watching').textContent === 'Playing the recording link.lsr'`);
    await page.waitFor(`!document.getElementById('ended').hidden`, 30);
    const kept = readFileSync(join(kReplays, 'xvfb_linux.checksums'), 'utf8').split('\n').filter(line => /^\d+ /.test(line));
    assert.deepEqual(await shownChecksums(page), kept.map(line => line.split(' ')[2]));
    assert.deepEqual(await shownLines(page), []);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('a link cut short, or damaged, gets the line the Linux program gives the bytes that inflate, and the page plays on', async t => {
    const whole = deflateSync(readFileSync(join(kReplays, 'xvfb_linux.lsr'))).toString('base64url');
    const kLinks = [
        { name: 'cut at a quarter', text: whole.slice(0, Math.floor(whole.length / 4)) },
        { name: 'cut at a half, a character that is no whole byte', text: whole.slice(0, 4 * Math.floor(whole.length / 8) + 1) },
        { name: 'cut at seven eighths', text: whole.slice(0, Math.floor(whole.length * 7 / 8)) },
        { name: 'with a character no base64url has', text: whole.slice(0, 10) + '!' + whole.slice(11) },
        { name: 'empty', text: '' },
    ];
    for (const { name, text } of kLinks)
        await t.test(name, async () => {
            let inflates = Buffer.alloc(0);
            if (/^[A-Za-z0-9_-]*$/.test(text)) {
                const packed = Buffer.from(text.length % 4 === 1 ? text.slice(0, -1) : text, 'base64url');
                try {
                    inflates = inflateSync(packed, { finishFlush: constants.Z_SYNC_FLUSH });
                } catch {
                    inflates = Buffer.alloc(0);
                }
            }
            const linux = playInLinuxProgram(fileNamed('link.lsr', inflates));
            assert.equal(linux.said.length, 1, linux.said.join('\n'));
            const page = await session.open('index.html#replay=' + text);
            await firstFrame(page);
            await page.waitFor(`document.querySelectorAll('#messages .line').length > 0`, 20);
            assert.deepEqual(await shownLines(page), linux.said);
            assert.deepEqual(complaints(page), []);
            await page.close();
        });
});

test('Copy link puts the recording shown in the address, which opens it again', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await drop(page, join(kReplays, 'xvfb_wine.lsr'));
    await page.waitFor(`document.getElementById('watching').textContent === 'Playing the recording xvfb_wine.lsr'`);
    await clickOn(page, '#copy-link');
    await page.waitFor(`location.hash.startsWith('#replay=')`);
    const hash = await page.evaluate('location.hash');
    const bytes = inflateSync(Buffer.from(hash.slice('#replay='.length), 'base64url'));
    assert.deepEqual(bytes, readFileSync(join(kReplays, 'xvfb_wine.lsr')));
    assert.equal(await page.evaluate(`location.search`), '', 'the recording went into what is sent');
    await page.close();
});

// The keys the other programs' tests press: paused, twice the pace, from the start 20 s on; the
// frame and its bar are the golden picture, a step on and back again come back to it, and Enter
// takes the game over.
test('a recording watched on the page: paused, sped up and seeked, its frame and bar are the golden picture, then taken over', async () => {
    const page = await session.open('index.html');
    await firstFrame(page);
    await drop(page, join(kReplays, 'long_game.lsr'));
    await page.waitFor(`document.getElementById('watching').textContent === 'Playing the recording long_game.lsr'`);
    await sleep(0.5);
    for (const key of ['Space', 'BracketRight', 'Home', 'ArrowRight', 'ArrowRight'])
        await pressKey(page, key);
    await sleep(0.5);
    const golden = goldenRgb('viewer/replay_paused');
    assert.equal(compareRgb(await canvasRgb(page), golden).differing, 0, 'not the golden picture');
    await pressKey(page, 'Period');
    await sleep(0.3);
    assert.notEqual(compareRgb(await canvasRgb(page), golden).differing, 0, 'a step on changed nothing');
    await pressKey(page, 'Comma');
    await sleep(0.3);
    assert.equal(compareRgb(await canvasRgb(page), golden).differing, 0, 'a step back is not where it was');

    // Taken over there: the game saved is the kept one up to the moment, then the player's, and
    // plays in the Linux program and in the page to its end, where it was saved.
    await pressKey(page, 'Enter');
    await sleep(0.3);
    await holdKey(page, 'ArrowLeft', 0.3);
    const { bytes } = await saveRecording(page);
    const linux = playInLinuxProgram(fileNamed('taken.lsr', bytes));
    assert.equal(linux.exitCode, 0, linux.said.join('\n'));  // saved whole, as if the window closed then
    const kept = readFileSync(join(kReplays, 'long_game.checksums'), 'utf8').split('\n');
    const firstTick = Number(kept[0].split(' ')[1]);
    const before = kept.filter(line => /^\d+ /.test(line) && Number(line.split(' ')[1]) - firstTick < 19000);
    assert.deepEqual(linux.lines.split('\n').slice(0, before.length), before);
    assert.ok(linux.lines.split('\n').length > before.length + 2, 'nothing of the player\'s game was recorded');
    const inPage = await checksumLinesInPage(session, bytes);
    assert.deepEqual(inPage.faults, []);
    assert.equal(inPage.exitCode, 0);
    assert.equal(inPage.lines, linux.lines, 'the page plays the game taken over to other lines');
    assert.deepEqual(complaints(page), []);
    await page.close();
});
