/*
 * Builds a dialog that shows or writes one short message. The constructor lays out the widgets and
 * then calls opening(), which splits the parameter into a mode and a text and enables the controls
 * that fit the mode. The target buttons each confirm and then run one insert into tzygb on sqlc2
 * through send(). The parameter object is also the answer: from opening on it holds "0", and only
 * 存盘 replaces that with the text.
 */
#include "rights/ws_httk.h"

#include "platform/text/Cp936.h"
#include "platform/text/Number.h"
#include "platform/ui/Service.h"
#include "shared/CommitWrite.h"
#include "shared/Globals.h"
#include "shared/f_wincen.h"
#include "shared/w_etrbox.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A file of this length or more is not loaded.
constexpr qint64 kLongestFile = 32767;

const QString kInsert = QStringLiteral("insert into tzygb (tzy, tzb, tzt, tz, fxr, fd0) ");
// One row per employee with yx# from 1 to 9999, each unread (tzb 0) and stamped with the server's
// time. The query ends in "and", so every caller must append one condition.
const QString kFromStaff =
    QStringLiteral("select yx#, 0, getdate(), :tz, :fxr, :fd0 from jygtab where yx# > 0 and yx# < 10000 and ");

// Without autoDefault, a button that has focus does not become the dialog's default, so Enter does
// not press it.
QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    l->setPalette(p);
    l->setMargin(2);
    return l;
}

}  // namespace

ws_httk::ws_httk(ui::Message& parm, QWidget* parent) : QDialog(parent), parm_(parm) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    cb_6 = button(QStringLiteral("前台"), "cb_6", this);
    cb_5 = button(QStringLiteral("员工"), "cb_5", this);
    cb_4 = button(QStringLiteral("岗位"), "cb_4", this);
    cb_3 = button(QStringLiteral("后台"), "cb_3", this);
    st_2 = label(QStringLiteral("读文件:"), this);
    sle_1 = new QLineEdit(this);
    sle_1->setObjectName(QStringLiteral("sle_1"));
    sle_1->setReadOnly(true);
    sle_1->setContextMenuPolicy(Qt::PreventContextMenu);
    sle_1->setMinimumWidth(160);
    sle_1->setToolTip(QStringLiteral("按右键选择文本文件"));
    // The filter catches right presses on the file box, whose context menu is turned off.
    sle_1->installEventFilter(this);
    cb_2 = button(QStringLiteral("取消"), "cb_2", this);
    cb_1 = button(QStringLiteral("存盘"), "cb_1", this);
    mle_1 = new QPlainTextEdit(this);
    mle_1->setObjectName(QStringLiteral("mle_1"));
    mle_1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    st_1 = label(QString(), this);
    QFont bold = st_1->font();
    bold.setBold(true);
    st_1->setFont(bold);

    auto* top = new QHBoxLayout;
    top->addWidget(st_1);
    top->addWidget(st_2);
    top->addWidget(sle_1, 1);
    for (QPushButton* b : {cb_3, cb_6, cb_4, cb_5, cb_1, cb_2})
        top->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(mle_1, 1);

    // Keyboard order: text, save, cancel, post, employee, front, back, file box; this differs from
    // the order of the layout.
    QWidget::setTabOrder(mle_1, cb_1);
    QWidget::setTabOrder(cb_1, cb_2);
    QWidget::setTabOrder(cb_2, cb_4);
    QWidget::setTabOrder(cb_4, cb_5);
    QWidget::setTabOrder(cb_5, cb_6);
    QWidget::setTabOrder(cb_6, cb_3);
    QWidget::setTabOrder(cb_3, sle_1);

    connect(cb_1, &QPushButton::clicked, this, &ws_httk::cb_1_clicked);
    connect(cb_2, &QPushButton::clicked, this, &ws_httk::cb_2_clicked);
    connect(cb_3, &QPushButton::clicked, this, &ws_httk::cb_3_clicked);
    connect(cb_4, &QPushButton::clicked, this, &ws_httk::cb_4_clicked);
    connect(cb_5, &QPushButton::clicked, this, &ws_httk::cb_5_clicked);
    connect(cb_6, &QPushButton::clicked, this, &ws_httk::cb_6_clicked);

    resize(720, 400);
    // Runs last, because it fills widgets that must already exist.
    opening();
}

void ws_httk::opening() {
    const QString p = parm_.stringparm;
    // Whatever closes the window but "存盘" answers "0".
    parm_.stringparm = QStringLiteral("0");
    // Without a comma, the whole parameter is the text and the mode is empty. For example, "abc"
    // gives the title "窗口", and post, employee and back-office sending are disabled.
    const qsizetype comma = p.indexOf(QLatin1Char(','));
    const QString mode = comma < 0 ? QString() : p.left(comma);
    const QString text = comma < 0 ? p : p.mid(comma + 1);

    setWindowTitle(mode + QStringLiteral("窗口"));
    st_1->setText(mode);
    mle_1->setPlainText(text);
    f_wincen(this);

    // text::left counts code-page-936 bytes, and 阅读短信 is four characters of two bytes each. So the
    // first eight bytes compare the whole word, and "阅读短信X" matches too.
    const QString kind = text::left(st_1->text(), 8);
    if (kind == QStringLiteral("阅读短信"))
        sle_1->setEnabled(false);
    if (kind != QStringLiteral("发送短信")) {
        cb_5->setEnabled(false);
        cb_4->setEnabled(false);
        cb_3->setEnabled(false);
    }
    mle_1->setFocus();
}

