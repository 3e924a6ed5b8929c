#pragma once
#include "platform/db/Transaction.h"
#include "platform/ui/Message.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The message window: opened with a mode, a comma and a message text. It shows a message to
// read ("阅读短信...") or takes a new one ("发送短信"), and sends its text through the secondary
// connection to all front-end staff, all back-office staff, the staff of one post or one
// employee. It answers its text when closed with "存盘" and "0" otherwise.
class ws_httk : public QDialog {
    Q_OBJECT
public:
    explicit ws_httk(ui::Message& parm, QWidget* parent = nullptr);

    QLabel* st_1;
    QLabel* st_2;
    QLineEdit* sle_1;
    QPlainTextEdit* mle_1;
    QPushButton* cb_1;
    QPushButton* cb_2;
    QPushButton* cb_3;
    QPushButton* cb_4;
    QPushButton* cb_5;
    QPushButton* cb_6;

public slots:
    void cb_1_clicked();
    void cb_2_clicked();
    void cb_3_clicked();
    void cb_4_clicked();
    void cb_5_clicked();
    void cb_6_clicked();
    // A right mouse button press in the file box: loads a text file into the text box.
    void sle_1_rbuttondown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void opening();
    void send(const QString& question, const QString& sql, db::Params params);
    // Asks through the input box; 0 when the answer is no number in range.
    int askNumber(const QString& title, const QString& prompt, int highest);

    ui::Message& parm_;
};
