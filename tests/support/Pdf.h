#pragma once
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

// Reads PDF files back with poppler's command-line tools, for tests of printed output.
namespace testpdf {

inline bool available() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page count, 0 when the file is no PDF.
inline int pages(const QString& path) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))"))
                                          .match(run(QStringLiteral("pdfinfo"), {path}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The text of the whole file, or of one page (1-based).
inline QString text(const QString& path, int page = 0) {
    QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

}  // namespace testpdf

#define BACKOFFICE_NEED_PDF_TOOLS()                                            \
    do {                                                                       \
        if (!testpdf::available())                                             \
            GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are needed"; \
    } while (0)

namespace testpdf {

// The page width and the right end of the rightmost word of one page (1-based), in points.
inline bool rightmost(const QString& path, int page, double& pageWidth, double& right) {
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                              QString::number(page), path, QStringLiteral("-")});
    const QRegularExpressionMatch p = QRegularExpression(QStringLiteral(R"x(<page width="([\d.]+)")x")).match(html);
    if (!p.hasMatch())
        return false;
    pageWidth = p.captured(1).toDouble();
    right = 0;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral(R"x(xMax="([\d.]+)")x")).globalMatch(html);
    while (it.hasNext())
        right = std::max(right, it.next().captured(1).toDouble());
    return true;
}

}  // namespace testpdf
