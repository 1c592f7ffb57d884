#include "platform/gnome/gnometext.h"

#include <QStringList>

namespace Tavix::Gnome {

namespace {

bool isUntypable(char32_t cp)
{
    if (cp == u'\r' || cp == u'\n' || cp == u'\t')
        return false;
    return cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || QChar::isSurrogate(cp);
}

QString codePointName(char32_t cp) { return QStringLiteral("U+%1").arg(uint(cp), 4, 16, QLatin1Char('0')).toUpper(); }

// The character starting at position, and where the next one starts; a
// broken surrogate comes back alone.
std::pair<char32_t, qsizetype> characterAt(const QString &text, qsizetype position)
{
    const QChar unit = text[position];
    if (unit.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate())
        return { QChar::surrogateToUcs4(unit, text[position + 1]), position + 2 };
    return { unit.unicode(), position + 1 };
}

} // namespace

QStringList untypableCharacters(const QString &text)
{
    QStringList names;
    for (qsizetype position = 0; position < text.size();) {
        const auto [cp, next] = characterAt(text, position);
        position = next;
        if (isUntypable(cp) && !names.contains(codePointName(cp)))
            names.append(codePointName(cp));
    }
    return names;
}

std::vector<TextBatch> textBatches(const QString &text, qsizetype charactersPerBatch)
{
    std::vector<TextBatch> batches;
    TextBatch batch;
    qsizetype keys = 0;
    for (qsizetype position = 0; position < text.size();) {
        auto [cp, next] = characterAt(text, position);
        if (cp == u'\r') {
            cp = u'\n';
            if (next < text.size() && text[next] == u'\n')
                ++next;
        }
        batch.keys += QString::fromUcs4(&cp, 1);
        batch.textEnd = next;
        position = next;
        if (++keys == charactersPerBatch) {
            batches.push_back(std::move(batch));
            batch = {};
            keys = 0;
        }
    }
    if (keys > 0)
        batches.push_back(std::move(batch));
    return batches;
}

} // namespace Tavix::Gnome
