// SPDX-License-Identifier: MIT
// The game's page on phones and a tablet as headless Chromium emulates them, screen, device
// pixels and touch: the canvas fits at a whole number of device pixels a game pixel beside the
// touch controls, upright and on its side; the controls play the game as the keys do; and no
// touch on them or on the canvas scrolls or zooms the page.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { after, before, test } from 'node:test';

import {
    canvasRgb, compareRgb, complaints, firstFrame, goldenRgb, kEmptyWell, kPausePanel, leftmostColumn,
    lowestRow, pageGoldenRgb, pieceCells, pixelsOffTheirSquares, sleep, startSession,
} from './game_page.mjs';

let session;
before(async () => { session = await startSession(); });
after(() => session.close());

const openOnTouchScreen = ({ width, height, ratio }) => session.open('index.html', {
    width, height,
    beforeLoad: async page => {
        await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: ratio, mobile: true });
        await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    },
});

// Screens in CSS pixels, their device pixel ratio, and the canvas's side in CSS pixels, worked
// out from the controls' room: each control is (width - 48) / 6 or (height - 16) / 8 CSS pixels,
// whichever is less, from 44 to 64, a pad three of them and two gaps of 6 wide and two and a gap
// high, with margins of 8; the line under the canvas takes 54 (a gap of 10 and a button of 44).
// Upright the pads go below the canvas, on its side beside it. A whole number of device pixels a
// game pixel is kept where it fills seven eighths of the room or more; elsewhere the canvas fills
// the room, shown smoothly.
const kUpright = { name: 'a phone upright, 390 by 844 at a ratio of 3', width: 390, height: 844, ratio: 3, side: 374,
                   smooth: true };
const kOnItsSide = { name: 'the same phone on its side', width: 844, height: 390, ratio: 3, side: 320 };
const kScreens = [
    kUpright,  // 374 CSS pixels across, 1122 device pixels: twice 480 (960) is under seven eighths
    kOnItsSide,  // controls of 46.75: 507.5 across between the pads, 320 high: 960, twice 480 exactly
    // 344 across, 688 device pixels: once 480 is too little
    { name: 'a small phone, 360 by 640 at 2', width: 360, height: 640, ratio: 2, side: 344, smooth: true },
    { name: 'a tablet, 768 by 1024 at 2', width: 768, height: 1024, ratio: 2, side: 720 },  // 1504 across: three times
    // Not even one device pixel a game pixel fits across: the canvas takes the width it has.
    { name: 'an old phone, 320 by 568 at 1', width: 320, height: 568, ratio: 1, side: 304, smooth: true },
    // Controls of 44: 320 across between the pads, 360 - 54 - 16 = 290 high, 580 device pixels
    { name: 'a small phone on its side, 640 by 360 at 2', width: 640, height: 360, ratio: 2, side: 290, smooth: true },
];

const kControls = ['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space', 'Enter', 'Escape'];
const kSmallestControl = 44;  // CSS pixels a side, for a thumb

const layout = page => page.evaluate(`(() => {
    const box = element => {
        const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
        return { left, top, right, bottom, width, height };
    };
    return {
        width: innerWidth,
        height: innerHeight,
        scrollWidth: document.documentElement.scrollWidth,
        canvas: box(document.getElementById('canvas')),
        stage: box(document.getElementById('stage')),
        controls: Array.from(document.querySelectorAll('button[data-key]'),
                             button => ({ key: button.dataset.key, visible: button.checkVisibility(), ...box(button) })),
        pageButtons: Array.from(document.querySelectorAll('button:not([data-key])'),
                                button => ({ id: button.id, visible: button.checkVisibility(), ...box(button) })),
    };
})()`);

