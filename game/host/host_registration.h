#pragma once
// Registers the host bridge and the ad policy with the component registry. Idempotent.
void RegisterHostTypes();
