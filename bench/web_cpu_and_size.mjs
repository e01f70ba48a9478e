// SPDX-License-Identifier: MIT
// The browser program's cost against a bare page that puts the same changes on a canvas at the
// same moments, and the bytes a player downloads, as they are and compressed as a server sends
// them.
//
// First the game plays the scripted play alone while every canvas put it makes is compared with
// what the canvas already showed: the rectangle that really changed, and when. From that the
// bench writes the bare page, which puts those rectangles at those moments and does nothing else.
// Then, in pairs, the game and the bare page run at the same time, each in a browser of its own
// so that each browser process serves one page, both given the play's keys; each browser's
// processes are sampled, so that the renderer, the browser process, the audio service and the
// rest are told apart, and even a process that ends in the middle is counted.
// usage: node web_cpu_and_size.mjs SITE-DIR WORK-DIR
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { openPage, serveFiles, startBrowser } from '../tests/web/browser.mjs';
import { holdKey, pressKey, sleep } from '../tests/web/game_page.mjs';

const kSecondsOfPlay = 20;
const kPairs = Number(process.env.LODESTACK_BENCH_PAIRS || 5);
const kSampleMs = 250;
const [site, work] = process.argv.slice(2);
if (!site || !work) {
    console.error('usage: node web_cpu_and_size.mjs SITE-DIR WORK-DIR');
    process.exit(2);
}
mkdirSync(work, { recursive: true });

// The same play as bench/play_script.sh: held and pressed keys, pauses and restarts.
async function play(page) {
    const end = Date.now() + kSecondsOfPlay * 1000;
    await pressKey(page, 'Enter');
    while (Date.now() < end) {
        for (const key of ['ArrowLeft', 'ArrowRight', 'ArrowDown'])
            await holdKey(page, key, 0.2);
        await pressKey(page, 'ArrowUp');
        await sleep(0.3);
        await pressKey(page, 'Space');  // a pause, or a restart after game over
        await sleep(0.2);
        await pressKey(page, 'Space');
    }
}

// Put in the game's page before its scripts, for the capture alone: each put's rectangle, the
// part of it whose pixels differ from what the canvas showed, and the moment, on the clock that
// Date.now() reads.
const kWatchPuts = `(() => {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    const shown = new WeakMap();  // canvas -> its pixels as they were put
    window.benchPuts = [];
    CanvasRenderingContext2D.prototype.putImageData = function (image, dx, dy, ...dirty) {
        const at = performance.timeOrigin + performance.now();
        const [sx, sy, sw, sh] = dirty.length === 4 ? dirty : [0, 0, image.width, image.height];
        const canvas = this.canvas;
        let pixels = shown.get(canvas);
        if (!pixels || pixels.length !== canvas.width * canvas.height * 4) {
            pixels = new Uint8ClampedArray(canvas.width * canvas.height * 4);  // opaque black
            shown.set(canvas, pixels);
        }
        let left = Infinity, top = Infinity, right = -1, bottom = -1;
        const fromX = Math.max(sx, 0), toX = Math.min(sx + sw, image.width, canvas.width - dx);
        const fromY = Math.max(sy, 0), toY = Math.min(sy + sh, image.height, canvas.height - dy);
        for (let y = fromY; y < toY; ++y)
            for (let x = fromX; x < toX; ++x) {
                const from = 4 * (y * image.width + x), to = 4 * ((y + dy) * canvas.width + x + dx);
                let same = true;
                for (let c = 0; c < 3; ++c)
                    if (pixels[to + c] !== image.data[from + c]) {
                        pixels[to + c] = image.data[from + c];
                        same = false;
                    }
                if (same)
                    continue;
                left = Math.min(left, x + dx); right = Math.max(right, x + dx);
                top = Math.min(top, y + dy); bottom = Math.max(bottom, y + dy);
            }
        const changed = right < 0 ? null : [left, top, right - left + 1, bottom - top + 1];
        window.benchPuts.push({ at, put: [dx + sx, dy + sy, sw, sh], changed });
        return put.call(this, image, dx, dy, ...dirty);
    };
})()`;

