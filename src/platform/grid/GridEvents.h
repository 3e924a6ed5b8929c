#pragma once
#include <QString>

namespace db {
struct Failure;
}

namespace grid {

class DataStore;

enum class Buffer { Primary, Deleted };

// A value typed into a cell, as the grid's item events receive it.
struct ItemEvent {
    long long row = 0;  // 1-based
    int column = 0;     // 1-based
    QString name;       // the column's name
    QString text;       // the typed text (for code tables and check boxes: the data value)
};

// A statement of the grid that the database refused.
struct DbError {
    enum class Kind {
        MissingValue,  // a required column left empty
        DuplicateKey,  // a unique or primary key repeated
        RowChanged,    // the row was not found as it was retrieved (0 rows affected)
        ConnectionLost,  // the server ended the session, could not be reached again, or a commit's answer was lost
        Contended,     // another station was writing the same rows at the same moment: nothing was written
        SeveralRows,   // the statement for one row reached several (the same key, times within a millisecond)
        Locked,        // another station or program kept a lock the write needed, as long as a write waits:
                       // nothing was written, and the write is not tried again after that wait
        Other
    };
    Kind kind = Kind::Other;
    int code = 0;        // the database's own number (SQLite result code, PostgreSQL SQLSTATE as a number)
    QString sqlstate;    // the database's code as text
    QString text;        // the database's message
    QString sql;         // the statement, with host variables, never with the values
    Buffer buffer = Buffer::Primary;
    long long row = 0;   // the failing row in that buffer; 0 for a retrieval
    QString server;      // the address of the transaction's server
    bool outcomeUnknown = false;  // ConnectionLost: a commit whose answer was lost, not found out yet
    bool dropDown = false;        // the rows of a column's drop-down list, not the grid's own
};

// The kind of a refusal as the transaction told it apart.
DbError::Kind kindOf(const db::Failure& failure);

// The grid's events, raised synchronously on the thread that drives the grid. A window's grid
// control (GridControl) takes them and hands them to the window's handlers (dw_1_itemchanged
// and the like).
class GridEvents {
public:
    virtual ~GridEvents() = default;

    // A typed text that does not fit the column (not a number, too long...). Answers:
    // 0 refuse and show the grid's message, 1 refuse silently, 2 take the typed text anyway,
    // 3 refuse silently and let the focus move on.
    virtual int itemError(DataStore& grid, const ItemEvent& e) {
        (void)grid;
        (void)e;
        return 0;
    }
    // A typed text that fits; the value is not stored yet. Answers: 0 accept, 1 reject and keep
    // the focus in the cell, 2 reject and let the focus move (the cell keeps its value, or the
    // value the handler has set). The handler may set items of the same row.
    virtual int itemChanged(DataStore& grid, const ItemEvent& e) {
        (void)grid;
        (void)e;
        return 0;
    }
    // The answer is kept by the grid as its last error answer; the data side shows nothing.
    virtual int dbError(DataStore& grid, const DbError& e) {
        (void)grid;
        (void)e;
        return 0;
    }
};

}  // namespace grid
