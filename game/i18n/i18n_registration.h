#pragma once
// Registers the localisation components (LanguageManager, LanguageImgManager, LanguageItem,
// UILanguagePanel) with their template fields. Idempotent; registers the screen framework's
// types first, since the panel inherits the UIBase fields.
void RegisterI18nTypes();
