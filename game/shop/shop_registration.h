#pragma once
// Registers the shop screens, their entries, the item detail, the random pick and the shop grid
// with their template fields (and the screen framework's types they build on). Idempotent.
void RegisterShopTypes();
