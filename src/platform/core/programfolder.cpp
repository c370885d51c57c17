/*
 * Builds the program's paths by appending names to one stored folder, which the constructor makes
 * end in a slash.
 */
#include "platform/core/programfolder.h"

#include <QCoreApplication>
#include <QFileInfo>

ProgramFolder::ProgramFolder(const QString& folder, const QString& executableName)
    : m_folder(folder), m_executableName(executableName)
{
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

ProgramFolder ProgramFolder::ofApplication()
{
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return ProgramFolder(exe.absolutePath(), exe.fileName());
}

QString ProgramFolder::settingsFile() const
{
    QString name = m_executableName;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 is no extension: ".app" gives ".app.ini", while "a.b.exe" gives "a.b.ini".
    if (dot > 0)
        name.truncate(dot);
    return m_folder + name + QStringLiteral(".ini");
}
