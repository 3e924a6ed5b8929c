/*
 * Builds frame title tails from the logon globals and rewrites the frame's title while keeping its
 * head.
 */
#include "shared/FrameTitle.h"

#include "platform/text/Cp936.h"
#include "shared/Globals.h"

#include <QWidget>

namespace {

constexpr int kHeadBytes = 62;

QString tailBeforeOperator() {
    const Globals& x = g();
    return QStringLiteral("主%1从%2机%3岗%4").arg(x.g_sn).arg(x.g_s2).arg(x.g_jh).arg(x.g_g0);
}

}  // namespace

QString frameTitleTail() { return tailBeforeOperator() + g().g_czy; }

QString frameTitleTailWithEmployee() {
    return tailBeforeOperator() + QStringLiteral("员") + QString::number(g().g_yxh);
}

QString openingFrameTitle(const QString& head) { return head + QString(8, QLatin1Char(' ')) + frameTitleTail(); }

QString rebuiltFrameTitle(const QString& current, const QString& tail) {
    // For example, a head of 27 Chinese characters (54 bytes) plus eight blanks fills the 62 bytes
    // exactly.
    return text::left(current, kHeadBytes) + tail;
}

void rebuildFrameTitle(const QString& tail) {
    if (QWidget* frame = g().w_m_mdi)
        frame->setWindowTitle(rebuiltFrameTitle(frame->windowTitle(), tail));
}