// The picture shown over the canvas where the game is enlarged smoothly: its side in device
// pixels and its pixels as red, green and blue bytes.
const viewRgb = async page => {
    await sleep(0.1);  // painted with the browser's next frame
    const { side, base64 } = await page.evaluate(`(() => {
        const view = document.getElementById('view');
        const rgba = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
        let text = '';
        for (let i = 0; i < rgba.length; i += 4)
            text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
        return { side: view.width, base64: btoa(text) };
    })()`);
    return { side, rgb: Buffer.from(base64, 'base64') };
};

// How far a colour of the browser's filtering may be from ImageMagick's: their rounding differs
// (16 at most in practice); a row or a column dropped, or pixels merely blurred, are far more.
const kFilterLeeway = 24;

// A frame as sharp bilinear enlarges it to `side` pixels, by ImageMagick: each pixel a square at
// the next whole factor, then each pixel of the result from the four nearest of those.
const sharpBilinear = (rgb, side) => execFileSync(process.env.LODESTACK_CONVERT || 'convert', [
    '-size', '480x480', '-depth', '8', 'rgb:-', '-sample', `${100 * Math.ceil(side / 480)}%`,
    '-interpolate', 'bilinear', '-interpolative-resize', `${side}x${side}!`, '-depth', '8', 'rgb:-',
], { input: rgb, maxBuffer: 64 << 20 });

const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const inside = (box, width, height) => box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
const isWhole = value => Math.abs(value - Math.round(value)) < 1e-6;

for (const screen of kScreens)
    test(`the page fits ${screen.name}`, async () => {
        const page = await openOnTouchScreen(screen);
        await firstFrame(page);
        const { width, height, scrollWidth, canvas, stage, controls, pageButtons } = await layout(page);
        assert.ok(scrollWidth <= width, `the page is ${scrollWidth} CSS pixels wide on a screen of ${width}`);
        assert.ok(inside(canvas, width, height), `the canvas lies at ${JSON.stringify(canvas)}`);
        // A whole number of device pixels a game pixel, each a crisp square, where that fills
        // nearly all the room; else the frame enlarged smoothly to fill it, no row or column lost.
        const scale = canvas.width * screen.ratio / 480;
        if (screen.smooth) {
            const view = await viewRgb(page);
            assert.equal(view.side, Math.round(canvas.width * screen.ratio), 'the picture shown is not the canvas\'s size');
            const expected = sharpBilinear(pageGoldenRgb('menu_start'), view.side);
            let worst = 0;
            for (let i = 0; i < view.rgb.length; ++i)
                worst = Math.max(worst, Math.abs(view.rgb[i] - expected[i]));
            assert.ok(worst <= kFilterLeeway, `a colour of the shown picture is ${worst} off the golden menu enlarged`);
        } else {
            assert.ok(isWhole(scale), `${scale} device pixels a game pixel`);
            assert.ok(isWhole(canvas.left * screen.ratio) && isWhole(canvas.top * screen.ratio),
                      `the canvas is not on a whole device pixel: ${canvas.left}, ${canvas.top}`);
            const { wrong, first } = await pixelsOffTheirSquares(page, pageGoldenRgb('menu_start'), scale);
            assert.equal(wrong, 0, `${wrong} device pixels are not their game pixel's colour, the first at ${first}`);
        }
        assert.deepEqual(complaints(page), []);
        await page.close();
    });

// Fingers on the touch screen, each on a control or a point, each lifted alone.
function fingers(page) {
    const down = new Map();  // id -> point
    let nextId = 1;
    const centreOf = key => page.evaluate(`(() => {
        const box = document.querySelector('[data-key=${key}]').getBoundingClientRect();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    })()`);
    const touch = {
        async put(point) {
            const id = nextId++;
            down.set(id, { ...point, id });
            await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [...down.values()] });
            return id;
        },
        async move(id, point) {
            down.set(id, { ...point, id });
            await page.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [...down.values()] });
        },
        async lift(id) {
            const point = down.get(id);
            down.delete(id);
            await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point] });
        },
        press: async key => touch.put(await centreOf(key)),
        async hold(key, seconds) {
            const id = await touch.press(key);
            await sleep(seconds);
            await touch.lift(id);
        },
    };
    return touch;
}

