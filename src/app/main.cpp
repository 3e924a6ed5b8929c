#include "app/AppWindows.h"
#include "app/Logon.h"
#include "app/Options.h"
#include "app/Startup.h"
#include "frame/w_m_mdi.h"
#include "platform/ui/Chinese.h"
#include "platform/ui/Service.h"
#include "shared/OpenSheet.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // The command line is read before the window system is reached, so that --help and a wrong
    // option answer on a terminal without a display too.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Options options = Options::parse(arguments);
    if (options.help) {
        std::fputs(qPrintable(Options::usage()), stdout);
        return 0;
    }
    if (!options.error.isEmpty()) {
        std::fputs(qPrintable(options.error + '\n' + Options::usage()), stderr);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("backoffice"));
    QApplication::setOrganizationName(QStringLiteral("backoffice"));
    // Without the toolkit's translations its own dialogs stay in English; the program still runs.
    ui::useChinese();

    QString error;
    if (!connectServers(options, error)) {
        ui::messageBox(QStringLiteral("错误信息"), error, ui::Icon::StopSign);
        return 1;
    }

    app::registerWindows();
    if (ui::openWithParm(QStringLiteral("w_logon"), QString()).result != 1)
        return 0;

    auto* frame = new w_m_mdi(frameHeadText());
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->showMaximized();
    frame->open();
    openSheet(QStringLiteral("w_menu"));
    return app.exec();
}
