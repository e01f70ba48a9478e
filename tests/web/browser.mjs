// SPDX-License-Identifier: MIT
// Headless Chromium driven through its DevTools protocol over a pipe, and a static file server
// on 127.0.0.1 for the pages it opens.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const kContentTypes = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.wasm': 'application/wasm',
    '.ico': 'image/x-icon',
    '.png': 'image/png',
    '.css': 'text/css',
    '.webmanifest': 'application/manifest+json',
};

// Serves the files under each root (later roots fill in what earlier ones lack); resolves to
// the server and its address.
export function serveFiles(roots) {
    const server = createServer((request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        const name = path.endsWith('/') ? path + 'index.html' : path;
        for (const root of roots) {
            const file = join(root, name);
            if (!file.startsWith(root))
                break;
            try {
                if (!statSync(file).isFile())
                    continue;
            } catch {
                continue;
            }
            response.writeHead(200, { 'Content-Type': kContentTypes[extname(file)] ?? 'application/octet-stream' });
            response.end(readFileSync(file));
            return;
        }
        response.writeHead(404);
        response.end();
    });
    return new Promise(resolve => server.listen(0, '127.0.0.1', () =>
        resolve({ server, origin: `http://127.0.0.1:${server.address().port}` })));
}

export function chromiumPath() {
    return process.env.LODESTACK_CHROMIUM || 'chromium';
}

// A running browser: `send` issues a protocol command (on a page's session when given one),
// `on` listens for events.
export async function startBrowser(extraFlags = []) {
    const profile = mkdtempSync(join(tmpdir(), 'lodestack-chromium-'));
    const flags = [
        '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        `--user-data-dir=${profile}`, '--remote-debugging-pipe', ...extraFlags,
    ];
    if (process.getuid?.() === 0)
        flags.push('--no-sandbox');  // Chromium refuses to start its sandbox as root
    flags.push('about:blank');  // not the new-tab page, which costs a renderer of its own
    const child = spawn(chromiumPath(), flags, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', chunk => { stderr += chunk; });
    const toBrowser = child.stdio[3];
    const fromBrowser = child.stdio[4];

    let nextId = 1;
    const pending = new Map();
    const listeners = [];
    let buffered = '';
    fromBrowser.on('data', chunk => {
        buffered += chunk.toString('utf8');
        let end;
        while ((end = buffered.indexOf('\0')) >= 0) {
            const message = JSON.parse(buffered.slice(0, end));
            buffered = buffered.slice(end + 1);
            if (message.id !== undefined && pending.has(message.id)) {
                const { resolve, reject, method } = pending.get(message.id);
                pending.delete(message.id);
                if (message.error)
                    reject(new Error(`${method}: ${message.error.message}`));
                else
                    resolve(message.result);
            } else {
                for (const listener of listeners)
                    listener(message);
            }
        }
    });
    const exited = new Promise(resolve => child.on('exit', resolve));
    exited.then(() => {
        for (const { reject, method } of pending.values())
            reject(new Error(`${method}: the browser ended\n${stderr}`));
        pending.clear();
    });

    const browser = {
        pid: child.pid,  // the browser process, every other of its processes under it
        send(method, params = {}, sessionId = undefined) {
            const id = nextId++;
            const message = { id, method, params };
            if (sessionId)
                message.sessionId = sessionId;
            toBrowser.write(JSON.stringify(message) + '\0');
            return new Promise((resolve, reject) => pending.set(id, { resolve, reject, method }));
        },
        on(listener) {
            listeners.push(listener);
        },
        stderr: () => stderr,
        async close() {
            try {
                await Promise.race([browser.send('Browser.close'), exited]);
            } catch {
                // already gone
            }
            await Promise.race([exited, new Promise(resolve => setTimeout(resolve, 5000))]);
            if (child.exitCode === null)
                child.kill('SIGKILL');
            rmSync(profile, { recursive: true, force: true });
        },
    };
    await browser.send('Browser.getVersion');
    return browser;
}

// Waits until `evaluate(expression)` is true, for at most `seconds`.
export async function waitUntilTrue(evaluate, expression, seconds = 10) {
    const until = Date.now() + seconds * 1000;
    while (Date.now() < until) {
        if (await evaluate(expression))
            return;
        await new Promise(resolve => setTimeout(resolve, 50));
    }
    throw new Error(`still not true after ${seconds} s: ${expression}`);
}

// Opens `url` in a new page of its own; resolves to the page once its load event has fired.
// `beforeLoad` is given the page before it goes to the address, to set it up (as a phone, say).
export async function openPage(browser, url, { width = 800, height = 700, beforeLoad = undefined } = {}) {
    const { targetId } = await browser.send('Target.createTarget',
                                             { url: 'about:blank', width, height, newWindow: true });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = {
        targetId,
        sessionId,
        console: [],
        send: (method, params) => browser.send(method, params, sessionId),
        // The value of a JavaScript expression in the page, awaited when it is a promise.
        async evaluate(expression) {
            const { result, exceptionDetails } = await page.send('Runtime.evaluate',
                { expression, awaitPromise: true, returnByValue: true });
            if (exceptionDetails)
                throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
            return result.value;
        },
        // Waits until the expression is true in the page, for at most `seconds`.
        waitFor: (expression, seconds) => waitUntilTrue(page.evaluate, expression, seconds),
        close: () => browser.send('Target.closeTarget', { targetId }),
    };
    browser.on(message => {
        if (message.sessionId !== sessionId)
            return;
        if (message.method === 'Runtime.consoleAPICalled')
            page.console.push({ level: message.params.type,
                                text: message.params.args.map(arg => arg.value ?? arg.description).join(' ') });
        else if (message.method === 'Runtime.exceptionThrown')
            page.console.push({ level: 'exception', text: message.params.exceptionDetails.exception?.description ??
                                                          message.params.exceptionDetails.text });
        else if (message.method === 'Log.entryAdded')
            page.console.push({ level: message.params.entry.level, text: message.params.entry.text });
    });
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');
    const loaded = new Promise(resolve => browser.on(message => {
        if (message.sessionId === sessionId && message.method === 'Page.loadEventFired')
            resolve();
    }));
    if (beforeLoad)
        await beforeLoad(page);
    await page.send('Page.navigate', { url });
    await loaded;
    return page;
}
