// SPDX-License-Identifier: MIT
// Headless Firefox driven through WebDriver BiDi, which it speaks natively over a WebSocket;
// the WebSocket is a small client of its own over a plain TCP connection.
import { spawn } from 'node:child_process';
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { waitUntilTrue } from './browser.mjs';

export function firefoxPath() {
    return process.env.LODESTACK_FIREFOX || 'firefox-esr';
}

const kWebSocketGuid = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';
const kText = 0x1, kClose = 0x8, kPing = 0x9, kPong = 0xa;

// A client's frame: final, masked as a client's must be.
function frame(opcode, payload) {
    const mask = randomBytes(4);
    const length = payload.length;
    const head = length < 126 ? Buffer.from([0x80 | opcode, 0x80 | length])
        : length < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, length >> 8, length & 0xff])
            : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), (() => {
                const size = Buffer.alloc(8);
                size.writeBigUInt64BE(BigInt(length));
                return size;
            })()]);
    const masked = Buffer.from(payload);
    for (let i = 0; i < masked.length; ++i)
        masked[i] ^= mask[i % 4];
    return Buffer.concat([head, mask, masked]);
}

// The first whole frame at the start of `bytes`, or null: its opcode, whether it ends a
// message, its payload and how many bytes it took. A server's frames are not masked.
function readFrame(bytes) {
    if (bytes.length < 2)
        return null;
    let length = bytes[1] & 0x7f, at = 2;
    if (length === 126) {
        if (bytes.length < 4)
            return null;
        length = bytes.readUInt16BE(2);
        at = 4;
    } else if (length === 127) {
        if (bytes.length < 10)
            return null;
        length = Number(bytes.readBigUInt64BE(2));
        at = 10;
    }
    if (bytes.length < at + length)
        return null;
    return { final: (bytes[0] & 0x80) !== 0, opcode: bytes[0] & 0x0f, payload: bytes.subarray(at, at + length),
             taken: at + length };
}

// Opens a WebSocket to `url` (ws://host:port/path); resolves to it once the server has agreed.
// `onMessage` is given each text message whole.
function openWebSocket(url, onMessage) {
    const { hostname, port, pathname } = new URL(url);
    const key = randomBytes(16).toString('base64');
    const accept = createHash('sha1').update(key + kWebSocketGuid).digest('base64');
    const socket = connect(Number(port), hostname);
    return new Promise((resolve, reject) => {
        let received = Buffer.alloc(0);
        let open = false;
        let parts = [];
        socket.on('error', reject);
        socket.on('connect', () => socket.write(
            `GET ${pathname} HTTP/1.1\r\nHost: ${hostname}:${port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n` +
            `Sec-WebSocket-Key: ${key}\r\nSec-WebSocket-Version: 13\r\n\r\n`));
        socket.on('data', chunk => {
            received = Buffer.concat([received, chunk]);
            if (!open) {
                const end = received.indexOf('\r\n\r\n');
                if (end < 0)
                    return;
                const head = received.subarray(0, end).toString();
                if (!/^HTTP\/1\.1 101/.test(head) || !head.includes(accept)) {
                    reject(new Error(`no WebSocket at ${url}: ${head}`));
                    socket.destroy();
                    return;
                }
                received = received.subarray(end + 4);
                open = true;
                resolve({
                    send: text => socket.write(frame(kText, Buffer.from(text))),
                    close: () => socket.end(frame(kClose, Buffer.alloc(0))),
                    closed: new Promise(done => socket.on('close', done)),
                });
            }
            let next;
            while ((next = readFrame(received))) {
                received = received.subarray(next.taken);
                if (next.opcode === kPing)
                    socket.write(frame(kPong, next.payload));
                else if (next.opcode === kClose)
                    socket.end();
                else if (next.opcode !== kPong) {
                    parts.push(next.payload);
                    if (next.final) {
                        onMessage(Buffer.concat(parts).toString('utf8'));
                        parts = [];
                    }
                }
            }
        });
    });
}

