#pragma once
// Replacing a file's content so that a failure at any point (full disk, I/O error, crash, power
// loss) leaves either the old content or the new one, never a truncated file: the data is written
// to a temporary file beside the target, flushed to disk and renamed over it.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace atomicfile {

// Where a failed write stopped: the file could not be created, or the data did not reach the disk.
enum class Failure
{
    None,
    Create,
    Write,
};

// Whose file is written, which decides its permissions and what a symbolic link at its path means.
// A link is followed only where the system itself would follow it (fs.protected_symlinks): not
// when it lies in a sticky folder that everyone may write (/tmp) and belongs to neither the user
// nor the folder's owner; such a link makes the write fail with EACCES.
enum class FileKind
{
    // The program's own files (settings, categories.ini, the import's new notes): written for the
    // user alone (0600), or stricter when the old file had less; a symbolic link at the path is
    // replaced by the file.
    Private,
    // The user's own documents and configuration (exports, the desktop's association files): a new
    // file gets the mode the user's umask gives it, an existing one keeps its mode and its group; a
    // symbolic link is written through, its final target replaced in that target's own folder.
    Document,
    // A note file, in the notes folder or one the user keeps elsewhere: a new one is the user's
    // alone (0600); an existing one keeps its mode and its group, and a symbolic link is written
    // through, as for a document, so that a link to a note never forks it into a copy.
    Note,
};

// A new content on its way: a temporary beside the file that replaces the file in one step on
// commit(). Without a commit the temporary goes with the object and the file stays as it was.
class Replacement
{
public:
    // Makes the temporary; isOpen() tells whether that worked.
    Replacement(const QString& path, FileKind kind);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Where the new content goes, for a writer that opens the file by name; it has its final mode.
    QString temporaryPath() const;
    // A descriptor of the temporary, open for reading and writing, for a reader that must get what
    // was written here whatever lies under the name later; it stays valid after commit(). The
    // caller closes it. -1 with errno set when there is no temporary or no descriptor left.
    int duplicateDescriptor() const;
    // Appends data to the temporary.
    bool write(const QByteArray& data);
    // The temporary's content, flushed to disk, becomes the file's.
    bool commit();

    // Why the last step failed: the system's message, and the stage.
    const QString& errorText() const { return m_errorText; }
    Failure failure() const { return m_failure; }

private:
    bool fail(Failure stage, int error);
    void abandon();

    QByteArray m_target; // the file that is replaced: a link's final target
    QByteArray m_temporary;
    int m_fd = -1;
    QString m_errorText;
    Failure m_failure = Failure::None;
};

// Writes data as the new content of path. On failure returns false with the system's message in
// errorText and the stage in failure, and the file at path is as it was.
bool write(const QString& path, const QByteArray& data, QString* errorText = nullptr, Failure* failure = nullptr,
           FileKind kind = FileKind::Private);

// Whether fileName has the form of the temporaries that write() makes.
bool isTemporaryName(const QString& fileName);

// Removes the temporaries that write() left in folder when it was killed mid-way: only files of
// the temporaries' form last changed before since. Returns how many were removed.
int removeLeftovers(const QString& folder, const QDateTime& since);

} // namespace atomicfile