// The yardstick: a page that puts each rectangle that changed in the game at the moment it
// changed, from a picture whose pixels there it changes first, through the call the game uses,
// each put on a timer of its own; nothing else. Keeping the clocks, it also wakes when the game's
// frame and poll clocks are due, every 34 ms from the last put and every 51 ms, and does nothing
// then: the yardstick that pays for the game's clocks too.
const barePage = (schedule, keepClocks) => `<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Bare page</title>
<link rel="icon" href="data:,">
</head>
<body style="margin: 0; background: #000">
<canvas id="canvas" width="480" height="480"></canvas>
<script>
    'use strict';
    const schedule = ${JSON.stringify(schedule)};  // [ms after the play's start, x, y, width, height]
    const keepClocks = ${keepClocks};
    const kFrameMs = 34, kPollMs = 51;
    const context = document.getElementById('canvas').getContext('2d', { alpha: false });
    const picture = context.createImageData(480, 480);
    const words = new Uint32Array(picture.data.buffer);
    let shade = 0;
    function putDue(startMs, next, frameMs, pollMs) {
        const nowMs = performance.now() - startMs;
        for (; next < schedule.length && schedule[next][0] <= nowMs; ++next) {
            const [atMs, x, y, width, height] = schedule[next];
            shade = (shade + 0x010203) & 0xffffff;
            for (let row = y; row < y + height; ++row)
                words.fill(0xff000000 | shade, row * 480 + x, row * 480 + x + width);
            context.putImageData(picture, 0, 0, x, y, width, height);
            frameMs = atMs + kFrameMs;
        }
        if (nowMs >= frameMs)
            frameMs = nowMs + kFrameMs;
        if (nowMs >= pollMs)
            pollMs = nowMs + kPollMs;
        const wakeMs = Math.min(next < schedule.length ? schedule[next][0] : Infinity,
                                keepClocks ? Math.min(frameMs, pollMs) : Infinity);
        if (wakeMs < Infinity)
            setTimeout(() => putDue(startMs, next, frameMs, pollMs), wakeMs - (performance.now() - startMs));
    }
    window.startPlay = () => putDue(performance.now(), 0, 0, 0);
</script>
</body>
</html>
`;

// Every process of a browser, found under its first, sampled while it runs: the CPU time each
// took from `begin` to `end` (the last sample of one that ended), by its kind.
const kClockTicksPerSecond = 100;  // USER_HZ, as every Linux reports in /proc
function processKind(pid, rootPid) {
    if (pid === rootPid)
        return 'browser';
    let args;
    try {
        args = readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);  // Chromium rewrites its own
    } catch {
        return 'other';
    }
    const value = name => args.find(arg => arg.startsWith(`--${name}=`))?.slice(name.length + 3);
    const type = value('type');
    if (type === 'utility') {
        const service = value('utility-sub-type') || '';
        return service.startsWith('audio.') ? 'audio' : service.startsWith('network.') ? 'network' : 'utility';
    }
    if (type === 'renderer')
        return args.includes('--top-chrome-webui') ? 'webui' : 'renderer';  // the browser's own pages
    return type === 'gpu-process' ? 'gpu' : type === 'zygote' ? 'zygote' : 'other';
}

function readProcesses() {
    const processes = new Map();  // pid -> { parent, cpuTicks }
    for (const name of readdirSync('/proc')) {
        if (!/^\d+$/.test(name))
            continue;
        try {
            const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            processes.set(Number(name), { parent: Number(fields[1]), cpuTicks: Number(fields[11]) + Number(fields[12]) });
        } catch {
            // ended while being read
        }
    }
    return processes;
}

function watchProcesses(rootPid) {
    const seen = new Map();  // pid -> { kind, first, last }
    const sample = () => {
        const processes = readProcesses();
        const inTree = pid => {
            for (let at = pid; at > 1; at = processes.get(at)?.parent ?? 0)
                if (at === rootPid)
                    return true;
            return false;
        };
        for (const [pid, { cpuTicks }] of processes) {
            if (!inTree(pid))
                continue;
            const known = seen.get(pid);
            if (known)
                known.last = cpuTicks;
            else
                seen.set(pid, { kind: processKind(pid, rootPid), first: begun ? 0 : cpuTicks, last: cpuTicks });
        }
    };
    let begun = false;
    let timer = 0;
    return {
        begin() {
            sample();
            begun = true;
            timer = setInterval(sample, kSampleMs);
        },
        end() {
            clearInterval(timer);
            sample();
            const msByKind = {};
            for (const { kind, first, last } of seen.values())
                msByKind[kind] = (msByKind[kind] ?? 0) + (last - first) * 1000 / kClockTicksPerSecond;
            return msByKind;
        },
    };
}

const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

const { server, origin } = await serveFiles([site, work]);

// The capture: the game alone, with the play's keys, every put compared with what it covers.
async function capture() {
    const browser = await startBrowser();
    const game = await openPage(browser, `${origin}/index.html`, {
        beforeLoad: page => page.send('Page.addScriptToEvaluateOnNewDocument', { source: kWatchPuts }),
    });
    await sleep(1);
    const startMs = Date.now();
    await Promise.all([play(game), sleep(kSecondsOfPlay)]);
    const puts = await game.evaluate(`window.benchPuts`);
    await game.close();
    await browser.close();
    return puts.filter(put => put.at >= startMs).map(put => ({ ...put, at: put.at - startMs }));
}

