/*
 * Checks that LanguageIdFor turns a Qt language and territory into a numeric Windows language
 * identifier. Where the table has no entry for a territory, the language's default is used:
 * Chinese with no territory matches China, and Russian in Ukraine matches Russia. A language with
 * no entry, including the C locale, gives the same identifier as English in the United States.
 */
#include "platform/system_language.h"

#include <gtest/gtest.h>

namespace lirra {
namespace {

TEST(SystemLanguageTest, MapsLanguageAndTerritoryToWindowsIdentifiers) {
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        int id;
    };
    // English in Germany shows that the language, not the territory, picks the identifier when the
    // pair is unknown.
    const Case cases[] = {
        {QLocale::Chinese, QLocale::China, 2052},
        {QLocale::Chinese, QLocale::Singapore, 4100},
        {QLocale::Chinese, QLocale::Taiwan, 1028},
        {QLocale::Chinese, QLocale::HongKong, 3076},
        {QLocale::Chinese, QLocale::Macao, 5124},
        {QLocale::Chinese, QLocale::AnyTerritory, 2052},
        {QLocale::English, QLocale::UnitedStates, 1033},
        {QLocale::English, QLocale::UnitedKingdom, 2057},
        {QLocale::English, QLocale::Germany, 1033},
        {QLocale::Japanese, QLocale::Japan, 1041},
        {QLocale::Korean, QLocale::SouthKorea, 1042},
        {QLocale::Russian, QLocale::Russia, 1049},
        {QLocale::Russian, QLocale::Ukraine, 1049},
        {QLocale::German, QLocale::Germany, 1031},
        {QLocale::German, QLocale::Austria, 3079},
        {QLocale::French, QLocale::France, 1036},
        {QLocale::French, QLocale::Canada, 3084},
        {QLocale::Spanish, QLocale::Spain, 3082},
        {QLocale::Spanish, QLocale::Mexico, 2058},
        {QLocale::Polish, QLocale::Poland, 1045},
        {QLocale::Greek, QLocale::Greece, 1032},
        {QLocale::Turkish, QLocale::Turkey, 1055},
        {QLocale::Vietnamese, QLocale::Vietnam, 1066},
        {QLocale::C, QLocale::AnyTerritory, 1033},
        {QLocale::Zulu, QLocale::AnyTerritory, 1033},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdFor(c.language, c.territory), c.id)
            << QLocale::languageToString(c.language).toStdString() << " "
            << QLocale::territoryToString(c.territory).toStdString();
}

}  // namespace
}  // namespace lirra
