#pragma once
#include <QStyledItemDelegate>
#include <functional>

class QComboBox;
class QKeyEvent;
class QMouseEvent;

namespace grid {

class GridModel;

// Draws the cells (a suppressed repeat shows again in the first row on screen) and makes the
// cell editors: a line edit, or a list for code tables and drop-down child grids. The editors
// hand every key, and the clicks that are the grid's rather than theirs, to the view first; the
// text typed goes to the data side as it is typed (the view does that), so the delegate never
// writes into the model and leaving the grid loses nothing.
class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // A key pressed in an editor; true when the key is used up and the editor must not see it.
    using KeyHook = std::function<bool(QWidget* editor, QKeyEvent* event)>;
    using EditorHook = std::function<void(QWidget* editor, const QModelIndex& index)>;
    // A mouse press or double click that reached an editor, or a double click that reached the
    // dropped list of a list editor (given with the editor); true when it is used up and the
    // editor must not see it.
    using MouseHook = std::function<bool(QWidget* editor, QMouseEvent* event)>;
    // The text an editor shows for a cell: the pending typed text, else the cell's value.
    using TextSource = std::function<QString(const QModelIndex& index)>;

    explicit GridDelegate(const GridModel& model, QObject* parent = nullptr);

    void setKeyHook(KeyHook hook) { keyHook_ = std::move(hook); }
    void setEditorHook(EditorHook hook) { editorHook_ = std::move(hook); }
    void setMouseHook(MouseHook hook) { mouseHook_ = std::move(hook); }
    void setTextSource(TextSource source) { textSource_ = std::move(source); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The data text of a list editor's current choice; empty when nothing is chosen.
    static QString choiceText(const QWidget* editor);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The list editor whose dropped list the object is part of; null for anything else.
    static QComboBox* listOwner(const QObject* object);

    const GridModel& model_;
    KeyHook keyHook_;
    EditorHook editorHook_;
    MouseHook mouseHook_;
    TextSource textSource_;
};

}  // namespace grid
