// Reading a SELECT's rows through SQLite's and libpq's own interfaces on the handle of the Qt
// connection: the drivers make a QVariant of every value, and SQLite's driver asks for UTF-16,
// which costs more than the engines take to produce the rows. Both libraries are the shared ones
// the Qt drivers load, so the process holds one copy of each.
#include "platform/db/EngineRows.h"

#include "platform/db/Dialect.h"
#include "platform/db/EngineHandle.h"
#include "platform/db/PostgresRows.h"
#include "platform/db/Transaction.h"

#include <QSqlDriver>
#include <cmath>
#include <cstring>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace db {
namespace {

// The host variables' values as they are bound, in the order of the statement's inputs.
QVariantList boundValues(const Statement& st, const Params& params) {
    QVariantList values;
    values.reserve(st.inputs.size());
    for (const QString& name : st.inputs)
        values << Transaction::toDb(params.value(name));
    return values;
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Whether SQLite's UTF-16 of a text (what the driver reads) is the plain decoding of its bytes:
// well-formed UTF-8 without U+FFFE and U+FFFF, which SQLite turns into U+FFFD. ASCII, the most of
// most texts, is passed eight bytes at a time.
bool readsAsIs(const unsigned char* p, std::size_t size) {
    const unsigned char* const end = p + size;
    auto tail = [](const unsigned char* q, int n) {
        for (int i = 1; i <= n; ++i)
            if ((q[i] & 0xC0) != 0x80)
                return false;
        return true;
    };
    while (p < end) {
        std::uint64_t word;
        if (end - p >= 8 && (std::memcpy(&word, p, 8), (word & 0x8080808080808080u) == 0)) {
            p += 8;
            continue;
        }
        const unsigned c = *p;
        if (c < 0x80) {
            ++p;
        } else if (c >= 0xC2 && c < 0xE0) {
            if (end - p < 2 || !tail(p, 1))
                return false;
            p += 2;
        } else if (c >= 0xE0 && c < 0xF0) {
            if (end - p < 3 || !tail(p, 2))
                return false;
            const unsigned u = (c & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u < 0xE000) || u >= 0xFFFE)
                return false;
            p += 3;
        } else if (c >= 0xF0 && c < 0xF5) {
            if (end - p < 4 || !tail(p, 3))
                return false;
            const unsigned u = (c & 0x07) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
            if (u < 0x10000 || u > 0x10FFFF)
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

// A text value as the driver reads it. Where the bytes are not well-formed UTF-8 (SQLite takes
// any bytes, and other programs write them), SQLite's own conversion decides the characters, as
// it does for the driver, so that every reading of the row agrees; it is kept in `converted`.
void readSqliteText(sqlite3_stmt* s, int i, Field& f, QByteArray& converted) {
    f.kind = Field::Text;
    f.wellFormed = true;
    f.text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    f.size = std::uint32_t(sqlite3_column_bytes(s, i));
    if (readsAsIs(reinterpret_cast<const unsigned char*>(f.text), f.size))
        return;
    const auto* utf16 = static_cast<const char16_t*>(sqlite3_column_text16(s, i));
    converted = QStringView(utf16, sqlite3_column_bytes16(s, i) / 2).toUtf8();
    f.text = converted.constData();
    f.size = std::uint32_t(converted.size());
}

}  // namespace

bool Transaction::readRows(const QString& sql, const Params& params, RowSink& sink) {
    const Statement& st = prepareText(sql);
    long long rows = 0;
    bool tried = false;
    const bool ok = withSession([&] {
        // Rows already handed to the sink are not read a second time on a new session.
        if (tried && rows > 0) {
            failLostRead();
            return false;
        }
        tried = true;
        rows = 0;
        if (!st.isSelect && !begin())
            return false;
        return backend_ == Backend::SQLite ? readSqlite(st, params, sink, rows) : readPostgres(st, params, sink, rows);
    });
    if (ok)
        succeed(rows);
    return ok;
}

bool Transaction::readSqlite(const Statement& st, const Params& params, RowSink& sink, long long& rows) {
    sqlite3* h = sqliteHandle(database());
    if (!h) {
        failNotConnected();
        return false;
    }
    auto refuse = [&](int rc) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(h));
        fail(QString(), rc, text, classify(backend_, rc, QString::number(rc), text));
        state_.sqlstate = QString::number(rc);
        return false;
    };
    const QByteArray text = st.sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &s, nullptr);
    if (rc != SQLITE_OK || !s) {
        sqlite3_finalize(s);
        return refuse(rc);
    }
    // Bound as the driver binds them: whole numbers, doubles, bytes, and texts for the rest.
    const QVariantList values = boundValues(st, params);
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
        const QVariant& v = values[i];
        if (isNull(v)) {
            rc = sqlite3_bind_null(s, i + 1);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: rc = sqlite3_bind_int64(s, i + 1, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(s, i + 1, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(s, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(s, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) {
        sqlite3_finalize(s);
        return refuse(rc);
    }
    const int n = sqlite3_column_count(s);
    std::vector<Field> fields(std::size_t(n > 0 ? n : 1));
    std::vector<QByteArray> converted(fields.size());
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            Field& f = fields[i];
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                f.kind = Field::Whole;
                f.whole = sqlite3_column_int64(s, i);
                break;
            case SQLITE_FLOAT:
                f.kind = Field::Real;
                f.real = sqlite3_column_double(s, i);
                break;
            case SQLITE_TEXT: readSqliteText(s, i, f, converted[i]); break;
            case SQLITE_BLOB:
                f.kind = Field::Bytes;
                f.text = static_cast<const char*>(sqlite3_column_blob(s, i));
                f.size = std::uint32_t(sqlite3_column_bytes(s, i));
                break;
            default: f.kind = Field::Null;
            }
        }
        sink.row(fields.data(), n);
        ++rows;
    }
    if (rc != SQLITE_DONE) {
        refuse(rc);
        sqlite3_finalize(s);
        return false;
    }
    sqlite3_finalize(s);
    return true;
}

namespace {

// "?" placeholders outside quotes become "$1", "$2"... as libpq numbers its parameters.
QByteArray numbered(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

QByteArray paramText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double: return QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QByteArray: return v.toByteArray();
    default: return v.toString().toUtf8();
    }
}

// One statement of ours, its result read and cleared.
bool command(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    return ok;
}

constexpr const char* kSavepoint = "savepoint backoffice_read";
constexpr const char* kRelease = "release savepoint backoffice_read";

void discardResults(PGconn* c) {
    while (PGresult* r = PQgetResult(c))
        PQclear(r);
}

// Whether every text the server hands over is well-formed UTF-8: it checks each text it takes
// into a database kept in UTF-8 (unlike one kept as SQL_ASCII, which takes any bytes), and sends
// them unconverted to a client reading UTF-8.
bool sendsUtf8(PGconn* c) {
    const char* server = PQparameterStatus(c, "server_encoding");
    return server && qstrcmp(server, "UTF8") == 0 && PQclientEncoding(c) == pg_char_to_encoding("UTF8");
}

// The host variables' values as libpq takes them: texts, and the types the server is told.
struct PostgresParams {
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
    std::vector<Oid> types;