// The page on a phone, its first game started by touch, and the first piece's cells.
async function startTouchGame(screen = kUpright) {
    const page = await openOnTouchScreen(screen);
    const touch = fingers(page);
    await firstFrame(page);
    await touch.hold('Enter', 0.05);
    await sleep(1.8);
    const spawned = pieceCells(await canvasRgb(page), kEmptyWell);
    assert.equal(spawned.length, 4, 'Enter did not start a game');
    return { page, touch, spawned };
}

const kMenuHold = 0.7;  // seconds: past the half second the menu's control asks for
const isShownMenu = async page => compareRgb(await canvasRgb(page), pageGoldenRgb('menu_start')).differing === 0;
const hasEnded = page => page.evaluate(`!document.getElementById('ended').hidden`);

test('the menu needs a hold on touch: a tap does nothing in play, a hold shows its progress and opens the menu', async () => {
    const { page, touch } = await startTouchGame();
    await touch.hold('Escape', 0.1);
    await sleep(0.3);
    assert.equal(pieceCells(await canvasRgb(page), kEmptyWell).length, 4, 'a tap of the menu abandoned the game');

    const id = await touch.press('Escape');
    await sleep(0.2);
    const arming = await page.evaluate(`(() => {
        const button = document.querySelector('[data-key=Escape]');
        const bar = getComputedStyle(button, '::after');
        return { arming: button.classList.contains('arming'), bar: bar.content !== 'none' && bar.animationName };
    })()`);
    assert.deepEqual(arming, { arming: true, bar: 'arming' }, 'no progress shown while the menu is held');
    assert.equal(pieceCells(await canvasRgb(page), kEmptyWell).length, 4, 'the menu opened before its hold was done');
    await sleep(kMenuHold - 0.2);
    await touch.lift(id);
    await sleep(0.3);
    assert.ok(await isShownMenu(page), 'the hold did not abandon the game for the menu');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('after Exit, Enter and Space on the screen play again, as on a keyboard', async () => {
    const page = await openOnTouchScreen(kUpright);
    const touch = fingers(page);
    await firstFrame(page);
    for (const key of ['Enter', 'Space']) {
        await touch.hold('Escape', kMenuHold);  // on the main menu: the cursor to Exit
        await sleep(0.2);
        await touch.hold('Enter', 0.05);
        await page.waitFor(`!document.getElementById('ended').hidden`, 5);
        await touch.hold(key, 0.05);
        await page.waitFor(`document.getElementById('ended').hidden`, 5);
        await firstFrame(page);
        assert.ok(await isShownMenu(page), `after ${key} the page does not show a new game's menu`);
        assert.equal(await hasEnded(page), false);
    }
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('two fingers on one control, one lifted: its key is still held', async () => {
    const { page, touch, spawned } = await startTouchGame();
    const first = await touch.press('ArrowDown');
    const second = await touch.press('ArrowDown');
    await touch.lift(first);
    await sleep(0.1);
    const before = pieceCells(await canvasRgb(page), kEmptyWell);
    await sleep(0.4);
    const after = pieceCells(await canvasRgb(page), kEmptyWell);
    await touch.lift(second);
    assert.ok(lowestRow(before) > lowestRow(spawned), 'Down did not drop the piece');
    assert.ok(lowestRow(after) >= lowestRow(before) + 3, 'with one finger of two lifted, Down was let go');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

for (const screen of [kUpright, kOnItsSide])
    test(`the touch controls play the game: ${screen.name}`, async () => {
        const { page, touch, spawned } = await startTouchGame(screen);
        // Sound made and running, or already resting after the start's cue.
        assert.ok(await page.evaluate(`Module.lodestackSound && (Module.lodestackSound.context.state === 'running' ||
                                                                 Module.lodestackSound.resting)`),
                  'the touch did not let sound start');

        // Let go before the next poll, it still counts at that poll, once.
        await touch.hold('ArrowLeft', 0.01);
        await sleep(0.3);
        const tapped = pieceCells(await canvasRgb(page), kEmptyWell);
        assert.equal(leftmostColumn(tapped), leftmostColumn(spawned) - 1, 'a 10 ms touch did not move the piece once');

        // Down held, and Right tapped meanwhile: both count.
        const downId = await touch.press('ArrowDown');
        await sleep(0.15);
        await touch.hold('ArrowRight', 0.01);
        await sleep(0.25);
        await touch.lift(downId);
        await sleep(0.1);
        const dropped = pieceCells(await canvasRgb(page), kEmptyWell);
        assert.equal(leftmostColumn(dropped), leftmostColumn(tapped) + 1, 'Right did not move the piece once');
        assert.ok(lowestRow(dropped) >= lowestRow(tapped) + 3, 'held, Down did not drop the piece at each poll');

        await touch.hold('ArrowLeft', 0.3);  // across several polls: several columns
        await sleep(0.1);
        const held = pieceCells(await canvasRgb(page), kEmptyWell);
        assert.ok(leftmostColumn(held) <= leftmostColumn(dropped) - 2, 'held, Left did not move the piece at each poll');

        await touch.hold('Space', 0.05);
        await sleep(0.3);
        const paused = compareRgb(await canvasRgb(page), goldenRgb('paused'), kPausePanel);
        assert.equal(paused.differing, 0, `the pause panel differs from the golden one in ${paused.differing} pixels`);
        assert.deepEqual(complaints(page), []);
        await page.close();
    });

// A page made taller than the screen, so that it could scroll; a drag or a pinch on the canvas
// or on a control must neither scroll it nor zoom it, and a long press opens no menu there.
test('no touch on the canvas or the controls scrolls, zooms or selects, and none opens a menu', async t => {
    const page = await openOnTouchScreen(kUpright);
    const touch = fingers(page);
    await firstFrame(page);
    await page.evaluate(`document.body.append(Object.assign(document.createElement('div'), { style: 'height: 3000px' }))`);
    const where = await page.evaluate(`(() => {
        const centre = element => { const box = element.getBoundingClientRect(); return { x: box.x + box.width / 2, y: box.y + box.height / 2 }; };
        return { canvas: centre(document.getElementById('canvas')), control: centre(document.querySelector('[data-key=ArrowUp]')) };
    })()`);
    for (const [name, { x, y }] of Object.entries(where))
        await t.test(`the ${name}`, async () => {
            const drag = await touch.put({ x, y });
            for (let step = 1; step <= 10; ++step)
                await touch.move(drag, { x: x - 5 * step, y: y - 30 * step });
            await touch.lift(drag);
            const pinch = [await touch.put({ x: x - 10, y }), await touch.put({ x: x + 10, y })];
            for (let step = 1; step <= 10; ++step) {
                await touch.move(pinch[0], { x: x - 10 - 8 * step, y });
                await touch.move(pinch[1], { x: x + 10 + 8 * step, y });
            }
            for (const id of pinch)
                await touch.lift(id);
            await sleep(0.3);
            assert.deepEqual(await page.evaluate(`[scrollX, scrollY, visualViewport.scale]`), [0, 0, 1]);
        });
    await t.test('the styles that keep the browser\'s own gestures away', async () => {
        const styles = await page.evaluate(`Array.from(document.querySelectorAll('#canvas, button[data-key]'), element => {
            const style = getComputedStyle(element);
            return [element.id || element.dataset.key, style.touchAction, style.userSelect];
        })`);
        for (const [name, touchAction, userSelect] of styles)
            assert.deepEqual([touchAction, userSelect], ['none', 'none'], name);
        assert.equal(await page.evaluate(`getComputedStyle(document.documentElement).overscrollBehaviorY`), 'none',
                     'a pull at the top would reload the page');
    });
    await t.test('a long press\'s menu', async () => {
        const refused = await page.evaluate(`Array.from(document.querySelectorAll('#canvas, button[data-key]'), element =>
            !element.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })))`);
        assert.ok(refused.every(Boolean), JSON.stringify(refused));
    });
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A screen whose pointer the browser takes for a fine one, a mouse's, until it is touched.
test('the first touch brings the controls out', async () => {
    const page = await session.open('index.html', { width: 390, height: 844 });
    await firstFrame(page);
    const shown = () => page.evaluate(`document.querySelector('[data-key=Enter]').checkVisibility()`);
    assert.equal(await page.evaluate(`matchMedia('(pointer: coarse)').matches`), false);
    assert.equal(await shown(), false, 'the controls show before any touch');
    const touch = fingers(page);
    await touch.lift(await touch.put({ x: 100, y: 100 }));
    await page.waitFor(`document.querySelector('[data-key=Enter]').checkVisibility()`, 2);
    const { scrollWidth, width } = await layout(page);
    assert.ok(scrollWidth <= width, `the page is ${scrollWidth} CSS pixels wide on a screen of ${width}`);
    await page.close();
});

// A recording watched on a phone on its side, the tightest room: the page's three buttons, Copy
// link among them, on one line under the canvas, every control at least 44 a side and clear of
// the others and of the canvas; a frame back and on while it plays, and none before.
test('watching a recording on a phone: Copy link is there, and the controls step its frames', async () => {
    const page = await openOnTouchScreen(kOnItsSide);
    await firstFrame(page);
    const frameControls = async () => (await layout(page)).controls.filter(control => ['Comma', 'Period'].includes(control.key));
    assert.deepEqual((await frameControls()).map(control => control.visible), [false, false], 'frame steps in play');
    const recording = readFileSync(join(process.env.LODESTACK_REPLAYS_DIR, 'long_game.lsr'));
    await page.evaluate(`location.hash = '#replay=${deflateSync(recording).toString('base64url')}'`);
    await page.waitFor(`document.getElementById('watching').textContent === 'Playing the recording link.lsr'`);
    await sleep(0.3);

    // The canvas gives up only the room of the line that names the recording, its margin of 10
    // included.
    const { width, height, canvas, controls, pageButtons } = await layout(page);
    const lineRoom = await page.evaluate(`document.getElementById('watching').getBoundingClientRect().height + 10`);
    assert.ok(canvas.width >= kOnItsSide.side - lineRoom - 1, `the canvas is ${canvas.width} CSS pixels a side`);
    const shown = [...controls, ...pageButtons].filter(button => button.visible);
    assert.ok(shown.some(button => button.id === 'copy-link'), 'no Copy link');
    assert.equal(new Set(pageButtons.filter(button => button.visible).map(button => button.top)).size, 1,
                 'the page\'s buttons take more than one line');
    for (const [i, button] of shown.entries()) {
        const name = button.key ?? button.id;
        assert.ok(button.width >= kSmallestControl && button.height >= kSmallestControl, `${name} is too small`);
        assert.ok(inside(button, width, height), `${name} is off the screen`);
        assert.ok(!overlap(button, canvas), `${name} covers the canvas`);
        for (const other of shown.slice(i + 1))
            assert.ok(!overlap(button, other), `${name} and ${other.key ?? other.id} overlap`);
    }

    const touch = fingers(page);
    for (const key of ['Space', 'ArrowRight', 'ArrowRight'])  // paused, then 20 s on
        await touch.hold(key, 0.05);
    await sleep(0.3);
    const paused = await canvasRgb(page);
    const stepped = async (key, times) => {
        for (let step = 0; step < times; ++step)
            await touch.hold(key, 0.05);
        await sleep(0.3);
        return canvasRgb(page);
    };
    assert.notEqual(compareRgb(await stepped('Period', 3), paused).differing, 0, 'three frames on changed nothing');
    assert.equal(compareRgb(await stepped('Comma', 3), paused).differing, 0, 'three frames back is not where it was');
    assert.deepEqual(complaints(page), []);
    await page.close();
});
