#include "sheet/GridFiles.h"

#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"
#include "platform/ui/Service.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace sheet {
namespace {

struct FileChoice {
    const char* filter;
    grid::FileFormat format;
    text::Encoding encoding;
};

// Both dialogs offer the same choices, so that a file is read back by the choice it was written
// with. Code page 936 first: the shops' other programs read it.
const FileChoice kChoices[] = {
    {"文本文件，制表符分隔，带标题行，GBK 编码 (*.txt)", grid::FileFormat::TextWithHeaders, text::Encoding::Gbk},
    {"文本文件，制表符分隔，不带标题行，GBK 编码 (*.txt)", grid::FileFormat::Text, text::Encoding::Gbk},
    {"CSV 文件，逗号分隔，带标题行，GBK 编码 (*.csv)", grid::FileFormat::CsvWithHeaders, text::Encoding::Gbk},
    {"文本文件，制表符分隔，带标题行，UTF-8 编码 (*.txt)", grid::FileFormat::TextWithHeaders, text::Encoding::Utf8},
    {"文本文件，制表符分隔，不带标题行，UTF-8 编码 (*.txt)", grid::FileFormat::Text, text::Encoding::Utf8},
    {"CSV 文件，逗号分隔，带标题行，UTF-8 编码 (*.csv)", grid::FileFormat::CsvWithHeaders, text::Encoding::Utf8},
};

QStringList choiceFilters() {
    QStringList filters;
    for (const FileChoice& c : kChoices)
        filters << QString::fromUtf8(c.filter);
    return filters;
}

// The dialog with the choices, the first one offered.
ui::FileDialog choiceDialog(const QString& title) {
    const QStringList filters = choiceFilters();
    ui::FileDialog dialog;
    dialog.title = title;
    dialog.filter = filters.join(QStringLiteral(";;"));
    dialog.selectedFilter = filters.first();
    return dialog;
}

// The choice the user made in the dialog; a filter the dialog did not offer counts as the first.
const FileChoice& chosen(const QString& filter) {
    const qsizetype i = choiceFilters().indexOf(filter);
    return kChoices[i < 0 ? 0 : i];
}

// "txt" of "… (*.txt)".
QString extensionOf(const FileChoice& c) {
    const QString filter = QString::fromUtf8(c.filter);
    const qsizetype from = filter.lastIndexOf(QStringLiteral("(*.")) + 3;
    return filter.mid(from, filter.size() - 1 - from);
}

// The file gets the extension of the chosen format; one that names another format is replaced,
// so that the name never says a format the file is not in.
QString withExtension(const QString& path, const FileChoice& c) {
    const QString ext = extensionOf(c);
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(ext, Qt::CaseInsensitive) == 0)
        return path;
    for (const FileChoice& other : kChoices)
        if (suffix.compare(extensionOf(other), Qt::CaseInsensitive) == 0)
            return path.left(path.size() - suffix.size()) + ext;
    return path.endsWith(QLatin1Char('.')) ? path + ext : path + QLatin1Char('.') + ext;
}

// The dialog asked about the name the user typed; a different file of the corrected name is
// replaced only when the user says so.
bool mayWrite(const QString& typed, const QString& path) {
    if (path == typed || !QFile::exists(path))
        return true;
    return ui::messageBox(QStringLiteral("下载"), QStringLiteral("文件 %1 已经有了，要替换它吗？").arg(path),
                          ui::Icon::Question, ui::Buttons::YesNo, 2) == 1;
}

}  // namespace

int exportWithDialog(const grid::DataStore& grid, QString* path, QString* why) {
    QString filter;
    const QString typed = ui::service().saveFile(choiceDialog(QStringLiteral("下载")), &filter);
    if (typed.isEmpty())
        return 0;
    const FileChoice& c = chosen(filter);
    const QString file = withExtension(typed, c);
    if (path)
        *path = file;
    if (!mayWrite(typed, file))
        return 0;
    return grid::exportFile(grid, file, c.format, c.encoding, why);
}

int importWithDialog(grid::DataStore& grid, QString* why) {
    QString filter;
    const QString file = ui::service().openFile(choiceDialog(QStringLiteral("上载")), &filter);
    if (file.isEmpty())
        return 0;
    const FileChoice& c = chosen(filter);
    return grid::importFile(grid, file, c.format, c.encoding, why);
}

}  // namespace sheet
