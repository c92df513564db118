/*
 * Maps a Qt language and territory to a Windows language identifier, using two constant tables
 * searched in order. kTerritoryIds gives identifiers for exact language and territory pairs.
 * Through the first row of each language, it also gives a fallback for that language's other
 * territories. kLanguageIds gives a primary language number from which the identifier is built,
 * and any language in neither table gets 1033. SystemLanguageId applies this to the system locale.
 */
#include "platform/system_language.h"

#include <array>

namespace lirra {

namespace {

// One row of kTerritoryIds; id is the full identifier, returned as it stands with no arithmetic
// applied.
struct TerritoryId {
    QLocale::Language language;
    QLocale::Territory territory;
    int id;
};

// Identifiers that depend on the territory. The first row of a language is
// also its identifier in territories not listed.
constexpr std::array kTerritoryIds{
    TerritoryId{QLocale::Chinese, QLocale::China, 2052},
    TerritoryId{QLocale::Chinese, QLocale::Singapore, 4100},
    TerritoryId{QLocale::Chinese, QLocale::Taiwan, 1028},
    TerritoryId{QLocale::Chinese, QLocale::HongKong, 3076},
    TerritoryId{QLocale::Chinese, QLocale::Macao, 5124},
    TerritoryId{QLocale::English, QLocale::UnitedStates, 1033},
    TerritoryId{QLocale::English, QLocale::UnitedKingdom, 2057},
    TerritoryId{QLocale::English, QLocale::Australia, 3081},
    TerritoryId{QLocale::English, QLocale::Canada, 4105},
    TerritoryId{QLocale::English, QLocale::NewZealand, 5129},
    TerritoryId{QLocale::English, QLocale::Ireland, 6153},
    TerritoryId{QLocale::English, QLocale::SouthAfrica, 7177},
    TerritoryId{QLocale::English, QLocale::India, 16393},
    TerritoryId{QLocale::English, QLocale::Singapore, 18441},
    TerritoryId{QLocale::Spanish, QLocale::Spain, 3082},
    TerritoryId{QLocale::Spanish, QLocale::Mexico, 2058},
    TerritoryId{QLocale::Spanish, QLocale::Argentina, 11274},
    TerritoryId{QLocale::Spanish, QLocale::Colombia, 9226},
    TerritoryId{QLocale::Spanish, QLocale::Chile, 13322},
    TerritoryId{QLocale::Spanish, QLocale::UnitedStates, 21514},
    TerritoryId{QLocale::French, QLocale::France, 1036},
    TerritoryId{QLocale::French, QLocale::Belgium, 2060},
    TerritoryId{QLocale::French, QLocale::Canada, 3084},
    TerritoryId{QLocale::French, QLocale::Switzerland, 4108},
    TerritoryId{QLocale::German, QLocale::Germany, 1031},
    TerritoryId{QLocale::German, QLocale::Switzerland, 2055},
    TerritoryId{QLocale::German, QLocale::Austria, 3079},
    TerritoryId{QLocale::Italian, QLocale::Italy, 1040},
    TerritoryId{QLocale::Italian, QLocale::Switzerland, 2064},
    TerritoryId{QLocale::Portuguese, QLocale::Brazil, 1046},
    TerritoryId{QLocale::Portuguese, QLocale::Portugal, 2070},
    TerritoryId{QLocale::Dutch, QLocale::Netherlands, 1043},
    TerritoryId{QLocale::Dutch, QLocale::Belgium, 2067},
    TerritoryId{QLocale::Swedish, QLocale::Sweden, 1053},
    TerritoryId{QLocale::Swedish, QLocale::Finland, 2077},
    TerritoryId{QLocale::Arabic, QLocale::SaudiArabia, 1025},
    TerritoryId{QLocale::Arabic, QLocale::Egypt, 3073},
    TerritoryId{QLocale::Serbian, QLocale::Serbia, 10266},
    TerritoryId{QLocale::Korean, QLocale::SouthKorea, 1042},
};

// One row of kLanguageIds; LanguageIdFor searches this table only for languages that have no row
// in kTerritoryIds, since that table is searched first.
struct LanguageId {
    QLocale::Language language;
    int primary;  // sub-language 1 of it is the identifier
};

// Searched linearly by language; primary fills the low ten bits of the identifier, so every value
// here has to stay below 1024.
constexpr std::array kLanguageIds{
    LanguageId{QLocale::Arabic, 0x01}, LanguageId{QLocale::Bulgarian, 0x02},
    LanguageId{QLocale::Catalan, 0x03}, LanguageId{QLocale::Czech, 0x05},
    LanguageId{QLocale::Danish, 0x06}, LanguageId{QLocale::Greek, 0x08},
    LanguageId{QLocale::Finnish, 0x0B}, LanguageId{QLocale::Hebrew, 0x0D},
    LanguageId{QLocale::Hungarian, 0x0E}, LanguageId{QLocale::Icelandic, 0x0F},
    LanguageId{QLocale::Japanese, 0x11}, LanguageId{QLocale::Korean, 0x12},
    LanguageId{QLocale::NorwegianBokmal, 0x14}, LanguageId{QLocale::Polish, 0x15},
    LanguageId{QLocale::Romanian, 0x18}, LanguageId{QLocale::Russian, 0x19},
    LanguageId{QLocale::Croatian, 0x1A}, LanguageId{QLocale::Slovak, 0x1B},
    LanguageId{QLocale::Albanian, 0x1C}, LanguageId{QLocale::Thai, 0x1E},
    LanguageId{QLocale::Turkish, 0x1F}, LanguageId{QLocale::Urdu, 0x20},
    LanguageId{QLocale::Indonesian, 0x21}, LanguageId{QLocale::Ukrainian, 0x22},
    LanguageId{QLocale::Belarusian, 0x23}, LanguageId{QLocale::Slovenian, 0x24},
    LanguageId{QLocale::Estonian, 0x25}, LanguageId{QLocale::Latvian, 0x26},
    LanguageId{QLocale::Lithuanian, 0x27}, LanguageId{QLocale::Tajik, 0x28},
    LanguageId{QLocale::Persian, 0x29}, LanguageId{QLocale::Vietnamese, 0x2A},
    LanguageId{QLocale::Armenian, 0x2B}, LanguageId{QLocale::Azerbaijani, 0x2C},
    LanguageId{QLocale::Basque, 0x2D}, LanguageId{QLocale::Macedonian, 0x2F},
    LanguageId{QLocale::Afrikaans, 0x36}, LanguageId{QLocale::Georgian, 0x37},
    LanguageId{QLocale::Hindi, 0x39}, LanguageId{QLocale::Malay, 0x3E},
    LanguageId{QLocale::Kazakh, 0x3F}, LanguageId{QLocale::Kyrgyz, 0x40},
    LanguageId{QLocale::Swahili, 0x41}, LanguageId{QLocale::Uzbek, 0x43},
    LanguageId{QLocale::Tatar, 0x44}, LanguageId{QLocale::Bangla, 0x45},
    LanguageId{QLocale::Punjabi, 0x46}, LanguageId{QLocale::Gujarati, 0x47},
    LanguageId{QLocale::Tamil, 0x49}, LanguageId{QLocale::Telugu, 0x4A},
    LanguageId{QLocale::Kannada, 0x4B}, LanguageId{QLocale::Malayalam, 0x4C},
    LanguageId{QLocale::Marathi, 0x4E}, LanguageId{QLocale::Mongolian, 0x50},
    LanguageId{QLocale::Welsh, 0x52}, LanguageId{QLocale::Khmer, 0x53},
    LanguageId{QLocale::Lao, 0x54}, LanguageId{QLocale::Galician, 0x56},
    LanguageId{QLocale::Filipino, 0x64},
};

// The answer for a language found in neither table; it is also the first English row of
// kTerritoryIds, so English in an unlisted territory gives the same value.
constexpr int kEnglishUnitedStates = 1033;

}  // namespace

// Scans every row of kTerritoryIds rather than stopping at the first row of the language, because
// the exact territory may come later. Chinese in Taiwan returns 1028 from the third Chinese row,
// while Chinese in a territory not listed returns 2052 from the first.
int LanguageIdFor(QLocale::Language language, QLocale::Territory territory) {
    const TerritoryId* firstOfLanguage = nullptr;
    for (const TerritoryId& row : kTerritoryIds) {
        if (row.language != language) continue;
        if (row.territory == territory) return row.id;
        // Only the first row of the language is remembered, so reordering a language's rows
        // changes its fallback for unlisted territories.
        if (!firstOfLanguage) firstOfLanguage = &row;
    }
    // Reached only after the whole table was scanned without an exact territory match.
    if (firstOfLanguage) return firstOfLanguage->id;
    for (const LanguageId& row : kLanguageIds) {
        // Sub-language 1 is shifted above the ten bits of the primary number. Japanese, 0x11,
        // gives 1024 | 17 = 1041, and Russian, 0x19, gives 1024 | 25 = 1049.
        if (row.language == language) return (1 << 10) | row.primary;
    }
    return kEnglishUnitedStates;
}

// Reads the locale on each call; nothing is cached here.
int SystemLanguageId() {
    const QLocale system = QLocale::system();
    return LanguageIdFor(system.language(), system.territory());
}

}  // namespace lirra
