#include "platform/grid/DataStore.h"
#include "platform/grid/Definition.h"
#include "platform/gridview/FaceScale.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"
#include "platform/gridview/PagePainter.h"
#include "platform/gridview/PrintForm.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <cmath>
#include <gtest/gtest.h>

using namespace grid;

namespace {

struct Case {
    const char* grid;
    const char* column;
    QVariant value;
};

// Values as long as the delivered grids' columns were laid out to hold.
QList<Case> cases() {
    const QDateTime changed(QDate(2024, 6, 12), QTime(10, 30));
    return {
        {"d_gfdjg", "tm", QStringLiteral("6950001010012")},  // 13-digit barcode
        {"d_gfdjg", "z0", QStringLiteral("6950001010012")},
        {"d_gfdjg", "frq", changed},                         // yy-mm-dd hh:mm
        {"d_gfdjg", "fhh", 88888888},
        {"d_spt0", "z0", QStringLiteral("69500010100")},     // char(11)
        {"dw_2_xl", "c1", 12345678},                         // 8-digit category code
        {"d_khfl", "c1", 12345678},
        {"dw_15_zd", "htt", changed},
        {"dw_15_zd", "ms", QStringLiteral("前台收款五号")},   // char(10): five Chinese characters
    };
}

// What the delivered grids were laid out to hold shows whole on the grid's own face, whatever
// that face is: each value is shown through the view's model, so its format is the screen's.
TEST(ColumnWidth, DeliveredColumnsShowWhatTheyWereLaidOutToHold) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.grid) + "." + c.column);
        DataStore store;
        ASSERT_TRUE(store.setDefinition(QString::fromLatin1(c.grid)));
        const long long row = store.insertRow();
        ASSERT_TRUE(store.setItem(row, QString::fromLatin1(c.column), c.value));
        GridView view;
        view.setDataStore(&store);
        const int mc = view.model()->modelColumnOf(QString::fromLatin1(c.column));
        ASSERT_GE(mc, 0);
        const QString shown = view.model()->data(view.model()->index(0, mc)).toString();
        ASSERT_FALSE(shown.isEmpty());

        QTableView* table = view.table();
        const int margin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
        const int room = table->horizontalHeader()->sectionSize(mc) - 2 * margin;
        EXPECT_LE(QFontMetrics(table->font()).horizontalAdvance(shown), room) << shown.toStdString();
    }
}

// The same on paper, on the face that prints the cells: a cell's text stands one pixel inside
// each of its edges.
TEST(ColumnWidth, PrintedColumnsShowWhatTheyWereLaidOutToHold) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(std::string(c.grid) + "." + c.column);
        PrintForm printout;
        ASSERT_TRUE(printout.setForm(QString::fromLatin1(c.grid) + QStringLiteral("_c")));
        DataStore* rows = printout.report(QStringLiteral("aaa"));
        ASSERT_TRUE(rows);
        ASSERT_TRUE(rows->setItem(rows->insertRow(), QString::fromLatin1(c.column), c.value));
        bool found = false;
        for (const PageItem& it : pageItems(printout, printout.layout(), 0)) {
            if (it.object != QLatin1String(c.column) || it.row != 1)
                continue;
            found = true;
            EXPECT_LE(QFontMetricsF(it.font).horizontalAdvance(it.text), it.rect.width() - 2) << it.text.toStdString();
        }
        EXPECT_TRUE(found);
    }
}

// A width set on the screen is written back in units that give the same pixels again, and the
// units a definition or a stored layout gives are never rewritten by merely showing them.
TEST(ColumnWidth, WidthsConvertBackToThemselves) {
    DataStore store;
    ASSERT_TRUE(store.setDefinition(QStringLiteral("d_gfdjg")));
    GridView view;
    view.setDataStore(&store);
    const FaceScale& face = view.faceScale();
    for (int px = int(std::ceil(face.padding() + face.perUnit())); px < 600; ++px)
        EXPECT_EQ(face.columnPixels(face.columnUnits(px)), px) << px;

    QHeaderView* h = view.table()->horizontalHeader();
    const int tm = view.model()->modelColumnOf(QStringLiteral("tm"));
    for (int units : {1, 337, 338, 339, 340, 341}) {
        store.modify(QStringLiteral("tm.width=") + QString::number(units));
        // The header reports a section of unchanged size, as it may after a reset of its model.
        emit h->sectionResized(tm, h->sectionSize(tm), h->sectionSize(tm));
        EXPECT_EQ(store.describe(QStringLiteral("tm.width")), QString::number(units));
    }
}

}  // namespace
