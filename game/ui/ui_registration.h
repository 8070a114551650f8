#pragma once
// Registers the screen framework's component types (UIBase fields, UITip, UIClick). Idempotent.
// Screens inherit the UIBase fields with .Inherit("UIBase") after calling this.
void RegisterUiTypes();
