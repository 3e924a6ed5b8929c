#pragma once
#include <QDialog>
#include <QString>

class QTextBrowser;

namespace ui {
struct Message;
}

namespace sheet {

// The help pages: the folder "help" in the installation folder, one page per sheet number
// ("12.html") and the contents page "index.html".
QString helpFolder();
// The page of a topic, or empty when the folder has none.
QString helpPage(int topic);
// The contents: the folder's own page, or one made from the sheets the application offers and
// the keys every sheet answers.
QString helpContents();

// Shows the topic in the help viewer; topic 0, or one without a page, shows the contents.
void showHelp(int topic, QWidget* parent = nullptr);

}  // namespace sheet

// The help viewer, opened with the topic number in the message's longparm.
class w_help : public QDialog {
    Q_OBJECT
public:
    explicit w_help(const ui::Message& parm, QWidget* parent = nullptr);
    QTextBrowser* tb_1() const { return tb_1_; }

private:
    QTextBrowser* tb_1_;
};
