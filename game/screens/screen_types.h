#pragma once
// Registers the HUD, countdown, tutorial, revive, passed-reward, new-record and lobby
// components with their template fields (and the screen framework's types they build on).
// Idempotent.
void RegisterScreenTypes();
