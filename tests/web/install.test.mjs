// SPDX-License-Identifier: MIT
// The page installed, in headless Chromium: installable by the browser's own measure, with the
// manifest and the icons it names; its service worker keeps every file of the site and nothing
// else, so that a reload with no network and no server plays; and a new build served is taken.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, test } from 'node:test';

import { openPage, serveFiles, startBrowser } from './browser.mjs';
import {
    compareRgb, complaints, firstFrame, keepAsAnotherTab, keepBytesAsAnotherTab, kStoredFiles, pageGoldenRgb, pressKey, storedFiles,
} from './game_page.mjs';

const kSite = process.env.LODESTACK_WEB_SITE;
const kPageIcons = fileURLToPath(new URL('../../res/page/', import.meta.url));
const kWorkerScript = fileURLToPath(new URL('../../platform/web/service_worker.cmake', import.meta.url));
const kWorkerTemplate = fileURLToPath(new URL('../../platform/web/service-worker.js', import.meta.url));
const kVersion = readFileSync(new URL('../../CMakeLists.txt', import.meta.url), 'utf8')
    .match(/project\(Lodestack VERSION ([0-9.]+)/)[1];

// Each test has a server of its own, of a copy of the site, so that it can change the site or
// stop the server (those still running stop with the file); the browser and its profile last
// for the file.
let browser, scratch;
const servers = new Set();
before(async () => {
    if (!kSite)
        throw new Error('LODESTACK_WEB_SITE must be set');
    scratch = mkdtempSync(join(tmpdir(), 'lodestack-install-'));
    browser = await startBrowser();
});
after(async () => {
    await browser?.close();
    for (const stop of servers)
        await stop();
    if (scratch)
        rmSync(scratch, { recursive: true, force: true });
});

async function serveCopy(name) {
    const site = join(scratch, name);
    cpSync(kSite, site, { recursive: true });
    const { server, origin } = await serveFiles([site]);
    const stop = () => {
        servers.delete(stop);
        server.closeAllConnections();
        return new Promise(resolve => server.close(resolve));
    };
    servers.add(stop);
    return { site, origin, stop };
}

// Opens the page and waits until its service worker has kept the site and controls the page.
async function openInstalled(origin) {
    const page = await openPage(browser, `${origin}/`);
    await firstFrame(page);
    await page.waitFor(`navigator.serviceWorker.controller !== null`, 20);
    return page;
}

async function reload(page) {
    const loaded = new Promise(resolve => browser.on(message => {
        if (message.sessionId === page.sessionId && message.method === 'Page.loadEventFired')
            resolve();
    }));
    await page.send('Page.reload');
    await loaded;
}

const cacheNames = page => page.evaluate(`caches.keys()`);

test('the browser finds the page installable, with its name, colours and icons', async () => {
    const { origin } = await serveCopy('installable');
    const page = await openInstalled(origin);
    const { installabilityErrors } = await page.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);

    const { data, errors } = await page.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Lodestack');
    assert.equal(manifest.short_name, 'Lodestack');
    assert.equal(manifest.display, 'standalone');
    assert.equal(manifest.background_color, await page.evaluate(`(() => {
        const [r, g, b] = getComputedStyle(document.body).backgroundColor.match(/\\d+/g).map(Number);
        return '#' + [r, g, b].map(part => part.toString(16).padStart(2, '0')).join('');
    })()`), 'the splash screen is not of the page\'s colour');
    const icons = manifest.icons.map(({ src, sizes, purpose }) => `${sizes} ${purpose} ${src}`).sort();
    assert.deepEqual(icons, ['192x192 any lodestack_192.png', '512x512 any lodestack_512.png',
                             '512x512 maskable lodestack_maskable.png']);
    for (const { src } of manifest.icons) {
        const served = await page.evaluate(`fetch(${JSON.stringify(src)}).then(response => response.arrayBuffer())
            .then(bytes => btoa(String.fromCharCode(...new Uint8Array(bytes))))`);
        assert.deepEqual(Buffer.from(served, 'base64'), readFileSync(join(kPageIcons, src)), `${src} is not the generator's`);
    }
    assert.deepEqual(complaints(page), []);
    await page.close();
});

test('the worker keeps every file of the site, and the site holds nothing else', async () => {
    const { origin, site } = await serveCopy('kept');
    const page = await openInstalled(origin);
    const [name] = await cacheNames(page);
    const kept = await page.evaluate(`caches.open(${JSON.stringify(name)}).then(cache => cache.keys())
        .then(requests => requests.map(request => new URL(request.url).pathname.slice(1)))`);
    assert.deepEqual(kept.sort(), ['', ...readdirSync(site).filter(file => file !== 'service-worker.js')].sort());
    assert.match(name, new RegExp(`^lodestack-${kVersion.replaceAll('.', '\\.')}-[0-9a-f]{16}$`),
                 'the cache is not named after the version and the build');
    await page.close();
});

