/*
 * Pins the password arithmetic to fixed vectors under the default test settings. It also checks
 * that incomplete or invalid [password] settings make passwordConstants fail with an error naming
 * backoffice.ini. passwordConstants and initialPassword read the settings independently, so one
 * can be present while the other is absent.
 */
#include "shared/PasswordForm.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(PasswordFormTest, StandardFormPinnedByVectors) {
    // The default Folder supplies settings under which the constants load and the initial password
    // is 888888.
    testsettings::Folder folder;
    const auto c = passwordConstants();
    ASSERT_TRUE(c.has_value());
    struct Case {
        quint32 password;
        int employee;
        qint16 stored;
    };
    const Case cases[] = {
        {123456, 5, -7488},     {1, 1, -3833},          {888888, 12, -29922},
        {0, 3, -3858},          {306783378, 42, -4288},  // 7 * P just fits in signed 32 bits
        {306783379, 42, -4285},                          // 7 * P wraps; without the wrap it would be -4286
        {999999999, 1, 17218},                           // nine digits: wraps as well
    };
    // The last three cases straddle the signed 32-bit limit of seven times the password, so they
    // catch any change in how that product wraps.
    for (const Case& k : cases)
        EXPECT_EQ(standardPasswordForm(k.password, k.employee, *c), k.stored) << k.password << " " << k.employee;
}

TEST(PasswordFormTest, FrontEndFormPinnedByVectors) {
    testsettings::Folder folder;
    const auto c = passwordConstants();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(post7PasswordForm(888888, 12, *c), 1788);
    EXPECT_EQ(post7PasswordForm(999999999, 9999, *c), 27957);  // 999999 + 999 + 9999, low 16 bits
    EXPECT_EQ(post7PasswordForm(888888, 32767, *c), -30993);   // the sum passes 32767
    EXPECT_EQ(initialPassword(), std::optional<quint32>(888888));
}

TEST(PasswordFormTest, MissingOrWrongSettingsAreReported) {
    struct Case {
        const char* settings;
        bool constants;
        bool initial;
    };
    // A front_divisor of 999 or a fractional factor rejects the constants. Both initial=0 and a
    // ten-digit initial leave the constants loaded but give no initial password.
    const Case cases[] = {
        {"", false, false},
        {"[password]\nfactor=7\n", false, false},
        {"[password]\nfactor=7\nfraction=0.5\noffset=1\nemployee_factor=2\nemployee_offset=3\nfront_divisor="
         "999\ninitial=1\n",
         false, true},
        {"[password]\nfactor=7.5\nfraction=0.5\noffset=1\nemployee_factor=2\nemployee_offset=3\nfront_divisor=100\n",
         false, false},
        {"[password]\nfactor=7\nfraction=0.5\noffset=1\nemployee_factor=2\nemployee_offset=3\nfront_divisor="
         "100\ninitial=0\n",
         true, false},
        {"[password]\nfactor=7\nfraction=0.5\noffset=1\nemployee_factor=2\nemployee_offset=3\nfront_divisor=100\n"
         "initial=1000000000\n",
         true, false},
    };
    for (const Case& k : cases) {
        // Each case gets a fresh folder holding only its own settings text, so no case sees
        // another's values.
        testsettings::Folder folder(QString::fromUtf8(k.settings));
        QString error;
        EXPECT_EQ(passwordConstants(&error).has_value(), k.constants) << k.settings;
        if (!k.constants) {
            // Only failed constants are checked for the error text; a success may leave error
            // untouched.
            EXPECT_TRUE(error.contains(QStringLiteral("backoffice.ini"))) << error.toStdString();
        }
        EXPECT_EQ(initialPassword().has_value(), k.initial) << k.settings;
    }
}

}  // namespace
