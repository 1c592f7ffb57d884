#pragma once
// The file and font pickers. Each dialog that browses owns one Picker and
// keeps it for as long as the dialog is open, so the picker remembers the
// last file or face chosen through it. Tests answer pickers in advance, like
// message boxes, and read back what each opening asked for.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace Tavix {

class Picker {
public:
    // The file the file picker starts with; afterwards the chosen file's
    // full path. A name holding a wildcard ("*.exe") starts the picker with
    // an empty name box instead: the filter already shows those files.
    QString fileName;
    // Description and pattern pairs, all separated by "|":
    // "Gif(*.gif)|*.gif|Jpg(*.jpg)|*.jpg".
    QString filter;
    // The picker window's caption; empty gives the toolkit's own.
    QString title;
    // The face the font picker starts with; afterwards the chosen face.
    QString fontName;
    // When true a cancel counts as a failure; otherwise a cancel is a
    // normal return that leaves fileName / fontName as they were before the
    // picker opened (the caller then copies that name as after a choice).
    bool cancelFails = false;

    // Opens the file-open picker modally over parent. False on a failure,
    // or on a cancel when cancelFails is set; fileName is then unchanged.
    bool pickFile(QWidget *parent);
    // Opens the font picker modally over parent; same result rules.
    bool pickFont(QWidget *parent);
};

// The picker of the Set Paths dialog: caption "Set Editor Path", filter
// "Programs (*.exe)|*.exe", starting with presetFileName. Gives the chosen
// program's full path, or nothing when the user cancelled or it failed.
std::optional<QString> browseForProgram(QWidget *parent, const QString &presetFileName);

// A "|"-separated filter in the toolkit's form, one entry per pair:
// "Video(*.avi)|*.avi" gives "Video(*.avi)" and "Gif|*.gif;*.jpg" gives
// "Gif (*.gif *.jpg)". Programs here carry no ".exe", so a filter that only
// lets Windows programs through keeps its description over every name,
// "Programs (*)" (the picker then lists executable files only), and is
// followed by "All files (*)".
QStringList toolkitFilters(const QString &filter);

// True when every pattern of the filter names a Windows program (*.exe,
// *.com, *.bat): the file picker then lists executable files for it.
bool listsOnlyWindowsPrograms(const QString &filter);

namespace Pickers {

enum class Kind { File, Font };

// What one opening of a picker asked for.
struct Asked {
    Kind kind = Kind::File;
    QString title;
    QString filter;
    QString fileName; // the picker's fileName when the file picker opened
    QString fontName; // the picker's fontName when the font picker opened
};

// Test support. While answering is armed no picker opens: each opening
// records what it asked and takes the next queued answer (a cancel when the
// queue is empty).
void setTestMode(bool on);
void setNextFile(const QString &path);
void setNextFont(const QString &face);
void setNextCancel();
void setNextFailure();
QList<Asked> takeAsked();

} // namespace Pickers

} // namespace Tavix
