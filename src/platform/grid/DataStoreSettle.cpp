// A write of the grid whose commit lost its answer: found out before the rows are written again,
// so that rows the server did store are neither reported as lost nor written twice.
#include "platform/db/Transaction.h"
#include "platform/grid/DataStore.h"

#include <algorithm>

namespace grid {

void DataStore::commitRefused(const db::Failure& failure) {
    if (failure.kind == db::Failure::OutcomeUnknown && writtenIn_ != 0)
        rememberUnsettled();
    raiseFailure(failure, QStringLiteral("commit"));
}

// The rows are as the write left them: the commit follows the write at once.
void DataStore::rememberUnsettled() {
    Unsettled u;
    u.transaction = writtenIn_;
    u.deleted = deleted_;
    for (const std::uint32_t slot : order_) {
        const RowStatus s = statusOf(slot);
        if (s != RowStatus::DataModified && s != RowStatus::NewModified)
            continue;
        QList<QVariant> values;
        values.reserve(columnCount());
        for (int c = 0; c < columnCount(); ++c)
            values << store_.value(slot, c);
        u.rows.insert(slot, values);
        if (s == RowStatus::NewModified)
            u.inserted.insert(slot);
    }
    unsettled_ = std::move(u);
}

bool DataStore::settleLostCommit() {
    if (!unsettled_ || !tx_)
        return true;
    switch (tx_->outcomeOf(unsettled_->transaction)) {
    case db::Transaction::Outcome::Unknown:
        raiseFailure(tx_->failure(), QStringLiteral("commit"));
        return false;
    case db::Transaction::Outcome::Committed: takeAsStored(*unsettled_); break;
    case db::Transaction::Outcome::NotCommitted: forgetParked(*unsettled_); break;
    }
    unsettled_.reset();
    writtenIn_ = 0;
    return true;
}

// The database holds every row as written. A row changed since differs from it in what was
// changed, as a row retrieved with those values and then edited would.
void DataStore::takeAsStored(const Unsettled& written) {
    for (const std::uint32_t slot : written.deleted)
        forgetDeleted(slot);
    const QSet<std::uint32_t> primary(order_.begin(), order_.end());
    for (auto row = written.rows.constBegin(); row != written.rows.constEnd(); ++row) {
        const std::uint32_t slot = row.key();
        const bool shown = primary.contains(slot);
        if (!shown && std::find(deleted_.begin(), deleted_.end(), slot) == deleted_.end())
            continue;  // dropped from the grid without a delete: nothing of it is pending
        Changes since;
        for (int c = 0; c < columnCount() && c < row->size(); ++c) {
            if (store_.value(slot, c) == row->at(c))
                continue;
            if (since.mask.empty())
                since.mask.assign((columnCount() + 63) / 64, 0);
            since.mask[c >> 6] |= std::uint64_t(1) << (c & 63);
            since.original.insert(c, row->at(c));
        }
        const bool changed = !since.mask.empty();
        if (changed)
            changes_.insert(slot, since);
        else
            changes_.remove(slot);
        if (shown)
            setStatusOf(slot, changed ? RowStatus::DataModified : RowStatus::NotModified);
    }
}

void DataStore::forgetParked(const Unsettled& written) {
    for (const std::uint32_t slot : written.parked)
        forgetDeleted(slot);
}

void DataStore::forgetDeleted(std::uint32_t slot) {
    const auto it = std::find(deleted_.begin(), deleted_.end(), slot);
    if (it != deleted_.end())
        deleted_.erase(it);
    changes_.remove(slot);
}

}  // namespace grid
