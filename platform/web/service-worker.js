// SPDX-License-Identifier: MIT
// The page's service worker: it keeps every file of the site in a cache named after the
// version and the build, so that the game plays with no network once the page has been opened.
// A new build is a new worker, which takes over at once and throws the old cache away; the
// page that is open goes on with what it has loaded, and the next one is the new build.
'use strict';

const kCache = '@LODESTACK_CACHE@';
const kCachePrefix = 'lodestack-';
// The scope's own address is the page too.
const kFiles = ['./',@LODESTACK_KEPT_FILES@
];

self.addEventListener('install', event => {
    event.waitUntil((async () => {
        const cache = await caches.open(kCache);
        // From the server itself, not from the browser's cache of an older build.
        await cache.addAll(kFiles.map(file => new Request(file, { cache: 'reload' })));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', event => {
    event.waitUntil((async () => {
        for (const name of await caches.keys())
            if (name.startsWith(kCachePrefix) && name !== kCache)
                await caches.delete(name);
        await self.clients.claim();
    })());
});

self.addEventListener('fetch', event => {
    if (event.request.method !== 'GET')
        return;
    event.respondWith((async () => {
        const cache = await caches.open(kCache);
        return (await cache.match(event.request, { ignoreSearch: true })) ?? fetch(event.request);
    })());
});