// The text is answered as it stands, even when it is empty.
void ws_httk::cb_1_clicked() {
    parm_.stringparm = mle_1->toPlainText();
    accept();
}

void ws_httk::cb_2_clicked() {
    parm_.stringparm = QStringLiteral("0");
    reject();
}

void ws_httk::cb_6_clicked() {
    send(QStringLiteral("真的要将短信发给全体前台员工吗? "), kInsert + kFromStaff + QStringLiteral("gw# = 7"), {});
}

void ws_httk::cb_3_clicked() {
    send(QStringLiteral("真的要将短信发给全体后台员工吗? "), kInsert + kFromStaff + QStringLiteral("gw# <> 7"), {});
}

void ws_httk::cb_4_clicked() {
    // A cancelled or out-of-range answer returns quietly, and nothing is asked or sent.
    const int post = askNumber(QStringLiteral("岗位号"), QStringLiteral("输入岗位号"), 99);
    if (post == 0)
        return;
    send(QStringLiteral("真的要将短信发给%1号岗位的全体员工吗? ").arg(post),
         kInsert + kFromStaff + QStringLiteral("gw# = :gw"), {{"gw", post}});
}

void ws_httk::cb_5_clicked() {
    const int employee = askNumber(QStringLiteral("员工号"), QStringLiteral("输入员工号"), 9999);
    if (employee == 0)
        return;
    send(QStringLiteral("真的要将短信发给%1号员工吗? ").arg(employee),
         kInsert + QStringLiteral("values (:tzy, 0, getdate(), :tz, :fxr, :fd0)"), {{"tzy", employee}});
}

int ws_httk::askNumber(const QString& title, const QString& prompt, int highest) {
    // A number outside 1..highest gives 0. For example, 150 asked with highest 99 is 0.
    const qint32 n = text::toLong(etrbox(QLatin1Char('a'), title, prompt, this));
    return n >= 1 && n <= highest ? n : 0;
}

void ws_httk::send(const QString& question, const QString& sql, db::Params params) {
    // Only answer 1 goes on. The question comes before the text is checked.
    if (ui::messageBox(QStringLiteral("确认"), question, ui::Icon::Exclamation, ui::Buttons::OKCancel, 2) != 1)
        return;
    const QString text = mle_1->toPlainText();
    // An empty text sends nothing and shows no box.
    if (text.isEmpty())
        return;
    // params is taken by value, so adding tz, the sender's employee number and the store number
    // leaves the caller's copy alone.
    params.insert(QStringLiteral("tz"), text);
    params.insert(QStringLiteral("fxr"), g().g_yxh);
    params.insert(QStringLiteral("fd0"), g().g_sn);
    db::Transaction& t = db::sqlc2();
    // A send that matches no staff row is no failure.
    // The same message asked again after its answer was lost is not stored twice: the
    // transaction finds out first, and one found stored counts as sent.
    if (!commitWrite(t, t.execute(sql, params) != db::Transaction::Error,
                     {.name = QStringLiteral("发送短信"),
                      .failed = QStringLiteral("短信没有发出："),
                      .title = QStringLiteral("错误信息")}))
        return;
    // Shown only after a commit that went through.
    ui::messageBox(QStringLiteral("提示"), QStringLiteral("短信发送完成了。"));
}

bool ws_httk::eventFilter(QObject* watched, QEvent* event) {
    // A right press on the file box is always consumed, so the line edit itself never receives it.
    if (watched == sle_1 && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // A disabled file box takes no press.
        if (sle_1->isEnabled())
            sle_1_rbuttondown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ws_httk::sle_1_rbuttondown() {
    ui::FileDialog dialog;
    dialog.title = QStringLiteral("选择文件");
    dialog.filter = QStringLiteral("文本文件 (*.TXT *.txt)");
    const QString path = ui::service().openFile(dialog);
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    sle_1->setText(info.absoluteFilePath());
    // A file that is too long still shows its path but leaves the text box unchanged.
    if (info.size() >= kLongestFile)
        return;
    QFile file(path);
    QByteArray bytes;
    // A file that cannot be opened leaves bytes empty, which clears the text box.
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // Message files are written in code page 936; one whose bytes happen to be valid UTF-8 too
    // is still read as code page 936.
    mle_1->setPlainText(text::fromGbk(bytes));
}
