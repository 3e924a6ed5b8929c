#include "support/TestDb.h"

#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace testdb {

QString postgresUri() { return qEnvironmentVariable("BACKOFFICE_TEST_PG"); }

bool Fresh::open(db::Backend backend) {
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
    const bool ok = t_.connect(target_);
    if (!ok)
        ADD_FAILURE() << t_.sqlerrtext.toStdString();
    return ok;
}

void Fresh::close() {
    if (!schema_.isEmpty() && t_.connected()) {
        t_.rollback();
        QSqlQuery q(t_.database());
        q.exec(QStringLiteral("drop schema ") + schema_ + QStringLiteral(" cascade"));
    }
    t_.disconnect();
    schema_.clear();
    dir_.reset();
}

}  // namespace testdb
