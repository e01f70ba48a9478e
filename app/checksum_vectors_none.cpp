// SPDX-License-Identifier: MIT
// The checksum's rounds on processors this build has no vector code for: the scalar code alone.
#include "app/checksum_vectors.h"

TakeWholeRows VectorRows(ChecksumCode, bool)
{
    return nullptr;
}
