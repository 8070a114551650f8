#pragma once
// Registers AudioCenter and SoundClip with their template fields. Idempotent.
void RegisterAudioTypes();
