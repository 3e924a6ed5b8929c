#pragma once
#include <QWidget>

class QLabel;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The menu sheet: lists the sheets, windows and commands of the module, grouped, and opens the
// chosen one. It shows the basic or the extended set as g_zc says, which the menu's switch
// changes without telling it. The frame's exit item recognises it by its class name.
class w_menu : public QWidget {
    Q_OBJECT
public:
    explicit w_menu(QWidget* parent = nullptr);

    QTreeWidget* tv_1() const { return tv_1_; }
    // The captions shown, in order.
    QStringList captions() const;
    QSize sizeHint() const override { return {420, 520}; }

public slots:
    void refresh();
    // Opens the entry of the current item.
    void ue_open();
    // The menu's help item: the contents page.
    void ue_help();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void itemActivated(QTreeWidgetItem* item);

    QLabel* st_1_;
    QTreeWidget* tv_1_;
    QTimer* watch_;
    bool shownBasic_ = true;
    qsizetype shownEntries_ = -1;
};
