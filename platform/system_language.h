// The system's default language as a Windows language identifier.
#pragma once

#include <QLocale>

namespace lirra {

// From QLocale::system(): Chinese of China gives 2052, of Singapore 4100,
// of Taiwan 1028, Japanese 1041, Russian 1049, English (US) 1033, ...
int SystemLanguageId();

// The language identifier of a language spoken in a territory: the
// territory's own identifier where Windows has one, else the language's
// primary one; 1033 (English, United States) for languages without any.
int LanguageIdFor(QLocale::Language language, QLocale::Territory territory);

}  // namespace lirra
