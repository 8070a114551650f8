#pragma once
// Registers the lobby gift screens, the task tracks and the gift box with the type registry.
void RegisterRewardTypes();
