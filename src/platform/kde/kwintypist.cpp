/*
 * Turns planned key inputs into fake input requests, in one of two ways chosen by the protocol
 * version. With symbols, send() translates the inputs directly; with key codes, plan() first works
 * out one chord per input and send() switches KWin's layout between chords as needed. userLayout
 * and kwinLayout track where the keyboard was and where it is now, so plan() has to come before
 * send(), and end() or the destructor after it.
 */
#include "platform/kde/kwintypist.h"

#include "platform/kde/keyboardlayouts.h"

#include <xkbcommon/xkbcommon.h>

namespace Tavix::Kde {

namespace {

xkb_keysym_t keysymOf(const KeyInput &input)
{
    switch (input.kind) {
    case KeyInput::Kind::Enter: return XKB_KEY_Return;
    case KeyInput::Kind::Tab: return XKB_KEY_Tab;
    case KeyInput::Kind::Character: return xkb_utf32_to_keysym(input.character);
    case KeyInput::Kind::Untypeable: break;
    }
    return XKB_KEY_NoSymbol;
}

} // namespace

KWinTypist::KWinTypist(std::unique_ptr<FakeInput> input_)
    : input(std::move(input_))
{
}

KWinTypist::~KWinTypist()
{
    // Both are 0 until something is planned on a keymap, so nothing is switched when KWin takes
    // symbols.
    if (kwinLayout != userLayout) {
        input->roundtrip();
        switchLayout(userLayout);
    }
}

QString KWinTypist::cannotType(const KeyInputs &keys_)
{
    return takesSymbols() ? QString() : planOnKeymap(keys_).failure;
}

StepOutcome KWinTypist::plan(const KeyInputs &keys_)
{
    // Only the address is kept: the inputs must outlive the send() calls that follow.
    keys = &keys_;
    if (takesSymbols())
        return {};
    // The lock keys and the layout may have changed since the text was
    // looked at.
    if (!input->roundtrip())
        return ConnectionLost;
    return planOnKeymap(keys_);
}

StepOutcome KWinTypist::planOnKeymap(const KeyInputs &keys_)
{
    // Takes the layout in use as the user's, so this must not run between a switch and end(), or
    // the switched layout would be the one put back.
    userLayout = kwinLayout = currentLayout();
    if (!readKeys())
        return { StepError::Desktop, QStringLiteral("KWin sent no keymap that can be read") };
    LayoutPlan planned = layoutKeys->plan(keys_, userLayout);
    if (!planned.missing.empty())
        return { StepError::Untypeable, missingCharactersText(planned.missing) };
    // Reached only with nothing missing, so chords[i] belongs to input i, which send() relies on.
    chords = std::move(planned.chords);
    return {};
}

StepOutcome KWinTypist::send(KeyRange range)
{
    for (std::size_t key = range.begin; key < range.end; ++key) {
        if (takesSymbols()) {
            const xkb_keysym_t keysym = keysymOf((*keys)[key]);
            input->keysym(keysym, true);
            input->keysym(keysym, false);
            continue;
        }
        const KeyChord &chord = chords[key];
        if (chord.layout != kwinLayout)
            if (const StepOutcome switched = switchTo(chord.layout); !switched.ok())
                return switched;
        input->chord(chord, *layoutKeys);
    }
    return keysRead();
}

StepOutcome KWinTypist::keysRead() { return input->roundtrip() ? StepOutcome() : ConnectionLost; }

StepOutcome KWinTypist::switchTo(std::uint32_t layout)
{
    // Done even when the layout stays the same, so end() also waits for the last keys.
    if (!input->roundtrip())
        return ConnectionLost;
    if (layout != kwinLayout) {
        if (const QString failed = switchLayout(layout); !failed.isEmpty())
            return { StepError::Desktop, failed };
        // Set only after KWin has switched, so a failed switch leaves the true layout on record.
        kwinLayout = layout;
    }
    return {};
}

// The keys of KWin's keymap, read anew when the lock keys changed.
bool KWinTypist::readKeys()
{
    if (!layoutKeys || keysLocks != input->locks()) {
        keysLocks = input->locks();
        layoutKeys = LayoutKeys::fromKeymap(input->keymap(), keysLocks);
    }
    return layoutKeys.has_value();
}

} // namespace Tavix::Kde
