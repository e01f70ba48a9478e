# SPDX-License-Identifier: MIT
# Writes the page's service worker into the site from its template: the files it keeps, and the
# name of their cache, made of the version and of the files' own hashes. Any change to any file
# then makes another worker, which the browser takes as a new build.
# usage: cmake -DSITE=DIR -DFILES=NAME,NAME... -DVERSION=X.Y.Z -DTEMPLATE=FILE -P service_worker.cmake
string(REPLACE "," ";" files "${FILES}")
set(hashes "")
set(LODESTACK_KEPT_FILES "")
foreach(file IN LISTS files)
    file(SHA256 ${SITE}/${file} hash)
    string(APPEND hashes "${hash}  ${file}\n")
    string(APPEND LODESTACK_KEPT_FILES "\n    '${file}',")
endforeach()
string(SHA256 build "${hashes}")
string(SUBSTRING ${build} 0 16 build)
set(LODESTACK_CACHE "lodestack-${VERSION}-${build}")
# Written every time, so that the build sees it newer than the files it was made from.
file(READ ${TEMPLATE} template)
string(CONFIGURE "${template}" worker @ONLY)
file(WRITE ${SITE}/service-worker.js "${worker}")
