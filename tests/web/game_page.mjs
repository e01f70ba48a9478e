// SPDX-License-Identifier: MIT
// What the browser tests share: where the pages are, the game's keys as a player presses them,
// the canvas and the golden frames as pixels, and the console's complaints.
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { openPage, serveFiles, startBrowser } from './browser.mjs';

export const kSize = 480;
export const kGoldenDir = process.env.LODESTACK_GOLDEN_DIR;
const kSites = [process.env.LODESTACK_WEB_SITE, process.env.LODESTACK_WEB_TEST_SITE,
                fileURLToPath(new URL('.', import.meta.url))];

export const sleep = seconds => new Promise(resolve => setTimeout(resolve, seconds * 1000));

// A browser and a server of the game's pages (the game's, those of the test programs and the
// static ones beside this file), for one test file; `open` opens one of them.
export async function startSession(browserFlags = []) {
    if (!kSites[0] || !kSites[1] || !kGoldenDir)
        throw new Error('LODESTACK_WEB_SITE, LODESTACK_WEB_TEST_SITE and LODESTACK_GOLDEN_DIR must be set');
    const { server, origin } = await serveFiles(kSites);
    const browser = await startBrowser(browserFlags);
    return {
        browser,
        origin,
        open: (page, options) => openPage(browser, `${origin}/${page}`, options),
        async close() {
            await browser.close();
            server.close();
        },
    };
}

// Plays the recording in the replay player, the game with the other programs' pictures, in a
// page of its own, as fast as it can; gives back the checksum lines it wrote (a recording cut
// short ends them with where it was cut), its exit code and what reached the console. However
// the program ends, it comes back: with the code the program ends with where it stands (as a
// recording cut short ends it) before it ever waited, when no word of its end comes; and with
// the fault when the program breaks off.
export async function checksumLinesInPage(session, recording) {
    const page = await session.open('replay_player.html');
    await page.waitFor(`typeof Module.callMain === 'function' && Module.calledRun`, 30);
    await page.evaluate(`(() => {
        const bytes = Uint8Array.from(atob('${recording.toString('base64')}'), c => c.charCodeAt(0));
        Module.FS.writeFile('game.lsr', bytes);
        window.ended = new Promise(resolve => {
            Module.onGameEnded = resolve;
            addEventListener('error', event => resolve('broke off: ' + event.message));
            const code = Module.callMain(['--replay', 'game.lsr', '--checksums', 'game.checksums']);
            if (!Module.lodestackSleep?.resume)
                resolve(code);  // it ended before it ever waited
        });
    })()`);
    const exitCode = await page.evaluate(`window.ended`);
    const lines = await page.evaluate(`Module.FS.analyzePath('game.checksums').exists ?
                                       Module.FS.readFile('game.checksums', { encoding: 'utf8' }) : ''`);
    const faults = complaints(page);
    await page.close();
    return { exitCode, lines, faults };
}

// Clicks the middle of the element that `selector` finds, with the mouse.
export async function clickOn(page, selector) {
    const { x, y } = await page.evaluate(`(() => {
        const box = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    })()`);
    for (const type of ['mousePressed', 'mouseReleased'])
        await page.send('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
}

// Each key as the browser describes it: its physical code, its value and its key code.
const kKeys = {
    Enter: ['Enter', 13],
    Escape: ['Escape', 27],
    Space: [' ', 32],
    ArrowLeft: ['ArrowLeft', 37],
    ArrowUp: ['ArrowUp', 38],
    ArrowRight: ['ArrowRight', 39],
    ArrowDown: ['ArrowDown', 40],
    KeyA: ['a', 65],
    KeyB: ['b', 66],
    PageDown: ['PageDown', 34],
    Home: ['Home', 36],
    End: ['End', 35],
    BracketRight: [']', 221],
    Period: ['.', 190],
    Comma: [',', 188],
    KeyM: ['m', 77],
    Digit9: ['9', 57],
    Digit0: ['0', 48],
};

// The modifier keys held with a key, as DevTools counts them.
export const kAlt = 1;

function keyEvent(type, code, autoRepeat = false, modifiers = 0) {
    const [key, keyCode] = kKeys[code];
    return { type, code, key, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, autoRepeat, modifiers };
}

export const keyDown = (page, code, autoRepeat, modifiers) =>
    page.send('Input.dispatchKeyEvent', keyEvent('keyDown', code, autoRepeat, modifiers));
export const keyUp = (page, code, modifiers) => page.send('Input.dispatchKeyEvent', keyEvent('keyUp', code, false, modifiers));

export async function pressKey(page, code, modifiers = 0) {
    await keyDown(page, code, false, modifiers);
    await keyUp(page, code, modifiers);
}

// A key held as a keyboard holds it: repeated key-downs every 30 ms, then the key-up.
export async function holdKey(page, code, seconds) {
    await keyDown(page, code);
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
        await sleep(0.03);
        await keyDown(page, code, true);
    }
    await keyUp(page, code);
}

