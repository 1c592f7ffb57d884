#pragma once
// What a text becomes on its way to the GNOME Shell extension: CR, LF and
// CR LF each one Enter (sent as LF), Tab as itself, in batches small enough
// that Stop and a lost focus are noticed soon.

#include <QString>
#include <vector>

namespace Tavix::Gnome {

struct TextBatch {
    QString keys; // what the extension types: LF for Enter
    qsizetype textEnd = 0; // where in the original text the batch ends
};

// The characters no key can type (control characters other than CR, LF and
// Tab, and halves of broken surrogate pairs), each once, as "U+0007";
// empty when the whole text can be typed.
QStringList untypableCharacters(const QString &text);

// The text in batches of at most charactersPerBatch keys each, never
// splitting a character or a CR LF pair.
std::vector<TextBatch> textBatches(const QString &text, qsizetype charactersPerBatch);

} // namespace Tavix::Gnome