test('with the network off and the server stopped, a reload plays', async () => {
    const { origin, stop } = await serveCopy('offline');
    const page = await openInstalled(origin);
    await stop();
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1,
                                                          uploadThroughput: -1 });
    await reload(page);
    const menu = await firstFrame(page);
    assert.equal(compareRgb(menu, pageGoldenRgb('menu_start')).differing, 0, 'the menu is not the golden one');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// A new build: another worker, as any change to a file makes one, and another page; once the
// old worker has found the new one, the page reloaded is the new build's.
async function serveNewBuild(page, site) {
    const [oldCache] = await cacheNames(page);
    const newCache = 'lodestack-0.0.0-a-new-build';
    const worker = join(site, 'service-worker.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(oldCache, newCache));
    const index = join(site, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Lodestack</title>', '<title>Lodestack, again</title>'));
    await reload(page);
    await page.waitFor(`caches.keys().then(names => names.join() === ${JSON.stringify(newCache)})`, 20);
    await reload(page);
    await firstFrame(page);
    assert.equal(await page.evaluate('document.title'), 'Lodestack, again');
}

test('a new build served is taken, and the old one\'s files are thrown away', async () => {
    const { origin, site } = await serveCopy('updated');
    const page = await openInstalled(origin);
    await serveNewBuild(page, site);
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// The player's files are the browser's own storage, which the worker never touches: a table of
// scores and its game's recording kept beside the settings the game wrote, through a reload and
// a new build.
test('the scores, their recordings and the settings kept stay through a reload and a new build', async () => {
    const { origin, site } = await serveCopy('keeping');
    const page = await openInstalled(origin);
    const settings = '/home/web_user/.config/lodestack/settings';
    const scores = '/home/web_user/.local/share/lodestack/scores';
    const recording = '/home/web_user/.local/share/lodestack/easy-20261219-083037.lsr';
    const recorded = readFileSync(join(process.env.LODESTACK_REPLAYS_DIR, 'long_game.lsr'));
    const table = 'lodestack scores 1\neasy 61000 9 56 2026-12-19T08:30:37Z easy-20261219-083037.lsr\n';
    for (let step = 0; step < 3; ++step)
        await pressKey(page, 'Digit9');  // the volume from 100% to 70%
    await page.waitFor(`${kStoredFiles}.then(files => /^volume 7$/m.test(files[${JSON.stringify(settings)}] ?? ''))`, 10);
    await keepAsAnotherTab(page, scores, table, 'by the test');
    await keepBytesAsAnotherTab(page, recording, recorded, 'by the test');
    const kept = await storedFiles(page);
    assert.equal(kept[scores], table);

    const inTheGame = () => page.evaluate(`Object.fromEntries([${JSON.stringify(settings)}, ${JSON.stringify(scores)}]
        .map(path => [path, Module.FS.readFile(path, { encoding: 'utf8' })])
        .concat([[${JSON.stringify(recording)}, btoa(String.fromCharCode(...Module.FS.readFile(${JSON.stringify(recording)})))]]))`);
    const expected = { [settings]: kept[settings], [scores]: table, [recording]: recorded.toString('base64') };
    await reload(page);
    await firstFrame(page);
    assert.deepEqual(await inTheGame(), expected, 'after a reload');
    await serveNewBuild(page, site);
    assert.deepEqual(await storedFiles(page), kept);
    assert.deepEqual(await inTheGame(), expected, 'after a new build');
    assert.deepEqual(complaints(page), []);
    await page.close();
});

// The worker written afresh for the site as it stands: the name of its cache.
function workerCacheFor(site) {
    const files = readdirSync(site).filter(file => file !== 'service-worker.js');
    execFileSync('cmake', [`-DSITE=${site}`, `-DFILES=${files.join(',')}`, `-DVERSION=${kVersion}`,
                           `-DTEMPLATE=${kWorkerTemplate}`, '-P', kWorkerScript]);
    return readFileSync(join(site, 'service-worker.js'), 'utf8').match(/const kCache = '([^']+)'/)[1];
}

test('any change to a file of the site makes another worker, and nothing else does', async t => {
    const site = join(scratch, 'rebuilt');
    cpSync(kSite, site, { recursive: true });
    const built = workerCacheFor(site);
    await t.test('the same files again', () => assert.equal(workerCacheFor(site), built));
    for (const file of ['index.html', 'lodestack.wasm', 'lodestack_512.png'])
        await t.test(file, () => {
            const bytes = readFileSync(join(site, file));
            bytes[bytes.length - 1] ^= 1;
            writeFileSync(join(site, file), bytes);
            assert.notEqual(workerCacheFor(site), built);
            bytes[bytes.length - 1] ^= 1;
            writeFileSync(join(site, file), bytes);
        });
});
