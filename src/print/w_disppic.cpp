/*
 * Builds the picture viewer dialog: two buttons and a label placed from its right and bottom
 * edges. It takes the picture path from the message's string parameter and plays the picture
 * through a display made by the factory. The first play is posted from opening, so it runs after
 * the constructor has returned. done and the destructor both call closequery, whose flag lets the
 * display exit only once.
 */
#include "print/w_disppic.h"

#include "platform/ui/Units.h"
#include "shared/f_wincen.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kWidth = 2903;  // window units
constexpr int kHeight = 1820;

}  // namespace

w_disppic::w_disppic(ui::Message& parm, QWidget* parent) : QDialog(parent), display_(print::makePictureDisplay()) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("恒远图片显示窗"));
    // 2903 by 1820 units come to 635 by 455 pixels.
    resize(ui::unitsToPixelsX(kWidth), ui::unitsToPixelsY(kHeight));
    move(0, 0);

    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    cb_1 = new QPushButton(QStringLiteral("显示"), this);
    cb_1->setObjectName(QStringLiteral("cb_1"));
    cb_1->setFont(arial);
    cb_1->setAutoDefault(false);
    cb_2 = new QPushButton(QStringLiteral("关闭"), this);
    cb_2->setObjectName(QStringLiteral("cb_2"));
    cb_2->setFont(arial);
    cb_2->setAutoDefault(false);
    st_1 = new QLabel(QStringLiteral("恒远图片显示 V1.0"), this);
    st_1->setObjectName(QStringLiteral("st_1"));
    QFont label(QStringLiteral("Arial"));
    label.setPointSize(12);
    label.setBold(true);
    label.setItalic(true);
    st_1->setFont(label);
    QPalette blue = st_1->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    st_1->setPalette(blue);

    const int w = ui::unitsToPixelsX(kWidth);
    const int h = ui::unitsToPixelsY(kHeight);
    cb_1->setGeometry(w - 90, 8, 80, 28);
    cb_2->setGeometry(w - 90, 44, 80, 28);
    st_1->adjustSize();
    st_1->move(w - st_1->width() - 10, h - st_1->height() - 8);
    setTabOrder(cb_1, cb_2);

    connect(cb_1, &QPushButton::clicked, this, &w_disppic::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &w_disppic::cb_2_clicked);

    i_sm = parm.stringparm;
    opening();
}

w_disppic::~w_disppic() { closequery(); }

void w_disppic::opening() {
    f_wincen(this);
    // Posted: the display starts once the window is on the screen.
    QMetaObject::invokeMethod(this, &w_disppic::cb_1_clicked, Qt::QueuedConnection);
}

void w_disppic::cb_1_clicked() {
    long width = 0;
    long height = 0;
    // Only the last three letters choose the reader, in any case: "a.JPG" plays as JPEG, while a
    // ".jpeg" ending or any other file matches neither branch, and nothing is set up or played.
    const QString ending = i_sm.right(3).toLower();
    print::PictureDisplay::Play play;
    play.file = i_sm;
    play.effect = 30;
    play.outEffect = 2;
    play.step = 1;
    play.speed = 10;
    play.pageDelay = 5;
    play.beforeDelay = 0;
    play.background = 0;
    if (ending == QLatin1String("jpg")) {
        display_->jpegSize(i_sm, width, height);
        // The rectangle is the picture's own size at the window's top left, not scaled to the
        // window; a size left at 0 by 0 gives an empty canvas.
        display_->setUp(this, 0, 0, width, height, 1, true);
        play.x1 = width;
        play.y1 = height;
        display_->playJpeg(play);
    } else if (ending == QLatin1String("bmp")) {
        display_->bmpSize(i_sm, width, height);
        display_->setUp(this, 0, 0, width, height, 1, true);
        play.x1 = width;
        play.y1 = height;
        display_->playBmp(play);
    }
    // The buttons and the label stay visible above the picture.
    cb_1->raise();
    cb_2->raise();
    st_1->raise();
}

void w_disppic::cb_2_clicked() { close(); }

int w_disppic::closequery() {
    // After done has run here, the destructor calls again and finds the flag set.
    if (!stopped_) {
        stopped_ = true;
        display_->exit();
    }
    return 0;
}

void w_disppic::done(int result) {
    closequery();
    // The display is stopped before the dialog closes.
    QDialog::done(result);
}
