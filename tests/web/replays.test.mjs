// SPDX-License-Identifier: MIT
// The kept replays played by the browser program in headless Chromium: each gives, frame for
// frame, the checksum lines the Linux and Windows programs give, and its final score and level.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { checksumLinesInPage, startSession } from './game_page.mjs';

const kReplays = process.env.LODESTACK_REPLAYS_DIR;
const kMakeReplays = process.env.LODESTACK_MAKE_REPLAYS;

// The game to the caps is too large to keep: make_replays plays it afresh, as for the others.
let session, scratch;
before(async () => {
    if (!kReplays || !kMakeReplays)
        throw new Error('LODESTACK_REPLAYS_DIR and LODESTACK_MAKE_REPLAYS must be set');
    scratch = mkdtempSync(join(tmpdir(), 'lodestack-replays-'));
    execFileSync(kMakeReplays, ['caps', join(scratch, 'caps.lsr')], { stdio: 'ignore' });
    session = await startSession();
});
after(async () => {
    await session?.close();
    if (scratch)
        rmSync(scratch, { recursive: true, force: true });
});

const kGames = [
    { name: 'a long game: clears of one to four rows, level-ups, a pause, the menu, a game over', replay: 'long_game' },
    { name: 'a game recorded from real keys in the Linux program', replay: 'xvfb_linux' },
    { name: 'a game recorded from real keys in the Windows program', replay: 'xvfb_wine' },
    { name: 'a game to the level and score caps', replay: 'caps', made: true },
];

for (const { name, replay, made } of kGames)
    test(name, async () => {
        const recording = readFileSync(join(made ? scratch : kReplays, `${replay}.lsr`));
        const kept = readFileSync(join(kReplays, `${replay}.checksums`), 'utf8');
        const { exitCode, lines, faults } = await checksumLinesInPage(session, recording);
        assert.deepEqual(faults, []);
        assert.equal(exitCode, 0);
        const got = lines.split('\n'), want = kept.split('\n');
        const first = want.findIndex((line, i) => got[i] !== line);
        assert.equal(first, -1, `line ${first + 1} is "${got[first]}", kept "${want[first]}"`);
        assert.equal(got.length, want.length, 'the lines do not end where the kept ones do');
    });
