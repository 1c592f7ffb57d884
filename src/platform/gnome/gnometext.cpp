/*
 * Translates key inputs, paste text and paste chords into the numbers and line breaks the bridge
 * sends, without keeping any state.
 */
#include "platform/gnome/gnometext.h"

#include "platform/shared/keyinput.h"

using namespace Qt::StringLiterals;

namespace Tavix::Gnome {

namespace {

constexpr quint32 ReturnKeysym = 0xff0d, TabKeysym = 0xff09, UnicodeKeysym = 0x1000000;

// None for a key input that has no key: the extension refuses it, naming it.
quint32 keysymOf(const KeyInput &input)
{
    switch (input.kind) {
    case KeyInput::Kind::Enter: return ReturnKeysym;
    case KeyInput::Kind::Tab: return TabKeysym;
    // é (U+00E9) goes out as 0xe9, while € (U+20AC) becomes 0x10020ac.
    case KeyInput::Kind::Character: return input.character < 0x100 ? input.character : input.character | UnicodeKeysym;
    case KeyInput::Kind::Untypeable: break;
    }
    return 0;
}

} // namespace

std::vector<quint32> shellKeysyms(const KeyInputs &keys, KeyRange range)
{
    std::vector<quint32> keysyms;
    keysyms.reserve(range.size());
    // The range is half open and has to lie within keys, which is not checked here.
    for (std::size_t i = range.begin; i < range.end; ++i)
        keysyms.push_back(keysymOf(keys[i]));
    return keysyms;
}

// CR LF goes first: were lone CRs replaced before it, "a\r\nb" would end up with two line breaks.
QString shellKeys(QStringView text) { return text.toString().replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n'); }

// Control+Shift+V gives 29, 42, 47; Shift+Insert gives 42, 110.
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
