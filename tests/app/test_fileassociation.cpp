#include "app/fileassociation.h"

#include "app/main_unit.h"
#include "apptestsupport.h"

#include "store/misc.h"

#include "platform/schemecheckbox.h"
#include "platform/scripteddialogs.h"
#include "platform/trayeventsource.h"
#include "support/filemode.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void writeMakingFolder(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions = {})
{
    // mkpath makes all missing parents and is content if the folder exists, so callers can name a
    // file at any depth.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
    // Closing first flushes the data, so the file is complete before its permissions change;
    // without a permissions argument it keeps those it was created with.
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

struct ToolResult
{
    // Stays -1 when the tool could not be started, ran past the time limit or crashed, so a check
    // for 0 fails in all three cases.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a desktop tool with an argument list in the redirected session.
ToolResult run(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    // The arguments go to the tool as a list with no shell between, so the blanks, quotes and
    // dollar signs in the test paths need no escaping here.
    process.start(tool, arguments);
    ToolResult result;
    if (!process.waitForFinished(30000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Trimming drops the newline the tools print last, which lets callers compare the output with
    // a bare type or entry name.
    result.out = process.readAllStandardOutput().trimmed();
    result.err = process.readAllStandardError().trimmed();
    return result;
}

// Every file below a folder, as paths relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDir dir(folder);
    // A missing folder gives the same empty list as an empty one; tests that must tell the two
    // apart ask QFileInfo::exists instead.
    if (!dir.exists())
        return files;
    // QDir sorts by name unless told otherwise, so two listings of the same tree come out in the
    // same order and can be compared as lists.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            // Each level puts its own folder name in front, so a file two folders down comes back
            // as "mime/packages/quillory-note.xml". Folders without files leave no trace in the
            // result.
            for (const QString& inner : filesBelow(info.filePath()))
                files.append(info.fileName() + QLatin1Char('/') + inner);
        } else {
            files.append(info.fileName());
        }
    }
    return files;
}

// The names that registering the extension "note" must produce. They are spelled out here rather
// than taken from the code under test, so a change of either name shows up as a failure.
const QString kType = QStringLiteral("application/x-quillory-note");
const QString kEntry = QStringLiteral("quillory-notefile.desktop");

} // namespace