// One round: a browser for each page, fresh, then each browser's CPU over the same play.
const kPages = ['index.html', 'bare_page.html', 'bare_page_clocks.html'];
async function measurePair() {
    const browsers = await Promise.all(kPages.map(() => startBrowser()));
    const pages = await Promise.all(kPages.map((name, i) => openPage(browsers[i], `${origin}/${name}`)));
    await sleep(1);
    const watches = browsers.map(browser => watchProcesses(browser.pid));
    const loadBefore = loadAverage();
    for (const watch of watches)
        watch.begin();
    await Promise.all([...pages.map(page => play(page)), pages[1].evaluate('startPlay()'), pages[2].evaluate('startPlay()'),
                       sleep(kSecondsOfPlay)]);
    const [game, bare, clocked] = watches.map(watch => watch.end());
    const loadAfter = loadAverage();
    for (const page of pages)
        await page.close();
    for (const browser of browsers)
        await browser.close();
    return { game, bare, clocked, load: `${loadBefore} to ${loadAfter}` };
}

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const half = sorted.length / 2;
    return sorted.length % 2 ? sorted[Math.floor(half)] : (sorted[half - 1] + sorted[half]) / 2;
};

console.log(`load average (1, 5, 15 min) at the start: ${loadAverage()}`);
const puts = await capture();
const changes = puts.filter(put => put.changed);
const area = list => list.reduce((sum, [, , width, height]) => sum + width * height, 0);
console.log(`the game in ${kSecondsOfPlay} s of scripted play: ${puts.length} canvas puts of ${area(puts.map(put => put.put))} pixels,` +
            ` ${changes.length} of them changing ${area(changes.map(put => put.changed))} pixels`);
const schedule = changes.map(put => [Math.round(put.at * 10) / 10, ...put.changed]);
writeFileSync(join(work, 'bare_page.html'), barePage(schedule, false));
writeFileSync(join(work, 'bare_page_clocks.html'), barePage(schedule, true));
console.log(`the bare page puts those ${schedule.length} rectangles at the same moments (${join(work, 'bare_page.html')}),` +
            ` and another keeps the game's frame and poll clocks too (${join(work, 'bare_page_clocks.html')})`);

// Each kind of process, as the game's against the bare page's; the renderer's is the goal's.
const kKinds = [['renderer', 'renderer'], ['browser', 'browser process'], ['audio', 'audio service'],
                ['gpu', 'GPU process'], ['all', 'all these and the rest']];
const ratios = Object.fromEntries(kKinds.map(([kind]) => [kind, []]));
const againstClocks = [];
console.log(`CPU ms over the same ${kSecondsOfPlay} s, the game's browser against the bare page's, the three at once:`);
for (let pair = 1; pair <= kPairs; ++pair) {
    const { game, bare, clocked, load } = await measurePair();
    // The browser's own pages, which headless Chromium keeps in a renderer of their own, do the
    // same whatever page it shows, and vary widely: they are left out.
    for (const side of [game, bare, clocked])
        side.all = Object.entries(side).reduce((sum, [kind, ms]) => kind === 'webui' ? sum : sum + ms, 0);
    const parts = kKinds.map(([kind, name]) => {
        const [gameMs, bareMs] = [game[kind] ?? 0, bare[kind] ?? 0];
        if (bareMs > 0)
            ratios[kind].push(gameMs / bareMs);
        return `${name} ${gameMs.toFixed(0)} / ${bareMs.toFixed(0)}` + (bareMs > 0 ? ` = ${(gameMs / bareMs).toFixed(2)}x` : '');
    });
    againstClocks.push(game.renderer / clocked.renderer);
    console.log(`  round ${pair} (load ${load}): ${parts.join(', ')}; renderer against the bare page keeping the` +
                ` clocks ${game.renderer.toFixed(0)} / ${clocked.renderer.toFixed(0)} = ${againstClocks.at(-1).toFixed(2)}x`);
}
server.close();
for (const [kind, name] of kKinds) {
    const list = ratios[kind];
    if (list.length > 0)
        console.log(`${name}: median ${median(list).toFixed(2)}x, range ${Math.min(...list).toFixed(2)} to ${Math.max(...list).toFixed(2)}x over ${list.length} rounds`);
}
console.log(`renderer against the bare page keeping the game's clocks: median ${median(againstClocks).toFixed(2)}x, range` +
            ` ${Math.min(...againstClocks).toFixed(2)} to ${Math.max(...againstClocks).toFixed(2)}x over ${againstClocks.length} rounds`);
console.log(`load average (1, 5, 15 min) at the end: ${loadAverage()}`);

// The site holds what a player downloads, and nothing else.
let total = [0, 0, 0];
console.log('download                   bytes     gzip -9   brotli -q 11');
for (const file of readdirSync(site).sort()) {
    const bytes = readFileSync(join(site, file));
    const sizes = [bytes.length, gzipSync(bytes, { level: 9 }).length,
                   brotliCompressSync(bytes, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length];
    total = total.map((sum, i) => sum + sizes[i]);
    console.log(`${file.padEnd(23)} ${sizes.map(size => String(size).padStart(10)).join('  ')}`);
}
console.log(`${'all'.padEnd(23)} ${total.map(size => String(size).padStart(10)).join('  ')}`);
