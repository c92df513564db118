// The system's default language as a Windows language identifier.
#pragma once

namespace lirra {

// From QLocale::system(): Chinese of China gives 2052, of Singapore 4100,
// of Taiwan 1028, Japanese 1041, Russian 1049, English (US) 1033, ...
int SystemLanguageId();

}  // namespace lirra
