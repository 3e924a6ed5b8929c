#pragma once
#include <QObject>

// Stands for the frame's menu: the sheets reach its exit item by name.
class ExitItem : public QObject {
    Q_OBJECT
public:
    int clicks = 0;
public slots:
    void m_exit_clicked() { ++clicks; }
};
