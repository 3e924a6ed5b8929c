#pragma once
#include <QString>

// The frame title: the head text the application opened the frame with, eight blanks and a tail
// of store numbers, station, acting post and operator. Later changes keep the first 62 bytes
// (code page 936) of the current title and append a fresh tail.

// "主" g_sn "从" g_s2 "机" g_jh "岗" g_g0 g_czy
QString frameTitleTail();
// The permission window's tail: "员" g_yxh in place of the operator's name.
QString frameTitleTailWithEmployee();

QString openingFrameTitle(const QString& head);
QString rebuiltFrameTitle(const QString& current, const QString& tail);
// Rewrites the title of the frame g().w_m_mdi, when there is one.
void rebuildFrameTitle(const QString& tail = frameTitleTail());
