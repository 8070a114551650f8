#pragma once
// Registers the engine's own component types with the template registry. Idempotent.
namespace eng {

void RegisterEngineTypes();

}  // namespace eng
