#pragma once
#include <QWidget>

class QLineEdit;

namespace frame {

// One store number of the server window. It stands where the store grid will be: the window
// only sets the shown store and hears of the user's choice, as the chosen value's text.
class StoreField : public QWidget {
    Q_OBJECT
public:
    explicit StoreField(QWidget* parent = nullptr);

    void setStore(int store);
    int store() const;
    QLineEdit* edit() const { return edit_; }

signals:
    void itemchanged(const QString& data);

private:
    QLineEdit* edit_;
};

}  // namespace frame
