#pragma once
// Expected texts that several tests share, kept once in tests/golden/ and
// read by the unit tests and the end-to-end scripts alike.

#include <QFile>
#include <QString>

namespace Testing {

// The text of a golden file without the newline that ends its last line.
inline QString goldenText(const QString &name)
{
    QFile file(QStringLiteral(TAVIX_GOLDEN_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("no golden file %s", qPrintable(file.fileName()));
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// New HTML as the program types it: the golden lines joined by CR.
inline QString newHtmlAsTyped() { return goldenText(QStringLiteral("new-html.txt")).replace(u'\n', u'\r'); }

} // namespace Testing