// A running Firefox with a BiDi session: `send` issues a command, `on` listens for events.
export async function startFirefox() {
    const profile = mkdtempSync(join(tmpdir(), 'lodestack-firefox-'));
    // Nothing of the browser's own on the network, and no window of its own to show first.
    writeFileSync(join(profile, 'user.js'), [
        'user_pref("browser.shell.checkDefaultBrowser", false);',
        'user_pref("datareporting.policy.dataSubmissionEnabled", false);',
        'user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);',
        'user_pref("browser.aboutwelcome.enabled", false);',
        'user_pref("app.normandy.enabled", false);',
        'user_pref("services.settings.server", "");',
    ].join('\n') + '\n');
    const child = spawn(firefoxPath(), ['--headless', '--no-remote', '--profile', profile,
                                        '--remote-debugging-port', '0', 'about:blank'],
                        { stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    const exited = new Promise(resolve => child.on('exit', resolve));
    const address = await new Promise((resolve, reject) => {
        child.stderr.on('data', chunk => {
            stderr += chunk;
            const found = stderr.match(/WebDriver BiDi listening on (ws:\/\/\S+)/);
            if (found)
                resolve(found[1]);
        });
        exited.then(() => reject(new Error(`Firefox ended before it listened\n${stderr}`)));
    });

    let nextId = 1;
    const pending = new Map();
    const listeners = [];
    const socket = await openWebSocket(`${address}/session`, text => {
        const message = JSON.parse(text);
        if (message.id !== undefined && pending.has(message.id)) {
            const { resolve, reject, method } = pending.get(message.id);
            pending.delete(message.id);
            if (message.type === 'error')
                reject(new Error(`${method}: ${message.error}: ${message.message}`));
            else
                resolve(message.result);
        } else if (message.type === 'event') {
            for (const listener of listeners)
                listener(message);
        }
    });
    const firefox = {
        send(method, params = {}) {
            const id = nextId++;
            socket.send(JSON.stringify({ id, method, params }));
            return new Promise((resolve, reject) => pending.set(id, { resolve, reject, method }));
        },
        on(listener) {
            listeners.push(listener);
        },
        async close() {
            try {
                await Promise.race([firefox.send('browser.close'), exited]);
            } catch {
                // already gone
            }
            socket.close();
            await Promise.race([exited, new Promise(resolve => setTimeout(resolve, 5000))]);
            if (child.exitCode === null)
                child.kill('SIGKILL');
            rmSync(profile, { recursive: true, force: true });
        },
    };
    await firefox.send('session.new', { capabilities: {} });
    await firefox.send('session.subscribe', { events: ['log.entryAdded'] });
    return firefox;
}

// The keys the game knows, as WebDriver names them.
const kKeys = {
    Enter: '\uE006',  // Return; WebDriver's Enter is the keypad's
    Escape: '\uE00C',
    Space: ' ',
    ArrowLeft: '\uE012',
    ArrowUp: '\uE013',
    ArrowRight: '\uE014',
    ArrowDown: '\uE015',
};

// Opens `url` in a new window with a viewport of that size and device pixel ratio; resolves to
// the page once it has loaded. Its console's entries are kept, by level. A window the session
// opens has the focus, unlike the one the browser started with.
export async function openPage(firefox, url, { width = 800, height = 700, ratio = 1 } = {}) {
    const { context } = await firefox.send('browsingContext.create', { type: 'window' });
    const page = {
        context,
        console: [],
        async evaluate(expression) {
            const answer = await firefox.send('script.evaluate', {
                expression: `(async () => JSON.stringify(await (${expression})))()`,
                target: { context }, awaitPromise: true, resultOwnership: 'none',
            });
            if (answer.type === 'exception')
                throw new Error(`${expression}: ${answer.exceptionDetails.text}`);
            return answer.result.value === undefined ? undefined : JSON.parse(answer.result.value);
        },
        waitFor: (expression, seconds) => waitUntilTrue(page.evaluate, expression, seconds),
        close: () => firefox.send('browsingContext.close', { context }),
        keys: actions => firefox.send('input.performActions', {
            context, actions: [{ type: 'key', id: 'keyboard', actions }],
        }),
        pressKey: code => page.keys([{ type: 'keyDown', value: kKeys[code] }, { type: 'keyUp', value: kKeys[code] }]),
        holdKey: (code, seconds) => page.keys([{ type: 'keyDown', value: kKeys[code] },
                                               { type: 'pause', duration: Math.round(seconds * 1000) },
                                               { type: 'keyUp', value: kKeys[code] }]),
    };
    firefox.on(message => {
        if (message.method === 'log.entryAdded' && message.params.source?.context === context)
            page.console.push({ level: message.params.level, text: message.params.text });
    });
    await firefox.send('browsingContext.setViewport', { context, viewport: { width, height }, devicePixelRatio: ratio });
    await firefox.send('browsingContext.navigate', { context, url, wait: 'complete' });
    return page;
}
