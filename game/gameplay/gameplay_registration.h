#pragma once
// Registers the gameplay components (GameManager, EffectRotate) with their template-set
// fields, and the 3D text the floating score uses. Idempotent.
void RegisterGameplayTypes();
