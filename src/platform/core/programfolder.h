#pragma once
// The folder the program lives in: the notes folder, the settings file and categories.ini all lie
// beside the executable. One object holds it so that tests can run the program's logic against a
// temporary folder. Paths use '/' and keep the user's case.

#include <QString>

class ProgramFolder final
{
public:
    // folder: the executable's folder; executableName: its file name (e.g. "quillory").
    ProgramFolder(const QString& folder, const QString& executableName);

    // The folder of the running executable.
    static ProgramFolder ofApplication();

    // The folder with a trailing '/'.
    QString folder() const { return m_folder; }
    QString executablePath() const { return m_folder + m_executableName; }
    // "Notes/" inside the folder, with a trailing '/'.
    QString notesFolder() const { return m_folder + QStringLiteral("Notes/"); }
    // The executable's path with its extension replaced by ".ini" (added when it has none).
    QString settingsFile() const;
    QString categoriesFile() const { return m_folder + QStringLiteral("categories.ini"); }

private:
    QString m_folder;
    QString m_executableName;
};
