#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

// The colour window "颜色设置窗口": mixes the background colour of the data grids from red, green
// and blue, shows the parts and the mixture in swatches and stores it in the settings file,
// where sheets opened afterwards read it. Its wide button runs the database's index maintenance
// once per opening.
class w_setcolor : public QDialog {
    Q_OBJECT
public:
    explicit w_setcolor(QWidget* parent = nullptr);

    QLabel* st_1;
    QLabel* st_2;
    QLabel* st_3;
    QSpinBox* em_1;
    QSpinBox* em_2;
    QSpinBox* em_3;
    QLabel* st_4;
    QLabel* st_5;
    QLabel* st_6;
    QLabel* st_7;
    QPushButton* cb_1;
    QPushButton* cb_2;
    QPushButton* cb_3;

public slots:
    void em_1_losefocus();
    void em_2_losefocus();
    void em_3_losefocus();
    void cb_1_clicked();
    void cb_2_clicked();
    void cb_3_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void opening();
    void paintMixture();
};
