#pragma once
#include "platform/grid/Definition.h"

#include <QObject>
#include <QPageLayout>
#include <QString>
#include <memory>
#include <vector>

class QPrinter;

namespace db {
class Transaction;
}

namespace grid {

class DataStore;
class GridModel;
struct PrintLayout;

// A printout: a print form, that is a composite definition whose own bands carry what every
// page shows (logo, title, footer) and whose nested reports make up the body. Each nested
// report is a grid of its own, found by name, with its own connection, retrieval, changes, sort
// and items. The print settings (orientation, paper, preview, zoom, page range) belong to the
// printout and start from the form's "print" entry.
//
// Orientation codes: "0" default, "1" landscape, "2" portrait. Paper codes: "1" narrow
// continuous paper (9.5 x 11 in), "3" wide continuous paper (14 7/8 x 11 in), "8" A3, "9" A4,
// "0" default (A4).
class PrintForm : public QObject {
    Q_OBJECT
public:
    struct Report {
        QString name;
        DataStore* store = nullptr;  // owned by the form
        int x = 0;                   // place in the form, definition units
        int y = 0;
    };

    explicit PrintForm(QObject* parent = nullptr);
    ~PrintForm() override;

    // Loads the form NAME. Without a file of that name, a name X + "_c" whose X is a grid
    // definition gets the plain form: a header with room for the logo and the title, X nested
    // as "aaa", so every grid prints. False, leaving an empty printout, when neither exists. A
    // nested report whose definition is missing is left out and named in lastError().
    bool setForm(const QString& name);
    QString name() const { return name_; }
    QString lastError() const { return error_; }
    // Nothing to print: no report and nothing in the form's own bands.
    bool isEmpty() const;

    // Changes of the form itself (the logo and the title are created so); a form that did not load
    // takes none, so a missing form stays empty. The reasons of skipped changes, as DataStore::modify.
    QString modify(const QString& changes);
    // The form itself: its bands and objects.
    DataStore& form() { return *form_; }
    const DataStore& form() const { return *form_; }

    int reportCount() const { return int(reports_.size()); }
    const Report& reportAt(int index) const { return reports_[size_t(index)]; }
    // The nested report of that name, without regard to case; nullptr when the form has none.
    DataStore* report(const QString& name) const;
    int reportIndex(const QString& name) const;
    // Every nested report retrieves on this connection.
    void setTransaction(db::Transaction* transaction);

    // The display text of a cell of a nested report, as the screen shows it (code tables,
    // drop-down lists, formats).
    QString cellText(int report, long long row, int column) const;

    // Print settings.
    QString orientation() const { return orientation_; }
    // An unknown code is taken as "0".
    void setOrientation(const QString& code);
    QString paperSize() const { return paper_; }
    void setPaperSize(const QString& code);
    bool preview() const { return preview_; }
    void setPreview(bool on);
    int zoom() const { return zoom_; }
    // Percent, 10 to 400; other values are ignored.
    void setZoom(int percent);
    // As typed; checked when printing (see parsePageRange).
    QString pageRange() const { return pageRange_; }
    void setPageRange(const QString& text);

    // The sheet for the settings: paper size, orientation and margins.
    QPageLayout pageLayout() const;

    // The pages as the settings lay them out now; laid out again after any change.
    const PrintLayout& layout() const;
    int pageCount() const;

    // Prints the pages of the page range (every page when it is empty) to the printer. False,
    // with nothing printed and `error` saying why, for a page range that is no valid range, an
    // empty printout or a printer that cannot take the job (no printer, a spooler error, an
    // unwritable PDF file).
    bool print(QPrinter& printer, QString* error = nullptr);

signals:
    // Anything that changes what the pages show: a definition, a row, the sort, the settings.
    void changed();
    // Preview on or off, zoom: how the printout is shown, not what it holds.
    void viewChanged();

private:
    void clear();
    void adopt(DataStore* store);
    void invalidate();

    QString name_;
    QString error_;
    bool loaded_ = false;
    std::unique_ptr<DataStore> form_;
    std::vector<Report> reports_;
    mutable std::vector<std::unique_ptr<GridModel>> models_;
    QString orientation_ = QStringLiteral("0");
    QString paper_ = QStringLiteral("0");
    bool preview_ = false;
    int zoom_ = 100;
    QString pageRange_;
    mutable std::unique_ptr<PrintLayout> layout_;
};

}  // namespace grid
