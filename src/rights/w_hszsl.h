#pragma once
#include "sheet/w_1_hs.h"

// The responsibility sheet: the scopes of one employee and one kind (partner categories,
// departments and counters, branch stores, goods categories of four levels) in hszsl. Opened by
// the staff sheet with the employee in lsh and the kind in g_au; each sheet keeps its own kind.
class w_hszsl : public w_1_hs {
    Q_OBJECT
public:
    explicit w_hszsl(QWidget* parent = nullptr);

    void open() override;
    void activate() override;
    int dw_1_itemchanged(long row, const QString& dwo, const QString& data) override;

    int kind() const { return kind_; }

public slots:
    void ue_insert() override;
    void ue_retrieve() override;

private:
    void retrieveOwn();

    int kind_ = 0;
};
