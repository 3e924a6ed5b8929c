#include "sheet/GridFiles.h"

#include "platform/grid/DataStore.h"
#include "platform/grid/Transfer.h"
#include "platform/ui/Service.h"

namespace sheet {

int exportWithDialog(const grid::DataStore& grid, QString* path) {
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("下载");
    dialog.filter = QStringLiteral("文本文件 (*.txt);;CSV 文件 (*.csv);;所有文件 (*)");
    dialog.extension = QStringLiteral("txt");
    const QString file = ui::service().saveFile(dialog);
    if (path)
        *path = file;
    if (file.isEmpty())
        return 0;
    const grid::FileFormat format = grid::formatForFile(file, true);
    int rc = grid::exportFile(grid, file, format, text::Encoding::Gbk);
    if (rc == -2)
        rc = grid::exportFile(grid, file, format, text::Encoding::Utf8);
    return rc;
}

int importWithDialog(grid::DataStore& grid, QString* why) {
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("上载");
    dialog.filter = QStringLiteral("文本文件 (*.txt *.csv);;所有文件 (*)");
    const QString file = ui::service().openFile(dialog);
    if (file.isEmpty())
        return 0;
    return grid::importFile(grid, file, grid::formatForFile(file, false), why);
}

}  // namespace sheet
