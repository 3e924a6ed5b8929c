#include "support/TestDb.h"

#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace testdb {

QString postgresUri() { return qEnvironmentVariable("BACKOFFICE_TEST_PG"); }

bool Fresh::open(db::Backend backend) {
    const bool ok = t_.connect(prepare(backend));
    if (!ok)
        ADD_FAILURE() << t_.sqlerrtext.toStdString();
    return ok;
}

QString Fresh::prepare(db::Backend backend) {
    close();
    if (backend == db::Backend::SQLite) {
        dir_ = std::make_unique<QTemporaryDir>();
        target_ = dir_->filePath(QStringLiteral("test.db"));
    } else {
        schema_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
        QUrl url(postgresUri());
        QUrlQuery q(url);
        q.addQueryItem(QStringLiteral("schema"), schema_);
        url.setQuery(q);
        target_ = url.toString();
    }
    return target_;
}

void Fresh::close() {
    // A test that ended the session leaves its schema to be dropped all the same.
    if (!schema_.isEmpty() && t_.lost())
        t_.reconnect();
    if (!schema_.isEmpty() && t_.connected()) {
        t_.rollback();
        QSqlQuery q(t_.database());
        q.exec(QStringLiteral("drop schema ") + schema_ + QStringLiteral(" cascade"));
    }
    t_.disconnect();
    schema_.clear();
    dir_.reset();
}

void endSession(db::Transaction& t) {
    QSqlQuery own(t.database());
    ASSERT_TRUE(own.exec(QStringLiteral("select pg_backend_pid()")) && own.next());
    const int pid = own.value(0).toInt();
    own.finish();
    db::Transaction other(QStringLiteral("other"));
    ASSERT_TRUE(other.connect(t.target(), false)) << other.sqlerrtext.toStdString();
    bool ended = false;
    {
        QSqlQuery end(other.database());
        ended = end.exec(QStringLiteral("select pg_terminate_backend(%1, 10000)").arg(pid)) && end.next() &&
                end.value(0).toBool();
    }
    ASSERT_TRUE(ended);
}

}  // namespace testdb
