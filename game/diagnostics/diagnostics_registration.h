#pragma once
// Registers the diagnostics overlay with the template type registry.
void RegisterDiagnosticsTypes();
