#include "platform/db/Address.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

namespace {

// Every way a password can ride along in an address is masked; the rest reads as it was given.
TEST(AddressTest, EveryPasswordFormIsMasked) {
    const struct {
        const char* given;
        const char* shown;
    } cases[] = {
        {"postgresql://clerk@dbhost:5432/store?schema=public", "postgresql://clerk@dbhost:5432/store?schema=public"},
        {"postgresql://dbhost:5432/store", "postgresql://dbhost:5432/store"},
        {"postgresql://clerk:s3cret@dbhost/store", "postgresql://clerk:***@dbhost/store"},
        {"POSTGRES://clerk:s3cret@dbhost/store", "POSTGRES://clerk:***@dbhost/store"},
        {"postgresql://clerk:s3%40cret@dbhost/store", "postgresql://clerk:***@dbhost/store"},
        {"postgresql://clerk:s3/cr?et@dbhost/store", "postgresql://clerk:***@dbhost/store"},
        {"postgresql://clerk:@dbhost/store", "postgresql://clerk:***@dbhost/store"},
        {"postgresql://clerk@/store?host=/run/pg&password=s3cret&port=5439",
         "postgresql://clerk@/store?host=/run/pg&password=***&port=5439"},
        {"postgresql:///store?password=s3cret", "postgresql:///store?password=***"},
        {"postgresql:///store?PassWord=s3cret#x&password=again", "postgresql:///store?PassWord=***&password=***"},
        {"postgresql:///store?pass%77ord=s3cret", "postgresql:///store?pass%77ord=***"},
        {"postgresql://clerk:one@h/store?password=two", "postgresql://clerk:***@h/store?password=***"},
        {"host=dbhost dbname=store password=s3cret user=clerk", "host=dbhost dbname=store password=*** user=clerk"},
        {"host=dbhost password = 's3 c\\'ret' user=clerk", "host=dbhost password = *** user=clerk"},
        {"/srv/store/demo.db", "/srv/store/demo.db"},
        {"demo.db", "demo.db"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const QString shown = db::displayName(QString::fromUtf8(c.given));
        EXPECT_EQ(shown, QString::fromUtf8(c.shown)) << c.given;
        EXPECT_FALSE(shown.contains(QStringLiteral("s3"))) << c.given;
    }
}

// The message of a failed connection names the server without the password.
TEST(AddressTest, AFailedConnectionNamesTheServerWithoutItsPassword) {
    for (const char* target : {"postgresql://clerk:s3cret@/nodb?host=/nonexistent&port=1",
                               "postgresql://clerk@/nodb?host=/nonexistent&port=1&password=s3cret",
                               "host=/nonexistent password=s3cret"}) {
        db::Transaction t(QStringLiteral("pw"));
        EXPECT_FALSE(t.connect(QString::fromUtf8(target), false));
        EXPECT_TRUE(t.sqlerrtext.contains(QStringLiteral("nonexistent"))) << t.sqlerrtext.toStdString();
        EXPECT_FALSE(t.sqlerrtext.contains(QStringLiteral("s3cret"))) << t.sqlerrtext.toStdString();
    }
}

}  // namespace
