#pragma once
#include "shared/Globals.h"

#include <QCloseEvent>
#include <QStringList>
#include <QWidget>

// A sheet that records the events the menu triggers on it, with g_btt at that moment.
class RecordingSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QStringList events;
    QList<int> btt;
    bool refuseClose = false;
    int closes = 0;

public slots:
    void ue_tofirst() { record("ue_tofirst"); }
    void ue_uppage() { record("ue_uppage"); }
    void ue_dwpage() { record("ue_dwpage"); }
    void ue_toend() { record("ue_toend"); }
    void ue_insert() { record("ue_insert"); }
    void ue_delete() { record("ue_delete"); }
    void ue_save() { record("ue_save"); }
    void ue_print() { record("ue_print"); }
    void ue_xz() { record("ue_xz"); }
    void ue_sign() { record("ue_sign"); }
    void ue_retrieve() { record("ue_retrieve"); }
    void ue_sz() { record("ue_sz"); }
    void ue_where() { record("ue_where"); }
    void ue_rate() { record("ue_rate"); }
    void ue_resign() { record("ue_resign"); }
    void ue_hfqbl() { record("ue_hfqbl"); }
    void ue_help() { record("ue_help"); }

protected:
    void closeEvent(QCloseEvent* e) override {
        ++closes;
        if (refuseClose)
            e->ignore();
        else
            e->accept();
    }

private:
    void record(const char* event) {
        events << QString::fromLatin1(event);
        btt << g().g_btt;
    }
};

// Stands for the application's menu sheet: the exit item knows it by this class name.
class w_menu : public RecordingSheet {
    Q_OBJECT
public:
    using RecordingSheet::RecordingSheet;
};

// A sheet that only inherits from the menu sheet is a sheet like any other.
class w_menu_copy : public w_menu {
    Q_OBJECT
public:
    using w_menu::w_menu;
};

// A sheet without any of the events.
class PlainSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