// The canvas's pixels as red, green and blue bytes, row by row from the top.
export async function canvasRgb(page) {
    const base64 = await page.evaluate(`(() => {
        const canvas = document.getElementById('canvas');
        const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < rgba.length; i += 4)
            text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
        return btoa(text);
    })()`);
    return Buffer.from(base64, 'base64');
}

// A picture's pixels as red, green and blue bytes, decoded by ImageMagick from a file, or from
// `bytes` when the path is "png:-" or the like; `crop` is a geometry such as 480x480+10+20.
export function pictureRgb(path, { bytes = undefined, crop = undefined } = {}) {
    const cropping = crop ? ['-crop', crop, '+repage'] : [];
    return execFileSync(process.env.LODESTACK_CONVERT || 'convert', [path, ...cropping, '-depth', '8', 'rgb:-'],
                        { input: bytes, maxBuffer: 64 << 20 });
}

export const goldenRgb = name => pictureRgb(join(kGoldenDir, `${name}.bmp`));

// A golden frame of the page alone, in tests/golden/page: the page's menu has a footer of its
// own. With LODESTACK_UPDATE_GOLDEN=1, `shown` is written there first, for review.
export function pageGoldenRgb(name, shown = undefined) {
    const path = join(kGoldenDir, 'page', `${name}.bmp`);
    if (process.env.LODESTACK_UPDATE_GOLDEN && shown) {
        mkdirSync(dirname(path), { recursive: true });
        execFileSync(process.env.LODESTACK_CONVERT || 'convert',
                     ['-size', `${kSize}x${kSize}`, '-depth', '8', 'rgb:-', `BMP3:${path}`], { input: shown });
    }
    return pictureRgb(path);
}

// Whether the pixel at byte `at` of one picture has the colour of the one at `from` of another.
export const samePixel = (rgb, at, other, from) =>
    rgb[at] === other[from] && rgb[at + 1] === other[from + 1] && rgb[at + 2] === other[from + 2];

// Where the canvas is on the screen and how wide, in device pixels.
export const canvasOnScreen = page => page.evaluate(`(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const device = length => Math.round(length * devicePixelRatio);
    return { left: device(box.x), top: device(box.y), side: device(box.width) };
})()`);

// How many device pixels of the canvas on the screen are not of the colour of their game pixel
// in `golden`, each game pixel a square of `scale` device pixels a side; and the first of them.
export async function pixelsOffTheirSquares(page, golden, scale) {
    const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
    return offTheirSquares(Buffer.from(data, 'base64'), await canvasOnScreen(page), golden, scale);
}

// The same, in a screenshot (a PNG file's bytes) with the canvas at `left`, `top`.
export function offTheirSquares(png, { left, top }, golden, scale) {
    const side = kSize * scale;
    const crop = `${side}x${side}+${left}+${top}`;
    const shot = pictureRgb('png:-', { bytes: png, crop });
    if (shot.length !== side * side * 3)
        return { wrong: side * side, first: `the canvas is not at ${crop} on the screen` };
    let wrong = 0, first = null;
    for (let y = 0; y < side; ++y)
        for (let x = 0; x < side; ++x) {
            const from = 3 * (Math.floor(y / scale) * kSize + Math.floor(x / scale));
            if (!samePixel(shot, 3 * (y * side + x), golden, from) && wrong++ === 0)
                first = `(${x}, ${y})`;
        }
    return { wrong, first };
}

// How many pixels differ within the rectangle (the whole frame when none is given), and the
// first that does.
export function compareRgb(shown, expected, { x = 0, y = 0, width = kSize, height = kSize } = {}) {
    if (shown.length !== kSize * kSize * 3 || expected.length !== kSize * kSize * 3)
        return { differing: -1, first: `sizes ${shown.length} and ${expected.length} bytes` };
    let differing = 0;
    let first = null;
    for (let row = y; row < y + height; ++row)
        for (let column = x; column < x + width; ++column) {
            const at = 3 * (row * kSize + column);
            if (!samePixel(shown, at, expected, at) && differing++ === 0)
                first = `(${column}, ${row})`;
        }
    return { differing, first };
}

