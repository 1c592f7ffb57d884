#include "platform/shared/keyinput.h"

namespace Tavix {

namespace {

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c < 0xa0); }

// Code points that Unicode keeps out of interchanged text; no key symbol
// stands for them.
bool isNoncharacter(char32_t c) { return (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe; }

} // namespace

KeyInput keyInputAt(QStringView text, qsizetype position)
{
    const char16_t unit = text[position].unicode();
    const bool hasNext = position + 1 < text.size();
    if (unit == u'\r')
        return { KeyInput::Kind::Enter, U'\r', hasNext && text[position + 1] == u'\n' ? position + 2 : position + 1 };
    if (unit == u'\n')
        return { KeyInput::Kind::Enter, U'\n', position + 1 };
    if (unit == u'\t')
        return { KeyInput::Kind::Tab, U'\t', position + 1 };
    if (QChar::isHighSurrogate(unit) && hasNext && text[position + 1].isLowSurrogate()) {
        const char32_t character = QChar::surrogateToUcs4(unit, text[position + 1].unicode());
        return { isNoncharacter(character) ? KeyInput::Kind::Untypeable : KeyInput::Kind::Character, character,
            position + 2 };
    }
    const bool typeable = !QChar::isSurrogate(unit) && !isControl(unit) && !isNoncharacter(unit);
    return { typeable ? KeyInput::Kind::Character : KeyInput::Kind::Untypeable, unit, position + 1 };
}

QString untypeableReason(QStringView text)
{
    for (qsizetype position = 0; position < text.size();) {
        const KeyInput input = keyInputAt(text, position);
        if (input.kind == KeyInput::Kind::Untypeable) {
            const char32_t c = input.character;
            const QString what = isControl(c) ? QStringLiteral("the control character")
                : QChar::isSurrogate(c)       ? QStringLiteral("an unpaired surrogate")
                                              : QStringLiteral("the noncharacter");
            const QString code = QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
            return QStringLiteral("the text holds %1 U+%2 at position %3, which cannot be typed")
                .arg(what, code)
                .arg(position + 1);
        }
        position = input.end;
    }
    return {};
}

KeyInputs keyInputsOf(QStringView text)
{
    KeyInputs keys;
    keys.reserve(std::size_t(text.size()));
    for (qsizetype position = 0; position < text.size(); position = keys.back().end)
        keys.push_back(keyInputAt(text, position));
    return keys;
}

} // namespace Tavix
