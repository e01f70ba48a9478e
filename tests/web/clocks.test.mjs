// SPDX-License-Identifier: MIT
// The frame loop's three clocks, run for 5 s on the page's clock in headless Chromium, keep
// the periods of the other builds: at shortest 34 ms for frames, 51 ms for polls and the
// gravity interval plus one, and on average within 1 ms of those; and so they do for 5 s more
// where the loop sleeps through the passes that show nothing, as a game played live does.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { complaints, startSession } from './game_page.mjs';

let session, page, ticks;
before(async () => {
    session = await startSession();
    page = await session.open('loop_timing.html');
    await page.waitFor(`true`);
    const until = Date.now() + 20000;
    let line;
    const printed = () => page.console.find(entry => entry.level === 'log' && entry.text.startsWith('{'));
    while (!(line = printed()) && Date.now() < until)
        await new Promise(resolve => setTimeout(resolve, 100));
    assert.ok(line, 'the loop printed no periods');
    ticks = JSON.parse(line.text);
});
after(() => session.close());

function periods(list) {
    const gaps = list.slice(1).map((tick, i) => (tick - list[i]) >>> 0);
    const mean = gaps.reduce((sum, gap) => sum + gap, 0) / gaps.length;
    return { shortest: Math.min(...gaps), mean, count: gaps.length };
}

const cases = [
    { clock: 'frames', periodMs: 34, atLeast: 100 },
    { clock: 'polls', periodMs: 51, atLeast: 70 },
    { clock: 'gravity', periodMs: 301, atLeast: 10 },  // level 5: 1500 / 5 ms, then the next tick
];
for (const run of ['live', 'resting'])
    for (const { clock, periodMs, atLeast } of cases)
        test(`${clock} come every ${periodMs} ms, ${run}`, () => {
            const { shortest, mean, count } = periods(ticks[run][clock]);
            assert.ok(count >= atLeast, `only ${count} periods in 5 s`);
            assert.equal(shortest, periodMs, `the shortest of ${count} periods`);
            assert.ok(mean >= periodMs && mean < periodMs + 1,
                      `the mean of ${count} periods is ${mean.toFixed(2)} ms`);
        });

test('the gravity interval is the one of level 5', () => {
    assert.equal(ticks.gravityIntervalMs, 300);
});

test('nothing reached the console', () => {
    assert.deepEqual(complaints(page), []);
});
