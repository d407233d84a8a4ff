/*
 * Checks how language override codes map to locale ids, translation names and locales.
 */
#include "ULanguage.h"

#include <gtest/gtest.h>

TEST(Language, OverrideCodesAndLocaleIds)
{
    // The three-letter form and the tag form of a code give the same id; the empty code and
    // lower-case "hun" give 1024 and no translation.
    const struct {
        const char *code;
        int id;
        const char *translation;
    } cases[] = {
        {"HUN", 1038, "hu"},   {"hu-HU", 1038, "hu"}, {"ENU", 1033, "en"},
        {"en-US", 1033, "en"}, {"ENG", 2057, "en"},   {"en-GB", 2057, "en"},
        {"ROM", 1048, "ro"},   {"ro-RO", 1048, "ro"}, {"", 1024, ""},
        {"hun", 1024, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LocaleIDForOverride(QString::fromLatin1(c.code)), c.id) << c.code;
        EXPECT_EQ(TranslationLanguageForOverride(QString::fromLatin1(c.code)),
                  QString::fromLatin1(c.translation))
            << c.code;
    }
    // Index 4 gives ENG again, the same as index 2.
    const char *codes[] = {"", "HUN", "ENG", "ROM", "ENG"};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(OverrideCodeForLanguageIndex(index), QString::fromLatin1(codes[index]));
    EXPECT_EQ(LocaleForID(1038).language(), QLocale::Hungarian);
    EXPECT_EQ(LocaleForID(2057).territory(), QLocale::UnitedKingdom);
    EXPECT_EQ(LocaleForID(1048).language(), QLocale::Romanian);
    // Id 1024 stands for the system locale.
    EXPECT_EQ(LocaleForID(1024), QLocale::system());
}