    explicit PostgresParams(const QVariantList& values) {
        texts.reserve(values.size());
        for (const QVariant& v : values) {
            texts.push_back(isNull(v) ? QByteArray() : paramText(v));
            pointers.push_back(isNull(v) ? nullptr : texts.back().constData());
            // The server takes the type of a value from where it stands, except that a number
            // with a fraction is a numeric wherever it stands, as SQLite compares it.
            const bool fraction = v.typeId() == QMetaType::Double && v.toDouble() != std::trunc(v.toDouble());
            types.push_back(fraction ? 1700 : 0);
        }
    }
};

// Back to one statement at a time, as the driver sends them, with whatever the pipeline still
// holds taken first.
void leavePipeline(PGconn* c) {
    if (PQexitPipelineMode(c))
        return;
    // Something was left unsent or unread: whatever was sent is ended, so that the server answers it.
    PQpipelineSync(c);
    int nulls = 0;
    while (!PQexitPipelineMode(c) && PQstatus(c) == CONNECTION_OK && nulls < 2) {
        PGresult* r = PQgetResult(c);
        nulls = r ? 0 : nulls + 1;
        PQclear(r);
    }
}

bool sendCommand(PGconn* c, const char* sql) {
    return PQsendQueryParams(c, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

// Sends the statement; inside a transaction of the program, within a savepoint of its own, the
// savepoint, the statement and its release sent together in one pipeline, so that the read
// costs one round trip there as it does outside one.
bool sendRead(PGconn* c, const QByteArray& sql, const PostgresParams& p, bool inside) {
    const auto send = [&] {
        return PQsendQueryParams(c, sql.constData(), int(p.pointers.size()), p.types.data(), p.pointers.data(), nullptr, nullptr, 0);
    };
    if (!inside)
        return send();
    return PQenterPipelineMode(c) && sendCommand(c, kSavepoint) && send() && sendCommand(c, kRelease) && PQpipelineSync(c);
}

}  // namespace

bool Transaction::readPostgres(const Statement& st, const Params& params, RowSink& sink, long long& rows) {
    PGconn* c = postgresHandle(database());
    if (!c) {
        failNotConnected();
        return false;
    }
    // The driver drops what an earlier query left unread before it sends a statement.
    if (PQtransactionStatus(c) == PQTRANS_ACTIVE)
        discardResults(c);
    // A read that fails inside a transaction of the program must not abort it: PostgreSQL would
    // refuse every later statement of the transaction, and its writes would be lost. Outside one
    // the statement is a transaction of its own, as the driver runs it.
    const bool inside = PQtransactionStatus(c) == PQTRANS_INTRANS;
    // The rows come one at a time as the server sends them, in one round trip: libpq holds
    // one row, never the whole result, and the socket holds back the server meanwhile.
    bool ok = sendRead(c, numbered(st.sql), PostgresParams(boundValues(st, params)), inside);
    // Every result is taken, up to the end of the statement (of the pipeline inside a
    // transaction), so that nothing is left unread; the first failure is kept.
    PGresult* failed = nullptr;
    bool saved = false, released = false, streaming = false;
    PostgresRows reader(sink, sendsUtf8(c));
    // Inside a transaction the results are the savepoint's, the statement's and the release's,
    // each ended by a null, and the pipeline's end.
    int step = inside ? 0 : 1, nulls = 0;
    while (ok) {
        // The statement's rows come one at a time, from the first of its results on.
        if (step == 1 && !streaming) {
            PQsetSingleRowMode(c);
            streaming = true;
        }
        PGresult* r = PQgetResult(c);
        if (!r) {
            // Outside the pipeline a null ends the statement; in it two in a row end all.
            if (!inside || ++nulls > 1 || PQstatus(c) == CONNECTION_BAD)
                break;
            ++step;
            continue;
        }
        nulls = 0;
        heardFromServer();
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        if ((status == PGRES_SINGLE_TUPLE || status == PGRES_TUPLES_OK) && !failed) {
            rows += PQntuples(r);
            reader.add(r);
            continue;
        } else if (status == PGRES_COMMAND_OK) {
            saved |= step == 0;
            released |= step == 2;
        } else if (status != PGRES_PIPELINE_ABORTED && !failed) {
            failed = r;
            continue;
        }
        PQclear(r);
    }
    if (inside)
        leavePipeline(c);
    reader.finish();
    if (ok && !failed)
        return true;
    // The driver's form of the server's message, with the SQLSTATE after it.
    const QString state = failed ? QString::fromLatin1(PQresultErrorField(failed, PG_DIAG_SQLSTATE)) : QString();
    QString text = QString::fromUtf8(failed ? PQresultErrorMessage(failed) : PQerrorMessage(c));
    if (!state.isEmpty())
        text += QStringLiteral("(%1)").arg(state);
    PQclear(failed);
    discardResults(c);
    if (PQstatus(c) == CONNECTION_BAD) {
        // The server ended the session: the Qt connection is closed with it, so that the next
        // unit of work connects again.
        QSqlDatabase db = database();
        db.close();
        failEnded();
        return false;
    }
    // The release did not run after a refused statement: the savepoint undoes the statement alone.
    if (saved && !released)
        command(c, PQtransactionStatus(c) == PQTRANS_INERROR ? "rollback to savepoint backoffice_read; release savepoint backoffice_read"
                                                              : kRelease);
    fail(QString(), state.toInt(), text, classify(backend_, state.toInt(), state, text));
    state_.sqlstate = state;
    return false;
}

}  // namespace db
