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
    forgetDeleted(QSet<std::uint32_t>(written.deleted.begin(), written.deleted.end()));
    const QSet<std::uint32_t> primary(order_.begin(), order_.end());
    const QSet<std::uint32_t> deleted(deleted_.begin(), deleted_.end());
    for (auto row = written.rows.constBegin(); row != written.rows.constEnd(); ++row) {
        const std::uint32_t slot = row.key();
        const bool shown = primary.contains(slot);
        if (!shown && !deleted.contains(slot))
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

void DataStore::forgetParked(const Unsettled& written) { forgetDeleted(written.parked); }

// In one pass, however many rows go: a write may have deleted thousands.
void DataStore::forgetDeleted(const QSet<std::uint32_t>& gone) {
    deleted_.erase(std::remove_if(deleted_.begin(), deleted_.end(), [&](std::uint32_t s) { return gone.contains(s); }),
                   deleted_.end());
    for (const std::uint32_t slot : gone)
        changes_.remove(slot);
}

}  // namespace grid
