#include "platform/gnome/gnometext.h"

#include "platform/shared/keyinput.h"

namespace Tavix::Gnome {

QString shellKeys(const KeyInputs &keys, KeyRange range)
{
    QString typed;
    typed.reserve(qsizetype(range.size()));
    for (std::size_t i = range.begin; i < range.end; ++i)
        if (keys[i].kind == KeyInput::Kind::Enter)
            typed += u'\n';
        else
            typed += QString::fromUcs4(&keys[i].character, 1);
    return typed;
}

QString shellKeys(QStringView text)
{
    const KeyInputs keys = keyInputsOf(text);
    return shellKeys(keys, { 0, keys.size() });
}

std::vector<quint32> chordKeys(const PasteChord &chord)
{
    constexpr quint32 LeftControl = 29, LeftShift = 42, V = 47, Insert = 110;
    std::vector<quint32> keys;
    if (chord.control)
        keys.push_back(LeftControl);
    if (chord.shift)
        keys.push_back(LeftShift);
    keys.push_back(chord.key == PasteChord::Key::V ? V : Insert);
    return keys;
}

} // namespace Tavix::Gnome
