#pragma once
// The ".note" file association, in the desktop's own form: a MIME package that defines the note
// type (its glob, comment and icon), a desktop entry that starts this program with the note file as
// its one argument, and the user's default application for the type in mimeapps.list. Everything
// lies in the user's data and config folders (XDG_DATA_HOME, XDG_CONFIG_HOME); the desktop's
// databases are brought up to date afterwards with update-mime-database and
// update-desktop-database where they are installed.

#include <QString>

#include <stdexcept>

// A file of the association could not be written or removed; what() names it (UTF-8).
class EAssociation : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace fileassociation {

// The names the association uses for an extension (without the dot), e.g. for "note":
// "application/x-quillory-note", "quillory-note.xml", "application-x-quillory-note" and
// "quillory-notefile.desktop".
QString MimeType(const QString& ext);
QString MimePackageName(const QString& ext);
QString IconName(const QString& ext);
QString DesktopEntryName(const QString& ext);

// Where the files go, under the current XDG folders.
QString MimePackagePath(const QString& ext);
QString IconPath(const QString& ext);
QString DesktopEntryPath(const QString& ext);
QString MimeAppsListPath();

// One argument of an Exec line, quoted and escaped so that the desktop reads it back unchanged
// (blanks, quotes, '%', '$' and backslashes included). Throws EAssociation for a text with control
// characters, which an Exec line cannot carry.
QString ExecArgument(const QString& argument);

// mimeapps.list's text with the default application for mimeType set to entry, or dropped when
// entry is empty; every other line stays as it was.
QString WithDefaultApplication(const QString& list, const QString& mimeType, const QString& entry);

} // namespace fileassociation

// Makes this program the opener of files with the extension Ext: writes the MIME package, the
// type's icon (IconPath's picture, or the program's own icon when it cannot be read), the desktop
// entry for ProgramPath and the default for the type, then updates the desktop's databases. Writing
// again what is there is harmless. Throws EAssociation at the first file that cannot be written;
// the later steps are skipped then.
void RegisterFileExtension(const QString& Ext, const QString& ProgramPath, const QString& IconPath);

// Removes what RegisterFileExtension writes, and the default for the type whoever set it, then
// updates the desktop's databases. Files that are not there are no error; a file that is there but
// cannot be removed throws EAssociation.
void UnregisterFileExtension(const QString& Ext);
