// SPDX-License-Identifier: MIT
// The browser program's cost: CPU time of each page's renderer process over the same 20 s,
// the game in scripted play beside the bare presenter given the same keys, in several rounds
// with the median of their ratios; and the bytes a player downloads, as they are and compressed
// as a server sends them.
// usage: node web_cpu_and_size.mjs SITE-DIR
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

import { openPage, serveFiles, startBrowser } from '../tests/web/browser.mjs';
import { holdKey, pressKey, sleep } from '../tests/web/game_page.mjs';

const kSecondsOfPlay = 20;
const site = process.argv[2];
const benchDir = fileURLToPath(new URL('.', import.meta.url));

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

// The page's renderer process's CPU time, in milliseconds.
async function rendererCpuMs(page) {
    const { metrics } = await page.send('Performance.getMetrics');
    return metrics.find(metric => metric.name === 'ProcessTime').value * 1000;
}

// Both pages at once, each in a window of its own, so that whatever else the machine does
// weighs on both alike; in several rounds, each with fresh pages, and the median of the ratios.
// The play's keys go to both pages, as on X, since a page's input costs its renderer whether it
// has a use for the keys or not; and, for the figure from before the bare page had them, to the
// game alone.
const kRounds = Number(process.env.LODESTACK_BENCH_PAIRS || 3);
const { server, origin } = await serveFiles([site, benchDir]);
const browser = await startBrowser();

// One round: both pages fresh, then their renderers' CPU over the same 20 s.
async function measureRound(keysToBoth) {
    const game = await openPage(browser, `${origin}/index.html`);
    const presenter = await openPage(browser, `${origin}/web_presenter.html`);
    for (const page of [game, presenter])
        await page.send('Performance.enable');
    await sleep(1);
    const before = [await rendererCpuMs(game), await rendererCpuMs(presenter)];
    await Promise.all([play(game), keysToBoth ? play(presenter) : null, sleep(kSecondsOfPlay)]);
    const gameMs = await rendererCpuMs(game) - before[0];
    const presenterMs = await rendererCpuMs(presenter) - before[1];
    await game.close();
    await presenter.close();
    return { gameMs, presenterMs };
}

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const half = sorted.length / 2;
    return sorted.length % 2 ? sorted[Math.floor(half)] : (sorted[half - 1] + sorted[half]) / 2;
};

const ratios = { both: [], gameAlone: [] };
console.log(`the game's renderer in ${kSecondsOfPlay} s of scripted play against a bare page's, the two at once:`);
for (let round = 1; round <= kRounds; ++round)
    for (const [series, keysToBoth] of [['both', true], ['gameAlone', false]]) {
        const { gameMs, presenterMs } = await measureRound(keysToBoth);
        ratios[series].push(gameMs / presenterMs);
        console.log(`  round ${round}, keys to ${keysToBoth ? 'both' : 'the game alone'}: game ${gameMs.toFixed(0).padStart(6)} ms,` +
                    ` bare page ${presenterMs.toFixed(0).padStart(6)} ms of renderer CPU: ${(gameMs / presenterMs).toFixed(2)}x`);
    }
await browser.close();
server.close();
console.log(`ratio, the same keys to both: median ${median(ratios.both).toFixed(2)}x`);
console.log(`ratio, keys to the game alone: median ${median(ratios.gameAlone).toFixed(2)}x`);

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