export const kWell = { x: 30, y: 30, width: 200, height: 420 };
export const differs = (a, b, area) => compareRgb(a, b, area).differing !== 0;

// The well's cells, 20 pixels square, that differ from the game's background picture: the
// piece's, in a fresh game.
export function pieceCells(shown, emptyWell) {
    const cells = [];
    for (let row = 0; row < 21; ++row)
        for (let column = 0; column < 10; ++column) {
            const cell = { x: kWell.x + 20 * column, y: kWell.y + 20 * row, width: 20, height: 20 };
            if (differs(shown, emptyWell, cell))
                cells.push({ row, column });
        }
    return cells;
}
export const leftmostColumn = cells => Math.min(...cells.map(cell => cell.column));
export const lowestRow = cells => Math.max(...cells.map(cell => cell.row));
export const kEmptyWell = pictureRgb(fileURLToPath(new URL('../../res/playfield.bmp', import.meta.url)));
export const kPausePanel = { x: 31, y: 250, width: 198, height: 59 };

// Waits for the canvas's first picture: before it the canvas is opaque black all over.
export async function firstFrame(page) {
    await page.waitFor(`(() => {
        const rgba = document.getElementById('canvas').getContext('2d').getImageData(0, 0, ${kSize}, ${kSize}).data;
        for (let i = 0; i < rgba.length; i += 4)
            if (rgba[i] || rgba[i + 1] || rgba[i + 2])
                return true;
        return false;
    })()`);
    return canvasRgb(page);
}

// What reached the console at the levels that tell of a fault; the browser's advice on
// reading a canvas often is about the tests' own reads.
export const complaints = page => page.console.filter(entry =>
    ['error', 'warning', 'exception', 'assert'].includes(entry.level) && !entry.text.includes('willReadFrequently'));

// Frames shown on the page's canvas from now on, each as its checksum; a menu's footer is the
// page's own, and is taken for the other programs' before the checksum.
const kWatchFrames = `(() => {
    window.shownFrames = [];
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        put.apply(this, args);
        if (this.canvas.isConnected)
            window.shownFrames.push(this.getImageData(0, 0, 480, 480).data);
    };
})()`;
export const watchFrames = page => page.evaluate(kWatchFrames);
// The same, from the page's first script on: for `beforeLoad`.
export const watchFramesFromTheStart = page => page.send('Page.addScriptToEvaluateOnNewDocument', { source: kWatchFrames });

const kRes = fileURLToPath(new URL('../../res/', import.meta.url));
// The menu background's last rows, under the footer's first line, which no menu screen covers.
const kFooterRows = 22;
const footerOf = picture => picture.subarray(picture.length - kFooterRows * 480 * 3).toString('base64');

export const shownChecksums = page => page.evaluate(`(() => {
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

// The files the browser keeps for the page, by path, as text.
export const kStoredFiles = `new Promise((resolve, reject) => {
    const opening = indexedDB.open('lodestack', 1);
    opening.onerror = () => reject(opening.error);
    opening.onsuccess = () => {
        const all = opening.result.transaction('files').objectStore('files').getAll();
        all.onsuccess = () => {
            opening.result.close();
            resolve(Object.fromEntries(all.result.map(({ path, bytes }) => [path, new TextDecoder().decode(bytes)])));
        };
    };
})`;
export const storedFiles = page => page.evaluate(kStoredFiles);

// Puts `bytes` in the browser's storage as the file `path`, as another tab keeps it, with the
// stamp `stamp`, and tells no other tab.
export const keepBytesAsAnotherTab = (page, path, bytes, stamp) => page.evaluate(`new Promise(resolve => {
    const opening = indexedDB.open('lodestack', 1);
    opening.onsuccess = () => {
        const putting = opening.result.transaction('files', 'readwrite');
        putting.objectStore('files').put({ path: ${JSON.stringify(path)}, stamp: ${JSON.stringify(stamp)},
                                           bytes: Uint8Array.from(atob('${Buffer.from(bytes).toString('base64')}'), c => c.charCodeAt(0)) });
        putting.oncomplete = () => resolve(opening.result.close());
    };
})`);
export const keepAsAnotherTab = (page, path, text, stamp) => keepBytesAsAnotherTab(page, path, Buffer.from(text), stamp);
