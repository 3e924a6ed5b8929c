/*
 * Reads the command line into Options without stopping the program: a parse failure or any
 * positional argument is stored in error and the other fields stay empty. usage builds a separate
 * parser with the same option list, so its help text matches what parse accepts.
 */
#include "app/Options.h"

#include <QCommandLineParser>

namespace {

QList<QCommandLineOption> options() {
    return {
        {{"f", "folder"}, QStringLiteral("安装目录（代替 C:\\tp\\），默认为用户数据目录。"), "dir"},
        {{"m", "main"}, QStringLiteral("主服务器：SQLite 文件或 postgresql:// 地址。"), "server"},
        {{"s", "second"}, QStringLiteral("从服务器：SQLite 文件或 postgresql:// 地址。"), "server"},
    };
}

}  // namespace

Options Options::parse(const QStringList& arguments) {
    QCommandLineParser p;
    p.addOptions(options());
    const QCommandLineOption help(QStringList{"h", "help"});
    p.addOption(help);
    Options o;
    // The error is returned early, so help and the folder and server values are left at their
    // defaults.
    if (!p.parse(arguments)) {
        o.error = p.errorText();
        return o;
    }
    // The parser accepts positional arguments, so they are refused here.
    if (!p.positionalArguments().isEmpty()) {
        o.error = QStringLiteral("未知的参数：") + p.positionalArguments().join(' ');
        return o;
    }
    o.help = p.isSet(help);
    o.folder = p.value(QStringLiteral("folder"));
    o.main = p.value(QStringLiteral("main"));
    o.second = p.value(QStringLiteral("second"));
    return o;
}

QString Options::usage() {
    QCommandLineParser p;
    p.addOptions(options());
    p.addOption({{"h", "help"}, QStringLiteral("显示本说明。")});
    // The placeholder for the program name in Qt's help text is replaced with the fixed name
    // backoffice.
    return p.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("backoffice"));
}
