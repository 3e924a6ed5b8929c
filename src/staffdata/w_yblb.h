#pragma once
#include "staffdata/w_6_yg.h"

#include <QDateTime>
#include <optional>

// Monthly ratios: one row of yblb per month, its ratio typed or computed from the day's sales
// in bzsrbak by a double click. Rows come from elsewhere, so inserting and deleting are off.
// The staff sheet's change check and closing clean-up stay as they are.
class w_yblb : public w_6_yg {
    Q_OBJECT
public:
    explicit w_yblb(QWidget* parent = nullptr);

    void activate() override;
    void dw_1_doubleclicked(int xpos, int ypos, long row, const QString& dwo) override;

public slots:
    void ue_insert() override;
    void ue_delete() override;

protected:
    // The sum of qc over bzsrbak rows at exactly `rq`; with `ownSuppliers` only goods whose
    // supplier has txx / 100 = 0. Null when no row counts; nothing when the statement failed
    // (the message has been shown).
    virtual std::optional<QVariant> salesOn(const QDateTime& rq, bool ownSuppliers);
};
