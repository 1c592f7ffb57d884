#pragma once
// A temporary folder of stand-in programs for tests of program starts. Each
// stand-in records, when it runs, its pid, its session and its arguments in
// one record file of the folder; the test polls for that file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

class ProgramProbe {
public:
    struct Run {
        QString pid;
        QString session;
        QStringList arguments;
    };

    static constexpr QFile::Permissions Executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    static constexpr QFile::Permissions NotExecutable = QFile::ReadOwner | QFile::WriteOwner;

    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // A command text with "{dir}" standing for the folder.
    QString expand(QString command) const { return command.replace(QStringLiteral("{dir}"), m_dir.path()); }

    // The stand-in: the record is written beside and renamed into place, so
    // a poll never reads half of it.
    bool addProgram(const QString &relative, QFile::Permissions permissions = Executable) const
    {
        const QByteArray record = QFile::encodeName(recordPath());
        return addFile(relative,
            "#!/bin/sh\n{ echo $$; cat /proc/self/stat; for a; do printf '%s\\n' \"$a\"; done; } > '" + record
                + ".tmp' && mv '" + record + ".tmp' '" + record + "'\n",
            permissions);
    }

    bool addFile(const QString &relative, const QByteArray &content, QFile::Permissions permissions) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
        file.close();
        return file.setPermissions(permissions);
    }

    // Puts a folder of the probe in front of PATH, for bare program names.
    void prependToPath(const QString &relative) const
    {
        qputenv("PATH", QFile::encodeName(path(relative)) + ':' + qgetenv("PATH"));
    }

    QString recordPath() const { return path(QStringLiteral("ran")); }
    bool hasRun() const { return QFile::exists(recordPath()); }
    void clear() const { QFile::remove(recordPath()); }

    Run run() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(file.readAll()).split(u'\n');
        lines.removeLast(); // the record ends in a line break
        Run result;
        result.pid = lines.value(0);
        // Field 6 of the stat line, counted after the program's name.
        result.session = lines.value(1).section(u')', -1).split(u' ', Qt::SkipEmptyParts).value(3);
        result.arguments = lines.mid(2);
        return result;
    }

private:
    QTemporaryDir m_dir;
};
