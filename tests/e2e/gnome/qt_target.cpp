// A plain Qt text window to type into, for the end-to-end tests: a
// QPlainTextEdit under the given title that writes its whole text, as
// UTF-8, to FILE shortly after every change, so a test reads what arrived
// without saving through a shortcut.
//   qt_target TITLE FILE

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    QPlainTextEdit editor;
    editor.setWindowTitle(args[1]);
    editor.resize(640, 400);
    const QString path = args[2];
    // Written once the keys pause: a table's every key rewriting the file
    // would slow the window down.
    QTimer writeLater;
    writeLater.setSingleShot(true);
    writeLater.setInterval(50);
    QObject::connect(&writeLater, &QTimer::timeout, [&] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(editor.toPlainText().toUtf8());
            file.commit();
        }
    });
    QObject::connect(&editor, &QPlainTextEdit::textChanged, &writeLater, qOverload<>(&QTimer::start));
    editor.show();
    return QApplication::exec();
}
