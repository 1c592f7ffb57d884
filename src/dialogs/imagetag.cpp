/*
 * Assembles an image tag as text by appending one piece per attribute to a growing string. Free
 * texts go in with quotes, numbers without, and unset fields add nothing.
 */
#include "dialogs/imagetag.h"

namespace Tavix {

namespace {

constexpr QChar Q = u'"';

// With "Src=" and a.gif this appends Src="a.gif" and a blank.
void appendQuoted(QString &tag, const char *name, const QString &value)
{
    if (!value.isEmpty())
        tag += QLatin1String(name) + Q + value + Q + u' ';
}

void appendBare(QString &tag, const char *name, const QString &value)
{
    if (!value.isEmpty())
        tag += QLatin1String(name) + value + u' ';
}

QString alignPiece(ImageAlign align)
{
    switch (align) {
    case ImageAlign::Top: return QStringLiteral("Align=Top ");
    case ImageAlign::Middle: return QStringLiteral("Align=Middle ");
    case ImageAlign::Bottom: return QStringLiteral("Align=Bottom ");
    }
    // Reached only by a value outside the enumeration; the tag then gets no Align piece.
    return {};
}

} // namespace

// With src a.gif, width 40 and the rest at their defaults the result is <img Src="a.gif" Width=40
// Align=Top >.
QString buildImageTag(const ImageTagFields &fields)
{
    QString tag = QStringLiteral("<img ");
    appendQuoted(tag, "dynsrc=", fields.dynsrc);
    if (fields.dynsrcControls)
        tag += QStringLiteral("CONTROLS ");
    appendQuoted(tag, "Src=", fields.src);
    if (fields.isMap)
        tag += QStringLiteral("ISMAP ");
    appendQuoted(tag, "UseMap=", fields.useMap);
    appendBare(tag, "Border=", fields.border);
    appendBare(tag, "Width=", fields.width);
    appendBare(tag, "Height=", fields.height);
    // A count wins over Infinite when both are set, so at most one Loop piece is written.
    if (!fields.loop.isEmpty())
        appendBare(tag, "Loop=", fields.loop);
    else if (fields.loopInfinite)
        tag += QStringLiteral("Loop=Infinite ");
    appendQuoted(tag, "Alt=", fields.alt);
    tag += alignPiece(fields.align);
    tag += u'>';
    return tag;
}

} // namespace Tavix
