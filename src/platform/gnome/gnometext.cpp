/*
 * Prepares text and paste chords for the extension. Both text functions step through keyInputAt,
 * so a slice is cut and converted by whole keys and not by single QChars.
 */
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
    // With 1000 one-character keys and a limit of 400, successive calls return 400, 800 and 1000;
    // at the end of the text begin comes back unchanged.
    for (qsizetype taken = 0; taken < keys && end < text.size(); ++taken)
        end = keyInputAt(text, end).end;
    return end;
}

std::vector<quint32> chordKeys(const PasteChord &chord)
{
    // Modifiers go first because the keys are pressed in order and released in reverse: Control+V
    // gives 29, 47 and Shift+Insert gives 42, 110.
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
