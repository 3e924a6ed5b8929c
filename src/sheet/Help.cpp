/*
 * Finds and shows the help pages kept under the installation folder. helpPage maps a positive
 * topic number to an existing file. helpContents prefers the folder's own index page and otherwise
 * builds one from the launcher's sheet entries and a fixed key table. showHelp registers the
 * viewer window once and opens it with the topic in longparm. The viewer loads the topic's page
 * when it exists and the contents otherwise, and its links resolve against the help folder.
 */
#include "sheet/Help.h"

#include "platform/text/InstallPath.h"
#include "platform/ui/Message.h"
#include "platform/ui/Service.h"
#include "shared/Launcher.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

namespace sheet {
namespace {

// Each pair is a key and what it does on a sheet, listed in this order on the generated contents
// page.
const char* const kKeys[][2] = {
    {"Ins", "增加一行"},
    {"Alt+Del", "删除选中的行"},
    {"F1", "存盘"},
    {"F2", "打印"},
    {"F3", "下载（导出到文件）"},
    {"F4", "签名"},
    {"F5", "重取"},
    {"F6", "上载（从文件导入）"},
    {"F7", "万能查询器"},
    {"F8", "率"},
    {"F9", "计算器"},
    {"F10", "日期/时间"},
    {"F11", "首页"},
    {"F12", "末页"},
    {"Enter", "到下一个可输入的列；行尾增加一行"},
    {"← →", "光标在文字边上时换列"},
    {"Home", "快查键"},
    {"Esc", "退出本窗口"},
    {"单击", "选中一行"},
    {"Ctrl+单击", "选中或取消一行"},
    {"Shift+单击", "选中从上次单击的行到本行"},
    {"单击列标题", "按该列排序，再单击反向"},
    {"右键单击", "列菜单：取消该列、恢复全列、组合排序、恢复位置、列宽度设0"},
};

QString generatedContents() {
    QString html = QStringLiteral("<html><body><h2>帮助目录</h2><h3>窗口</h3><table cellpadding=\"3\">");
    QList<LaunchEntry> sheets;
    for (const LaunchEntry& e : launchEntries())
        if (e.kind == LaunchEntry::Kind::Sheet)
            sheets << e;
    // The topic is the sheet number as the opening adjusts it.
    auto topic = [](const LaunchEntry& e) { return std::abs(e.parm.tbh + 1); };
    // The sort is stable, so sheets sharing a topic keep the launcher's order.
    std::stable_sort(sheets.begin(), sheets.end(),
                     [&](const LaunchEntry& a, const LaunchEntry& b) { return topic(a) < topic(b); });
    for (const LaunchEntry& e : sheets) {
        const int n = topic(e);
        const QString caption = e.caption.toHtmlEscaped();
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(n)
                    .arg(helpPage(n).isEmpty() ? caption
                                               : QStringLiteral("<a href=\"%1.html\">%2</a>").arg(n).arg(caption),
                         e.group.toHtmlEscaped());
    }
    html += QStringLiteral("</table><h3>键</h3><table cellpadding=\"3\">");
    for (const auto& k : kKeys)
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(QString::fromUtf8(k[0]).toHtmlEscaped(), QString::fromUtf8(k[1]).toHtmlEscaped());
    return html + QStringLiteral("</table></body></html>");
}

}  // namespace

QString helpFolder() { return text::resolve(QStringLiteral("help")); }

QString helpPage(int topic) {
    // Zero and negative topics have no page, so the viewer falls back to the contents.
    if (topic <= 0)
        return {};
    const QString path = text::resolve(QStringLiteral("help/%1.html").arg(topic));
    // A missing file, or a directory of that name, answers empty.
    return QFileInfo(path).isFile() ? path : QString();
}

QString helpContents() {
    QFile own(text::resolve(QStringLiteral("help/index.html")));
    // An index that cannot be opened counts as absent; an opened one is read as UTF-8.
    if (own.open(QIODevice::ReadOnly))
        return QString::fromUtf8(own.readAll());
    return generatedContents();
}

void showHelp(int topic, QWidget* parent) {
    // Registered on the first call only; hasWindow keeps later calls from registering again.
    if (!ui::hasWindow(QStringLiteral("w_help")))
        ui::registerWindow(QStringLiteral("w_help"), [](const QString&, ui::Message& parm, QWidget* p) -> QWidget* {
            return new w_help(parm, p);
        });
    ui::Message m;
    m.longparm = topic;
    ui::openWithParm(QStringLiteral("w_help"), m, parent);
}

}  // namespace sheet

w_help::w_help(const ui::Message& parm, QWidget* parent) : QDialog(parent), tb_1_(new QTextBrowser(this)) {
    setWindowTitle(QStringLiteral("帮助"));
    tb_1_->setObjectName(QStringLiteral("tb_1"));
    tb_1_->setOpenLinks(true);
    // Links are followed inside the viewer rather than handed to other programs.
    tb_1_->setOpenExternalLinks(false);
    tb_1_->setSearchPaths({sheet::helpFolder()});
    const QString page = sheet::helpPage(int(parm.longparm));
    if (page.isEmpty())
        tb_1_->setHtml(sheet::helpContents());
    else
        tb_1_->setSource(QUrl::fromLocalFile(page));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tb_1_);
    layout->addWidget(buttons);
    resize(640, 480);
}
