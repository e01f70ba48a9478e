// SPDX-License-Identifier: MIT
// The page while its program loads, in headless Chromium, from a server in front of the usual one
// that trickles lodestack.wasm or has none: the bar moves as the bytes come and says how much,
// and a program that does not come gets one line saying why and a retry, which then plays.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createServer, get } from 'node:http';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { openPage } from './browser.mjs';
import { clickOn, complaints, firstFrame, sleep, startSession } from './game_page.mjs';

const kProgramBytes = readFileSync(join(process.env.LODESTACK_WEB_SITE ?? '', 'lodestack.wasm'));
const kChunkBytes = 48 << 10;
const kChunkMs = 60;

// How the servers in front serve lodestack.wasm: 'trickle' a chunk at a time, or 'missing'.
let wasmServed = 'trickle';
let session;
const fronts = [];
before(async () => { session = await startSession(); });
after(async () => {
    for (const front of fronts)
        front.close();
    await session?.close();
});

// A server in front of the session's, on an origin of its own, so that no cache and no service
// worker of another test's page answers for it; its origin.
async function serveInFront() {
    const front = createServer((request, response) => {
        if (!request.url.endsWith('/lodestack.wasm')) {
            get(session.origin + request.url, answer => {
                response.writeHead(answer.statusCode, answer.headers);
                answer.pipe(response);
            });
            return;
        }
        if (wasmServed === 'missing') {
            response.writeHead(404, 'Not Found', { 'Cache-Control': 'no-store' });
            response.end();
            return;
        }
        response.writeHead(200, { 'Content-Type': 'application/wasm', 'Content-Length': kProgramBytes.length });
        let sent = 0;
        const timer = setInterval(() => {
            response.write(kProgramBytes.subarray(sent, sent + kChunkBytes));
            sent += kChunkBytes;
            if (sent >= kProgramBytes.length) {
                clearInterval(timer);
                response.end();
            }
        }, kChunkMs);
        response.on('close', () => clearInterval(timer));
    });
    fronts.push(front);
    await new Promise(resolve => front.listen(0, '127.0.0.1', resolve));
    return `http://127.0.0.1:${front.address().port}`;
}

const loadingState = page => page.evaluate(`(() => {
    const bar = document.getElementById('loading-bar');
    return { shown: !document.getElementById('loading').hidden, line: document.getElementById('loading-what').textContent,
             bar: bar.hidden ? null : bar.position, retry: !document.getElementById('retry').hidden };
})()`);

test('while the program trickles in, the bar moves and says how much came', async () => {
    wasmServed = 'trickle';
    const page = await openPage(session.browser, `${await serveInFront()}/index.html`);
    const seen = [];
    for (let look = 0; look < 100; ++look) {
        const state = await loadingState(page);
        if (!state.shown)
            break;
        seen.push(state);
        await sleep(0.05);
    }
    await firstFrame(page);
    const total = (kProgramBytes.length / 1e6).toFixed(1);
    const counted = seen.filter(state => new RegExp(`^Loading lodestack\\.wasm: \\d\\.\\d of ${total} MB$`).test(state.line));
    const positions = new Set(counted.map(state => state.bar));
    assert.ok(positions.size >= 5, `the bar took ${positions.size} positions: ${JSON.stringify(seen)}`);
    assert.ok([...positions].every(position => position > 0 && position <= 1), JSON.stringify([...positions]));
    assert.equal((await loadingState(page)).shown, false, 'the loading stays over the game');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('a program that does not come gets its reason in one line, and a retry that plays', async () => {
    wasmServed = 'missing';
    const page = await openPage(session.browser, `${await serveInFront()}/index.html`);
    await page.waitFor(`!document.getElementById('retry').hidden`, 10);
    assert.deepEqual(await loadingState(page), {
        shown: true, line: 'The game could not be loaded: lodestack.wasm: the server answered 404 Not Found',
        bar: null, retry: true,
    });
    wasmServed = 'trickle';
    await clickOn(page, '#retry');
    await firstFrame(page);
    assert.equal((await loadingState(page)).shown, false);
    // Only the browser's own word on the missing file reached the console.
    assert.ok(complaints(page).every(entry => /404/.test(entry.text)), JSON.stringify(complaints(page)));
    await page.close();
});
