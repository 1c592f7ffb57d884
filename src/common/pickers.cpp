/*
 * Runs the file and font dialogs and turns their results into a changed or unchanged name.
 * pickFile() and pickFont() pass the Picker to askFile() or askFont(), which give an Answer from
 * the dialog or, in test mode, from a queue; settle() then writes the name and decides success.
 * Filters pass through toolkitFilters() on the way, and one that lists only Windows programs also
 * brings in a proxy model that shows executable files instead.
 */
#include "common/pickers.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QQueue>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace Tavix {

namespace {

enum class Outcome { Chosen, Cancelled, Failed };

struct Answer {
    // The ask functions return {} for a dialog that was dismissed and nextTestAnswer() for an
    // empty queue, so this default must stay Cancelled.
    Outcome outcome = Outcome::Cancelled;
    QString value;
};

struct TestState {
    bool on = false;
    QQueue<Answer> answers;
    QList<Pickers::Asked> asked;
};

TestState &testState()
{
    static TestState state;
    return state;
}

// Records the opening even when no answer is queued, so a test can see pickers it did not expect.
Answer nextTestAnswer(Pickers::Asked asked)
{
    TestState &test = testState();
    test.asked.append(std::move(asked));
    return test.answers.isEmpty() ? Answer {} : test.answers.dequeue();
}

bool hasWildcard(const QString &name) { return name.contains(u'*') || name.contains(u'?'); }

// True when every pattern names a Windows program, which no file here is.
bool onlyWindowsPrograms(const QStringList &patterns)
{
    static const QRegularExpression program(
        QStringLiteral("^\\*\\.(exe|com|bat)$"), QRegularExpression::CaseInsensitiveOption);
    // all_of is true for an empty list, so a pair without patterns has to be ruled out first.
    return !patterns.isEmpty()
        && std::all_of(patterns.begin(), patterns.end(), [](const QString &p) { return program.match(p).hasMatch(); });
}

// A Linux program has no ".exe": while on, lists folders and the files the
// user may run, whatever their names.
class ExecutablesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setOn(bool on)
    {
        m_on = on;
        // Makes the view run filterAcceptsRow() again; without it the rows already listed would
        // stay as they were.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!m_on || !files)
            return true;
        // row and parent belong to the source model, so they are looked up there and not in the
        // proxy. Folders pass whatever their permissions, or the user could not browse into them.
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    // Starts on because the programs entry is the first filter, and filterSelected only reports
    // later changes.
    bool m_on = true;
};

// The name part of a filter entry: "Programs (*.exe)" gives "Programs".
QString withoutPatterns(const QString &description)
{
    // Takes only the last parentheses, with the blanks around them: "Editors (old) (*.exe)" gives
    // "Editors (old)".
    static const QRegularExpression patterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    return QString(description).remove(patterns);
}

// Keeps the picker's result rules in one place: a choice replaces the name,
// a cancel keeps it and fails only when asked to.
bool settle(const Answer &answer, bool cancelError, QString *name)
{
    // A cancel without cancelError returns true with the name untouched, so the caller cannot tell
    // it from choosing the same name again.
    switch (answer.outcome) {
    case Outcome::Chosen: *name = answer.value; return true;
    case Outcome::Cancelled: return !cancelError;
    case Outcome::Failed: return false;
    }
    return false;
}

Answer askFile(QWidget *parent, const Picker &picker)
{
    if (testState().on)
        return nextTestAnswer({ Pickers::Kind::File, picker.title, picker.filter, picker.fileName, {} });
    QFileDialog dialog(parent, picker.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = toolkitFilters(picker.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    // Asks about the original filter, since the converted one has already lost its "*.exe"
    // patterns.
    if (listsOnlyWindowsPrograms(picker.filter)) {
        // Only the toolkit's own dialog takes a model that looks at the run bit.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails); // "Programs", not "Programs (*)"
        auto *programs = new ExecutablesOnly(&dialog);
        dialog.setProxyModel(programs);
        // The dialog names the chosen entry without its patterns when their
        // details are hidden: compare names only.
        const QString programsName = withoutPatterns(filters.first());
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, programs, [programs, programsName](const QString &chosen) {
                // "Programs (*)" and "Programs" both reduce to "Programs" and turn the run-bit
                // check on; "All files" turns it off.
                programs->setOn(withoutPatterns(chosen) == programsName);
            });
    }
    if (!picker.fileName.isEmpty() && !hasWildcard(picker.fileName))
        dialog.selectFile(picker.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    // Accepted but without a file: reported as a failure, so that the old name is kept.
    if (files.isEmpty())
        return { Outcome::Failed, {} };
    return { Outcome::Chosen, files.first() };
}

Answer askFont(QWidget *parent, const Picker &picker)
{
    if (testState().on)
        return nextTestAnswer({ Pickers::Kind::Font, picker.title, {}, {}, picker.fontName });
    QFontDialog dialog(parent);
    if (!picker.title.isEmpty())
        dialog.setWindowTitle(picker.title);
    if (!picker.fontName.isEmpty())
        dialog.setCurrentFont(QFont(picker.fontName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // Only the family is kept; a size or style picked in the dialog is dropped.
    return { Outcome::Chosen, dialog.selectedFont().family() };
}

} // namespace

// "Programs|*.exe;*.com" is true, but "Programs|*.exe|All|*.*" is false because one pair lets
// other files through. An empty filter splits into a single part and is false too.
bool listsOnlyWindowsPrograms(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    bool onlyPrograms = parts.size() >= 2;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        onlyPrograms = onlyPrograms && onlyWindowsPrograms(parts[i + 1].split(u';', Qt::SkipEmptyParts));
    return onlyPrograms;
}

QStringList toolkitFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    const bool programs = listsOnlyWindowsPrograms(filter);
    // Steps through whole pairs, so a last description without patterns is left out:
    // "Gif|*.gif|Jpg" gives one entry.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        const QString joined = patterns.join(u' ').trimmed();
        // The toolkit reads the patterns from the entry's last parentheses; a
        // description that already ends in them is kept as it stands.
        if (programs)
            result.append(withoutPatterns(description) + QStringLiteral(" (*)"));
        else if (description.endsWith(u'(' + joined + u')'))
            result.append(description);
        else
            result.append(description + QStringLiteral(" (") + joined + u')');
    }
    // The programs entry hides files without the run bit; this one gives the user a way to reach
    // them.
    if (programs)
        result.append(QStringLiteral("All files (*)"));
    return result;
}

// The dialog reads fileName before settle() overwrites it, so the next opening starts from the
// file chosen last.
bool Picker::pickFile(QWidget *parent) { return settle(askFile(parent, *this), cancelFails, &fileName); }

bool Picker::pickFont(QWidget *parent) { return settle(askFont(parent, *this), cancelFails, &fontName); }

std::optional<QString> browseForProgram(QWidget *parent, const QString &presetFileName)
{
    Picker editorPicker;
    editorPicker.title = QStringLiteral("Set Editor Path");
    // Without this a cancel would return true, and the preset would come back as if the user had
    // chosen it.
    editorPicker.cancelFails = true;
    editorPicker.fileName = presetFileName;
    editorPicker.filter = QStringLiteral("Programs (*.exe)|*.exe");
    if (!editorPicker.pickFile(parent))
        return std::nullopt;
    return editorPicker.fileName;
}

namespace Pickers {

void setTestMode(bool on)
{
    // Also drops queued answers, so call this before any of the setNext functions.
    testState() = TestState {};
    testState().on = on;
}

// Files and fonts share one queue, and the next picker of either kind takes its head: queue
// answers in the order the pickers will open.
void setNextFile(const QString &path) { testState().answers.enqueue({ Outcome::Chosen, path }); }
void setNextFont(const QString &face) { testState().answers.enqueue({ Outcome::Chosen, face }); }
void setNextCancel() { testState().answers.enqueue({ Outcome::Cancelled, {} }); }
void setNextFailure() { testState().answers.enqueue({ Outcome::Failed, {} }); }

QList<Asked> takeAsked() { return std::exchange(testState().asked, {}); }

} // namespace Pickers

} // namespace Tavix
