#pragma once
// Registers the game's component types, with their template-set fields. Idempotent.
void RegisterGameTypes();
