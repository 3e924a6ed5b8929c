#include "sheet/GridFiles.h"

#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"
#include "platform/ui/Service.h"

#include <QStringList>

namespace sheet {
namespace {

struct ExportChoice {
    const char* filter;
    grid::FileFormat format;
    text::Encoding encoding;
};

// Code page 936 first: the shops' other programs read it.
const ExportChoice kExportChoices[] = {
    {"文本文件，制表符分隔，带标题行，GBK 编码 (*.txt)", grid::FileFormat::TextWithHeaders, text::Encoding::Gbk},
    {"文本文件，制表符分隔，不带标题行，GBK 编码 (*.txt)", grid::FileFormat::Text, text::Encoding::Gbk},
    {"CSV 文件，逗号分隔，带标题行，GBK 编码 (*.csv)", grid::FileFormat::CsvWithHeaders, text::Encoding::Gbk},
    {"文本文件，制表符分隔，带标题行，UTF-8 编码 (*.txt)", grid::FileFormat::TextWithHeaders, text::Encoding::Utf8},
    {"文本文件，制表符分隔，不带标题行，UTF-8 编码 (*.txt)", grid::FileFormat::Text, text::Encoding::Utf8},
    {"CSV 文件，逗号分隔，带标题行，UTF-8 编码 (*.csv)", grid::FileFormat::CsvWithHeaders, text::Encoding::Utf8},
};

const char kImportGbk[] = "GBK 编码的文本文件 (*.txt *.csv)";
const char kImportUtf8[] = "UTF-8 编码的文本文件 (*.txt *.csv)";
const char kAllFiles[] = "所有文件 (*)";

}  // namespace

int exportWithDialog(const grid::DataStore& grid, QString* path, QString* why) {
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("下载");
    QStringList filters;
    for (const ExportChoice& c : kExportChoices)
        filters << QString::fromUtf8(c.filter);
    dialog.filter = filters.join(QStringLiteral(";;"));
    dialog.selectedFilter = filters.first();
    dialog.extension = QStringLiteral("txt");
    QString filter;
    const QString file = ui::service().saveFile(dialog, &filter);
    if (path)
        *path = file;
    if (file.isEmpty())
        return 0;
    const qsizetype chosen = filters.indexOf(filter);
    const ExportChoice& c = kExportChoices[chosen < 0 ? 0 : chosen];
    return grid::exportFile(grid, file, c.format, c.encoding, why);
}

int importWithDialog(grid::DataStore& grid, QString* why) {
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("上载");
    dialog.filter = QStringList{QString::fromUtf8(kImportGbk), QString::fromUtf8(kImportUtf8), QString::fromUtf8(kAllFiles)}
                        .join(QStringLiteral(";;"));
    dialog.selectedFilter = QString::fromUtf8(kImportGbk);
    QString filter;
    const QString file = ui::service().openFile(dialog, &filter);
    if (file.isEmpty())
        return 0;
    const text::Encoding encoding = filter == QString::fromUtf8(kImportUtf8) ? text::Encoding::Utf8 : text::Encoding::Gbk;
    return grid::importFile(grid, file, grid::formatForFile(file, false), encoding, why);
}

}  // namespace sheet
