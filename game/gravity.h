// SPDX-License-Identifier: MIT
// One gravity step: fall a row, or lock, clear rows and bring in the next piece.
#pragma once

// Called by the frame loop on its gravity clock.
void GravityTick();
