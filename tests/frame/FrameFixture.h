#pragma once
#include "frame/FrameWindows.h"
#include "frame/w_m_mdi.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shared/Globals.h"
#include "shared/SharedWindows.h"
#include "support/QtPrinters.h"
#include "support/ScriptedUi.h"
#include "support/ServerRelay.h"
#include "support/TestDb.h"
#include "support/TestSettings.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

// A frame over a fresh main database, the scripted user interface and the test settings.
class FrameFixture : public testdb::Fixture {
protected:
    testui::Scripted ui;
    testsettings::Folder folder;
    testdb::Fresh main{db::sqlca()};
    std::unique_ptr<w_m_mdi> frame;

    void SetUp() override {
        BACKOFFICE_OPEN_OR_SKIP(main, GetParam());
        shared::registerWindows();
        frame::registerWindows();
        frame = std::make_unique<w_m_mdi>(QString(54, QLatin1Char('h')));
    }
    void TearDown() override { frame.reset(); }

    // Runs backend SQL as it is (triggers and the like).
    void raw(const QString& sql) {
        QSqlQuery q(t().database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
    }
    // Makes the database refuse every insert into (update of) the table.
    void refuseInserts(const QString& table) { refuse(QStringLiteral("insert"), table, QStringLiteral("拒绝写入")); }
    void refuseUpdates(const QString& table) { refuse(QStringLiteral("update"), table, QStringLiteral("拒绝写入")); }
    QList<ui::MessageBox> boxes() { return ui->boxes(); }
    QStringList boxTexts() {
        QStringList out;
        for (const auto& b : ui->boxes())
            out << b.title + QLatin1Char('/') + b.text;
        return out;
    }
};

// The same over the demo rows, with the main connection reaching the server through a relay that
// can lose a commit's answer. PostgreSQL only: an SQLite file is committed in the program.
class RelayFrameFixture : public FrameFixture {
protected:
    testdb::ServerRelay relay;

    void SetUp() override {
        FrameFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!relay.usable())
            GTEST_SKIP() << "the test server is not reached through a socket file";
        ASSERT_TRUE(t().runScript(db::Schema::demoScript())) << t().sqlerrtext.toStdString();
        ASSERT_TRUE(t().connect(relay.via(main.target()), false)) << t().sqlerrtext.toStdString();
    }
    void TearDown() override {
        if (t().target() != main.target())
            t().connect(main.target(), false);
        FrameFixture::TearDown();
    }
    // A value read straight from the server, past the relay.
    QVariant stored(const QString& sql) { return testdb::readStraight(main.target(), sql); }
};
