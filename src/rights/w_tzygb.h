#pragma once
#include "staffdata/w_yblb.h"

// The message list: the short messages of tzygb with the recipient's name. A double click on a
// message's text opens it in the message window and marks it read; a double click outside the
// rows opens the message window to write a new one. Closing asks nothing.
class w_tzygb : public w_yblb {
    Q_OBJECT
public:
    explicit w_tzygb(QWidget* parent = nullptr);

    void activate() override;
    int closequery() override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;
    void dw_1_ue_mouseon(unsigned long flags, int xpos, int ypos) override;
};
