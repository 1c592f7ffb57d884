#include "platform/gnome/gnometext.h"

#include "platform/shared/keyinput.h"

namespace Tavix::Gnome {

QString shellKeys(QStringView slice)
{
    QString keys;
    keys.reserve(slice.size());
    for (qsizetype position = 0; position < slice.size();) {
        const KeyInput input = keyInputAt(slice, position);
        if (input.kind == KeyInput::Kind::Enter)
            keys += u'\n';
        else
            keys += slice.sliced(position, input.end - position);
        position = input.end;
    }
    return keys;
}

qsizetype batchEnd(QStringView text, qsizetype begin, qsizetype keys)
{
    qsizetype end = begin;
    for (qsizetype taken = 0; taken < keys && end < text.size(); ++taken)
        end = keyInputAt(text, end).end;
    return end;
}

} // namespace Tavix::Gnome
