#pragma once
// What the engine keeps past an Application, set back to what a fresh process starts with:
// the render settings (the scene file and the upgrades change the fog) and the shared
// materials (gameplay tweens their colours). Call with no Application alive; the game's own
// list, GameBoot::ResetProcessState, calls it, so a relaunch and a test fixture make one call.
namespace eng {

void ResetProcessState();

}  // namespace eng
