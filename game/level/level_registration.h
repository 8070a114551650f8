#pragma once
// Registers the level components (Platform, SmallPool, UpgradeManager, SmoothCamera2D) with
// their template-set fields. Idempotent.
void RegisterLevelTypes();
