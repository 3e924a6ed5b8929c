#include "app/Options.h"
#include "app/Startup.h"
#include "platform/ui/Service.h"

#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("backoffice"));
    QApplication::setOrganizationName(QStringLiteral("backoffice"));

    const Options options = Options::parse(QApplication::arguments());
    if (options.help) {
        std::fputs(qPrintable(Options::usage()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fputs(qPrintable(options.error + '\n' + Options::usage()), stderr);
        return 2;
    }

    QString error;
    if (!connectServers(options, error)) {
        ui::messageBox(QStringLiteral("错误信息"), error, ui::Icon::StopSign);
        return 1;
    }

    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("后台管理"));
    frame.setCentralWidget(new QMdiArea(&frame));
    frame.showMaximized();
    return app.exec();
}