class TestFileAssociation final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_data;
    QString m_config;

    QString path(const QString& relative) const { return m_dir->filePath(relative); }

    // A stand-in for the program at a path with blanks, quotes, '$', '`' and '\\': it writes its
    // arguments, one a line, into the file "arguments" beside the test folder. (A '%' is quoted as
    // well, see execArgument, but GLib's launcher looks for the program before it reads "%%".)
    QString makeProgram()
    {
        const QString folder = path(QStringLiteral("my \"odd\" 'app' $HOME `x` \\ folder"));
        const QString program = folder + QStringLiteral("/quillory");
        // The script writes to a ".part" file and renames it when done. The test waits only for
        // the final name to exist, so it can never read a half-written list of arguments.
        writeMakingFolder(program,
                          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$ARGUMENTS_FILE.part\" && mv \"$ARGUMENTS_FILE.part\" "
                          "\"$ARGUMENTS_FILE\"\n",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return program;
    }

    // Gives the type xdg-mime finds for an existing file, or an empty string if the tool did not
    // finish, which then fails the comparison with kType.
    QString queryFiletype(const QString& file)
    {
        return QString::fromUtf8(
            run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), file}).out);
    }
    QString queryDefault()
    {
        return QString::fromUtf8(
            run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), kType}).out);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A missing tool is a failure and not a skip, and a failure in initTestCase keeps all the
        // tests from running. The tests do not start mimetype themselves; xdg-mime uses it to tell
        // a file's type when it recognises no desktop.
        for (const char* tool : {"xdg-mime", "mimetype", "desktop-file-validate", "update-mime-database", "gio"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/install-deps.sh brings it)").arg(tool)));
        }
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // These folders are only named, not created, so a test can prove that nothing was written
        // by checking that they do not exist.
        m_data = path(QStringLiteral("data"));
        m_config = path(QStringLiteral("config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config));
        // The system's shared data stays visible, since the tools need its general type
        // definitions. The system's configuration does not: XDG_CONFIG_DIRS names a folder that is
        // never made, so no default set on this machine can answer a query.
        qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path(QStringLiteral("etc-xdg"))));
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
        qputenv("ARGUMENTS_FILE", QFile::encodeName(path(QStringLiteral("arguments"))));
        // A generic desktop: the tools read the files we write, not a desktop's own settings.
        qunsetenv("XDG_CURRENT_DESKTOP");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");
        qunsetenv("GNOME_DESKTOP_SESSION_ID");
    }

    void cleanup() { m_dir.reset(); }

    void execArgument_data()
    {
        // QTest turns the plain string literals of the rows into QString values, so both columns
        // must be declared as QString.
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "/opt/quillory/quillory"
                               << "/opt/quillory/quillory";
        QTest::newRow("blank") << "/my apps/quillory"
                               << "\"/my apps/quillory\"";
        // Inside the quotes a backslash goes before each double quote, dollar, backquote and
        // backslash: /a"b$c/q becomes "/a\"b\$c/q".
        QTest::newRow("quote and dollar") << "/a\"b$c/q"
                                          << "\"/a\\\"b\\$c/q\"";
        QTest::newRow("backquote and backslash") << "/a`b\\c/q"
                                                 << "\"/a\\`b\\\\c/q\"";
        // A percent sign starts a field code such as %f in an Exec line, so a literal one is
        // doubled. That alone does not call for quotes; the blank in the next row does.
        QTest::newRow("percent alone") << "/100%/q"
                                       << "/100%%/q";
        QTest::newRow("percent quoted") << "/100% sure/q"
                                        << "\"/100%% sure/q\"";
        // A single quote makes the quotes necessary but gets no backslash within them.
        QTest::newRow("single quote") << "/it's/q"
                                      << "\"/it's/q\"";
    }
    void execArgument()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(fileassociation::ExecArgument(argument), quoted);
    }

    void controlCharactersAreRefused()
    {
        // A newline would end the Exec line in the middle of the path, and no quoting in the entry
        // could prevent that.
        QVERIFY_THROWS_EXCEPTION(EAssociation, fileassociation::ExecArgument(QStringLiteral("/a\nb/quillory")));
        QVERIFY_THROWS_EXCEPTION(
            EAssociation, RegisterFileExtension(QStringLiteral("note"), QStringLiteral("/a\tb/quillory"), QString()));
        // The refusal has to come before the first write, or a half-made registration would stay
        // behind.
        QVERIFY(filesBelow(m_data).isEmpty());
    }

    // What the desktop makes of it: our type for a .note file, our entry its default, a valid entry
    // that starts the program (at an odd path) with the note's path as its one argument.
    void registerMakesTheProgramTheOpener()
    {
        const QString program = makeProgram();
        RegisterFileExtension(QStringLiteral("note"), program,
                              QFileInfo(program).path() + QStringLiteral("/notes.ico"));

        QVERIFY(QFile::exists(m_data + QStringLiteral("/mime/packages/quillory-note.xml")));
        const QString entry = m_data + QStringLiteral("/applications/") + kEntry;
        QVERIFY(QFile::exists(entry));
        // The blank and the double quotes in the note's path test the way the path is handed over
        // at launch, as the program's own folder tests the Exec line.
        const QString note = path(QStringLiteral("my notes/26122016 \"list\".note"));
        writeMakingFolder(note, "a note");
        QCOMPARE(queryFiletype(note), kType);
        QCOMPARE(queryDefault(), kEntry);

        const ToolResult validation = run(QStringLiteral("desktop-file-validate"), {entry});
        // The tool can print warnings and still exit with 0, so the output has to be empty as
        // well.
        QVERIFY2(validation.exitCode == 0 && validation.out.isEmpty(), validation.out + validation.err);

        const ToolResult launch = run(QStringLiteral("gio"), {QStringLiteral("launch"), entry, note});
        QVERIFY2(launch.exitCode == 0, (launch.err + '\n' + readAll(entry)).constData());
        // gio returns without waiting for the program it started, hence the wait of up to ten
        // seconds for the file.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path(QStringLiteral("arguments"))), 10000);
        // The script prints one argument a line, so a path split at its blank would give two lines
        // and fail here.
        QCOMPARE(readAll(path(QStringLiteral("arguments"))), note.toUtf8() + '\n');
    }

    void registerTwiceIsHarmless()
    {
        const QString program = makeProgram();
        RegisterFileExtension(QStringLiteral("note"), program, QString());
        // Both listings are taken after the first registration; the second may neither add a file
        // nor lose one.
        const QStringList files = filesBelow(m_data) + filesBelow(m_config);
        const QByteArray entry = readAll(fileassociation::DesktopEntryPath(QStringLiteral("note")));
        RegisterFileExtension(QStringLiteral("note"), program, QString());
        QCOMPARE(filesBelow(m_data) + filesBelow(m_config), files);
        QCOMPARE(readAll(fileassociation::DesktopEntryPath(QStringLiteral("note"))), entry);
        // Exactly one line for the type: the second registration replaces the first one's line
        // instead of adding another or repeating the entry within it.
        QCOMPARE(readAll(fileassociation::MimeAppsListPath()),
                 QByteArray("[Default Applications]\napplication/x-quillory-note=quillory-notefile.desktop;\n"));
        QCOMPARE(queryDefault(), kEntry);
    }

    void removeWhenNothingWasRegisteredLeavesNothing()
    {
        UnregisterFileExtension(QStringLiteral("note"));
        // Checks the folders themselves, because even an empty folder would be a trace of a
        // removal that had nothing to remove.
        QVERIFY(!QFileInfo::exists(m_data));
        QVERIFY(!QFileInfo::exists(m_config));
    }

    void removeUndoesRegister()
    {
        const QString program = makeProgram();
        RegisterFileExtension(QStringLiteral("note"), program, QString());
        UnregisterFileExtension(QStringLiteral("note"));
        // Only the desktop's own databases, rebuilt without our type, stay.
        for (const QString& file : filesBelow(m_data)) {
            QVERIFY2(!file.contains(QStringLiteral("quillory")), qPrintable(file));
            QVERIFY2(file.startsWith(QStringLiteral("mime/")) || file == QStringLiteral("applications/mimeinfo.cache"),
                     qPrintable(file));
        }
        // globs2 is generated from the packages by update-mime-database, so the type is gone from
        // it only if the database was rebuilt after the package file was deleted.
        QVERIFY(!readAll(m_data + QStringLiteral("/mime/globs2")).contains("quillory"));
        // The list held nothing but our default, so the file goes as well instead of staying
        // behind empty.
        QVERIFY(!QFileInfo::exists(fileassociation::MimeAppsListPath()));
        const QString note = path(QStringLiteral("a.note"));
        writeMakingFolder(note, "a note");
        // Which other type the file gets is up to the system's database, so the test only rules
        // out ours.
        QVERIFY(queryFiletype(note) != kType);
    }

    // Another program set as the default for our type: registering takes the default over, removing
    // drops it; every other line of the list stays as it was.
    void anotherProgramsDefault()
    {
        // The type appears in two groups on purpose: only the line under [Default Applications]
        // may change, while the one under [Added Associations] has to survive both steps.
        const QByteArray before = "# mine\n[Default Applications]\ntext/plain=editor.desktop;\n"
                                  "application/x-quillory-note=other.desktop;editor.desktop;\n"
                                  "image/png=viewer.desktop;\n\n[Added Associations]\n"
                                  "application/x-quillory-note=other.desktop;\n";
        writeMakingFolder(fileassociation::MimeAppsListPath(), before);
        const QString other = m_data + QStringLiteral("/applications/other.desktop");
        const QByteArray otherEntry = "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n";
        writeMakingFolder(other, otherEntry);
        // Proves that the prepared list takes effect, so that the different answer after
        // registering is due to the registration.
        QCOMPARE(queryDefault(), QStringLiteral("other.desktop"));

        RegisterFileExtension(QStringLiteral("note"), makeProgram(), QString());
        // The whole value is replaced, so editor.desktop, second in the old line, goes too, and
        // the new line keeps the old one's place between text/plain and image/png.
        QCOMPARE(readAll(fileassociation::MimeAppsListPath()),
                 QByteArray("# mine\n[Default Applications]\ntext/plain=editor.desktop;\n"
                            "application/x-quillory-note=quillory-notefile.desktop;\n"
                            "image/png=viewer.desktop;\n\n[Added Associations]\n"
                            "application/x-quillory-note=other.desktop;\n"));
        QCOMPARE(queryDefault(), kEntry);

        UnregisterFileExtension(QStringLiteral("note"));
        // The earlier default is not brought back; the line simply goes, and its group stays
        // because other lines remain in it.
        QCOMPARE(readAll(fileassociation::MimeAppsListPath()),
                 QByteArray("# mine\n[Default Applications]\ntext/plain=editor.desktop;\n"
                            "image/png=viewer.desktop;\n\n[Added Associations]\n"
                            "application/x-quillory-note=other.desktop;\n"));
        QCOMPARE(readAll(other), otherEntry);
    }

    // mimeapps.list and the desktop entry kept in a dotfiles folder behind symbolic links: the links
    // stay, their targets are brought up to date and keep their mode, also after removing.
    void symlinkedFilesAreWrittenThrough_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("registered");
        QTest::newRow("a list with other defaults")
            << QByteArray("[Default Applications]\ntext/plain=editor.desktop;\n")
            << QByteArray("[Default Applications]\ntext/plain=editor.desktop;\n"
                          "application/x-quillory-note=quillory-notefile.desktop;\n");
        QTest::newRow("a list with nothing else")
            << QByteArray()
            << QByteArray("[Default Applications]\napplication/x-quillory-note=quillory-notefile.desktop;\n");
    }
    void symlinkedFilesAreWrittenThrough()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, registered);
        const QString dotfiles = path(QStringLiteral("dotfiles"));
        const QString list = dotfiles + QStringLiteral("/mimeapps.list");
        const QString entry = dotfiles + QStringLiteral("/") + kEntry;
        writeMakingFolder(list, before);
        writeMakingFolder(entry, QByteArray());
        const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(list, mode));
        QVERIFY(QFile::setPermissions(entry, mode));
        QVERIFY(QDir().mkpath(m_config));
        QVERIFY(QDir().mkpath(m_data + QStringLiteral("/applications")));
        QVERIFY(QFile::link(QStringLiteral("../dotfiles/mimeapps.list"), fileassociation::MimeAppsListPath()));
        QVERIFY(QFile::link(entry, fileassociation::DesktopEntryPath(QStringLiteral("note"))));

        RegisterFileExtension(QStringLiteral("note"), makeProgram(), QString());
        QVERIFY(QFileInfo(fileassociation::MimeAppsListPath()).isSymLink());
        QVERIFY(QFileInfo(fileassociation::DesktopEntryPath(QStringLiteral("note"))).isSymLink());
        QCOMPARE(readAll(list), registered);
        QVERIFY2(readAll(entry).contains("\nExec="), readAll(entry).constData());
        QCOMPARE(fileMode(list), 0640u);
        QCOMPARE(fileMode(entry), 0640u);
        QCOMPARE(queryDefault(), kEntry);

        UnregisterFileExtension(QStringLiteral("note"));
        QVERIFY(QFileInfo(fileassociation::MimeAppsListPath()).isSymLink());
        QCOMPARE(readAll(list), before);
        QCOMPARE(fileMode(list), 0640u);
        QVERIFY(!QFileInfo::exists(fileassociation::DesktopEntryPath(QStringLiteral("note"))));
        QVERIFY(queryDefault() != kEntry);
    }

    void defaultsList_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("after");
        // The text has no newline at its end, so one is added before the blank line and the new
        // group; otherwise the header would stick to the last entry.
        QTest::newRow("new group after others") << "[Added Associations]\nx/y=a.desktop;"
                                                << "q.desktop"
                                                << "[Added Associations]\nx/y=a.desktop;\n\n[Default Applications]\n"
                                                   "t/n=q.desktop;\n";
        // The new line goes right after the last entry, so the blank line still separates the
        // group from [Other].
        QTest::newRow("added at the group's end, before its blank lines")
            << "[Default Applications]\nx/y=a.desktop;\n\n[Other]\n"
            << "q.desktop"
            << "[Default Applications]\nx/y=a.desktop;\nt/n=q.desktop;\n\n[Other]\n";
        // Two lines for one type fold into one, which leaves no stale default below the new one.
        QTest::newRow("a second line for the type goes") << "[Default Applications]\nt/n=a;\nt/n=b;\n"
                                                         << "q.desktop"
                                                         << "[Default Applications]\nt/n=q.desktop;\n";
        // From this row on the line for t/n is taken out instead of set, and only within the
        // default group: the same key under [Other] is left alone.
        QTest::newRow("other groups' lines stay") << "[Other]\nt/n=a;\n"
                                                  << ""
                                                  << "[Other]\nt/n=a;\n";
        // A header with nothing below it is dropped, but the blank line before it belongs to the
        // text above and stays.
        QTest::newRow("the group goes with its last line") << "[Other]\nk=v\n\n[Default Applications]\nt/n=a;\n"
                                                           << ""
                                                           << "[Other]\nk=v\n\n";
        // A comment counts as content, so it keeps the header although no association is left.
        QTest::newRow("a group with other lines stays") << "[Default Applications]\n# kept\nt/n=a;\n"
                                                        << ""
                                                        << "[Default Applications]\n# kept\n";
    }
    void defaultsList()
    {
        QFETCH(QString, before);
        QFETCH(QString, entry);
        QFETCH(QString, after);
        QCOMPARE(fileassociation::WithDefaultApplication(before, QStringLiteral("t/n"), entry), after);
    }

    void iconFromNotesIcoOrTheProgram()
    {
        const QString program = makeProgram();
        const QString ico = QFileInfo(program).path() + QStringLiteral("/notes.ico");
        // The source is 32 pixels wide and the installed icon must be 48, so the picture has to be
        // scaled and not just copied. The pixel at 24, 24 lies in the middle, away from any
        // blending at the edges.
        QImage red(32, 32, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(ico, "ICO"));
        RegisterFileExtension(QStringLiteral("note"), program, ico);
        QImage installed(fileassociation::IconPath(QStringLiteral("note")));
        QCOMPARE(installed.size(), QSize(48, 48));
        QCOMPARE(installed.pixelColor(24, 24), QColor(Qt::red));
        QVERIFY(readAll(fileassociation::MimePackagePath(QStringLiteral("note")))
                    .contains("<icon name=\"application-x-quillory-note\"/>"));

        // With the file gone, registering again must replace the red icon: the same size but
        // another colour shows that the old one was not simply left in place.
        QFile::remove(ico);
        RegisterFileExtension(QStringLiteral("note"), program, ico);
        installed = QImage(fileassociation::IconPath(QStringLiteral("note")));
        QCOMPARE(installed.size(), QSize(48, 48));
        QVERIFY(installed.pixelColor(24, 24) != QColor(Qt::red));
    }

    // A data folder that cannot be written: the error names the file and nothing after it is written.
    void failureStopsAtTheFirstFile()
    {
        // A plain file named "mime" sits where a folder is needed, so the folder for the type
        // package below it cannot be made.
        writeMakingFolder(m_data + QStringLiteral("/mime"), "a file in the way");
        try {
            RegisterFileExtension(QStringLiteral("note"), makeProgram(), QString());
            QFAIL("no error");
        } catch (const EAssociation& error) {
            // Only the start of the message is compared, which leaves room for more text after the
            // file name.
            QVERIFY2(QString::fromUtf8(error.what())
                         .startsWith(QStringLiteral("Cannot create file \"%1\".")
                                         .arg(fileassociation::MimePackagePath(QStringLiteral("note")))),
                     error.what());
        }
        // The type package comes first, so neither the entry nor the list of defaults may exist
        // after it failed.
        QVERIFY(!QFileInfo::exists(fileassociation::DesktopEntryPath(QStringLiteral("note"))));
        QVERIFY(!QFileInfo::exists(fileassociation::MimeAppsListPath()));
    }

    // The Settings page's box registers and removes the association and stores its state; start-up
    // never touches the association; a failure reaches an error box and skips the save.
    void registerCheckBox()
    {
        const QString folder = path(QStringLiteral("program folder"));
        QDir().mkpath(folder);
        ProgramFolder programFolder(folder + QLatin1Char('/'), QStringLiteral("quillory"));
        MiscInitialization(programFolder);
        // Has to be written before the window is made, since the box takes its first state from
        // this file.
        writeMakingFolder(programFolder.settingsFile(), "[Settings]\r\nStartMinimized=0\r\nRegister=1\r\n");
        RecordingNotes notes;
        ScriptedDialogs dialogs;
        auto window =
            std::make_unique<TfMain>(programFolder, notes, QString(), std::make_unique<SyntheticTrayEventSource>());
        QVERIFY(component<SchemeCheckBox>(*window, "cbRegister")->isChecked());
        // The box is ticked by now, yet no folder exists: reading the stored state must not
        // register anything.
        QVERIFY(!QFileInfo::exists(m_data));
        QVERIFY(!QFileInfo::exists(m_config));

        QTest::mouseClick(component<SchemeCheckBox>(*window, "cbRegister"), Qt::LeftButton); // off: removes
        QVERIFY(readAll(programFolder.settingsFile()).contains("Register=0\r\n"));
        QTest::mouseClick(component<SchemeCheckBox>(*window, "cbRegister"), Qt::LeftButton); // on: registers
        QVERIFY(readAll(programFolder.settingsFile()).contains("Register=1\r\n"));
        const QByteArray entry = readAll(fileassociation::DesktopEntryPath(QStringLiteral("note")));
        // The path is quoted because of the blank in "program folder", while %f stays outside the
        // quotes, where the launcher replaces it with the file's path.
        QVERIFY2(entry.contains("\nExec=\"" + QFile::encodeName(folder) + "/quillory\" %f\n"), entry.constData());
        QCOMPARE(queryDefault(), kEntry);
        QVERIFY(dialogs.shown().isEmpty());

        QTest::mouseClick(component<SchemeCheckBox>(*window, "cbRegister"), Qt::LeftButton);
        QVERIFY(!QFileInfo::exists(fileassociation::DesktopEntryPath(QStringLiteral("note"))));
        QVERIFY(readAll(programFolder.settingsFile()).contains("Register=0\r\n"));

        // A file in the way of the data folder: the error box, the box ticked, the file unchanged.
        QVERIFY(QDir(m_data).removeRecursively());
        writeMakingFolder(m_data, "in the way");
        dialogs.answer(MessageAnswer::Ok);
        QTest::mouseClick(component<SchemeCheckBox>(*window, "cbRegister"), Qt::LeftButton);
        QCOMPARE(dialogs.shown().size(), 1);
        QCOMPARE(dialogs.shown().at(0).messageKind, MessageKind::Error);
        QVERIFY2(dialogs.messageTexts().at(0).startsWith(QStringLiteral("Cannot create file \"")),
                 qPrintable(dialogs.messageTexts().at(0)));
        QVERIFY(component<SchemeCheckBox>(*window, "cbRegister")->isChecked());
        // Register=0 is what the click before stored; the failed registration ended before the new
        // state could be saved.
        QVERIFY(readAll(programFolder.settingsFile()).contains("Register=0\r\n"));
        window.reset();
        MiscFinalization();
    }
};

QTEST_MAIN(TestFileAssociation)
#include "test_fileassociation.moc"
