#pragma once
#include "platform/ui/Service.h"

#include <QFileDialog>

namespace ui {

// The service of the running program: Qt dialogs, modal windows and processes.
class QtService : public Service {
public:
    int messageBox(const MessageBox& box) override;
    Message openWithParm(const QString& window, const Message& parm, QWidget* parent) override;
    QString openFile(const FileDialog& dialog, QString* chosenFilter = nullptr) override;
    QString saveFile(const FileDialog& dialog, QString* chosenFilter = nullptr) override;
    bool printerSetup() override;
    void halt() override;
    bool run(const QString& commandLine) override;

private:
    // A file dialog starts in the caller's folder, else in the one a file was last chosen in
    // this session, else in the user's home folder; never in the program's working folder.
    QString startFolder(const FileDialog& dialog) const;
    // QFileDialog's getOpenFileName or getSaveFileName, asked with the start folder and noted.
    using FileQuestion = QString (*)(QWidget*, const QString&, const QString&, const QString&, QString*,
                                     QFileDialog::Options);
    QString askFile(FileQuestion ask, const FileDialog& dialog, QString* chosenFilter);
    void noteFolder(const QString& chosen);

    QString lastFolder_;
};

}  // namespace ui
