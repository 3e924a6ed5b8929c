#pragma once
#include "platform/ui/Message.h"
#include "print/PictureDisplay.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

// The picture viewer: opened with the path of a JPEG or BMP file, it hands the file to the
// picture display, which plays it into the window as soon as the window is up and again at every
// press of "显示". Closing, by any way, stops the display first.
class w_disppic : public QDialog {
    Q_OBJECT
public:
    explicit w_disppic(ui::Message& parm, QWidget* parent = nullptr);
    ~w_disppic() override;

    QPushButton* cb_1;
    QPushButton* cb_2;
    QLabel* st_1;

    QString i_sm;

    print::PictureDisplay& display() { return *display_; }

    // Every closing ends here: Esc, the control menu and "关闭".
    void done(int result) override;

public slots:
    void cb_1_clicked();
    void cb_2_clicked();
    // Never refuses; stops the display.
    int closequery();

private:
    void opening();

    std::unique_ptr<print::PictureDisplay> display_;
    bool stopped_ = false;
};
