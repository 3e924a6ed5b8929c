#include "platform/gridview/GridDelegate.h"

#include "platform/grid/DataStore.h"
#include "platform/gridview/GridModel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

namespace grid {
namespace {

// The list of a code table or a drop-down child grid. A list that could not be read when its
// editor opened (a server out of reach) is read again when it drops.
class ListBox : public QComboBox {
public:
    // fill(list, again): again when the list is read anew under an editor that shows a cell.
    using Fill = std::function<void(QComboBox* list, bool again)>;
    ListBox(QWidget* parent, Fill fill) : QComboBox(parent), fill_(std::move(fill)) { fill_(this, false); }
    void showPopup() override {
        if (count() == 0)
            fill_(this, true);
        QComboBox::showPopup();
    }

private:
    Fill fill_;
};

}  // namespace

GridDelegate::GridDelegate(const GridModel& model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    (void)option;
    const DataStore* store = model_.dataStore();
    const int col = model_.storeColumn(index.column());
    if (!store || col < 1)
        return nullptr;
    const Column& c = store->definition().columns[col - 1];
    QWidget* editor = nullptr;
    if (c.edit.kind == EditStyle::CodeTable || c.edit.kind == EditStyle::DropDown) {
        const QPersistentModelIndex cell(index);
        auto* box = new ListBox(parent, [this, col, type = c.type, cell](QComboBox* list, bool again) {
            for (const EditStyle::Entry& e : model_.choices(col))
                list->addItem(e.display, type.toText(e.data));
            if (again && list->count() > 0 && cell.isValid())
                setEditorData(list, cell);
        });
        box->setFrame(false);
        // The list drops on a press, in a window of its own that then takes the rest of a double
        // click: the hook hears it there too.
        box->view()->viewport()->installEventFilter(const_cast<GridDelegate*>(this));
        box->view()->window()->installEventFilter(const_cast<GridDelegate*>(this));
        editor = box;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        editor = line;
    }
    // An editor only takes typing: a right click on it is the grid's (its column menu), and no menu
    // of Cut, Copy and Paste comes up, not even from an editor that the grid has just let go of
    // under the pointer (a right click that deleted its row).
    editor->setContextMenuPolicy(Qt::PreventContextMenu);
    if (editorHook_)
        editorHook_(editor, index);
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = textSource_ ? textSource_(index) : index.data(Qt::EditRole).toString();
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // Only a changed text is put in, so the caret stays where the user left it.
        if (line->text() != text)
            line->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const int i = box->findData(text);
        if (box->currentIndex() != i) {
            const QSignalBlocker block(box);
            box->setCurrentIndex(i);
        }
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    (void)editor;
    (void)model;
    (void)index;
}

QString GridDelegate::choiceText(const QWidget* editor) {
    const auto* box = qobject_cast<const QComboBox*>(editor);
    return box && box->currentIndex() >= 0 ? box->currentData().toString() : QString();
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A suppressed repeat is shown again at the top of the page, so no row on screen goes blank
    // without the value it repeats.
    const auto* view = qobject_cast<const QTableView*>(option.widget);
    if (view && view->rowAt(0) == index.row() && opt.text.isEmpty())
        opt.text = index.data(GridModel::FullTextRole).toString();
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

QComboBox* GridDelegate::listOwner(const QObject* object) {
    const auto* w = qobject_cast<const QWidget*>(object);
    if (!w || w->window()->windowType() != Qt::Popup)
        return nullptr;
    auto* box = qobject_cast<QComboBox*>(w->window()->parentWidget());
    return box && box->view()->window() == w->window() ? box : nullptr;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    if (QComboBox* box = listOwner(object)) {
        // In the dropped list only a double click is the grid's; presses there choose.
        return event->type() == QEvent::MouseButtonDblClick && mouseHook_ &&
               mouseHook_(box, static_cast<QMouseEvent*>(event));
    }
    auto* editor = qobject_cast<QWidget*>(object);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyHook_ && editor && keyHook_(editor, static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return mouseHook_ && editor && mouseHook_(editor, static_cast<QMouseEvent*>(event));
    case QEvent::ShortcutOverride:
        // Esc belongs to the grid's key event while a cell is edited, not to a shortcut.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
        return false;
    default:
        // Leaving the editor neither commits nor closes it: the typed text stays pending in the
        // data side until the grid accepts it.
        return false;
    }
}

}  // namespace grid
