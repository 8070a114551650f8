#pragma once
// The page opened with ?sim: no game of the player's, only skyhop_sim() (see page_sim.cpp) for
// the browser tests to play, replay and verify runs on this build.
void EnableSimPage();
