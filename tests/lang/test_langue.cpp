/*
 * Checks that MsgAttention follows the global LangueAppli, reading English for any value outside
 * the known languages.
 */
#include <gtest/gtest.h>
#include "app/Langue.h"

TEST(Langue, LanguageOutsideRangeReadsEnglish) {
    int saved = LangueAppli;
    for (int lang : {-1, 5, 99}) {
        LangueAppli = lang;
        EXPECT_STREQ(MsgAttention(), "WARNING !") << lang;
    }
    LangueAppli = LANG_FRENCH;
    EXPECT_STREQ(MsgAttention(), "ATTENTION !");
    LangueAppli = saved;
}
