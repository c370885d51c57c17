// A locked note written by the store and read back decrypts to its text.

#include "crypto/OrvikCrypt.h"
#include "store/misc.h"
#include "store/notebodycipher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so each one gets its own folder, which
// QTemporaryDir removes again. A failed assertion in SetUp keeps the test body from running.
class EncryptedNoteFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetProgramFolder(ProgramFolder(m_dir.path(), QStringLiteral("quillory")));
    }
    // No test creates the Notes folder; the code under test has to.
    QString notePath() const { return m_dir.path() + QStringLiteral("/Notes/26122012000000.note"); }

    QTemporaryDir m_dir;
};

TEST_F(EncryptedNoteFile, WrittenEncryptedReadsBackAsDigitsThatDecryptToTheText)
{
    TNoteRecord rec = InitialDefaultNote();
    rec.Encrypted = true;
    const QByteArray text = "First line\r\nsecond line with \xE9\xFC\r\n\r\nlast\r\n";
    SetNoteBodyText(rec, text);
    // Confirms that the record holds the text unchanged before encryption, so a later mismatch
    // comes from the file round trip.
    ASSERT_EQ(NoteBodyText(rec), text);
    const QByteArray password = "s3cret";

    WriteNoteFile(rec, notePath(), password);

    QFile file(notePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text has 41 bytes, so the body past the header must hold 3 * (41 + 3) + 2 = 134
    // characters.
    const QByteArray stored = file.readAll().mid(kNoteHeaderSize);
    // One line of three digits per byte of text and marker, then the line break.
    EXPECT_EQ(stored.size(), 3 * (text.size() + 3) + 2);
    EXPECT_TRUE(stored.endsWith("\r\n"));
    EXPECT_FALSE(stored.contains("First line"));
    for (char c : stored.left(stored.size() - 2))
        ASSERT_TRUE(c >= '0' && c <= '9');

    TNoteRecord back;
    ReadNoteFile(back, notePath());
    EXPECT_TRUE(back.Encrypted);
    const QByteArray storedBody = NoteBodyText(back);
    EXPECT_EQ(storedBody, stored);
    EXPECT_EQ(DecryptNoteText(storedBody, password), text);
    // Reading leaves the body as digits. A password that differs in the case of one letter yields
    // the marker instead of text.
    EXPECT_EQ(DecryptNoteText(storedBody, QByteArray("S3cret")), QByteArray(NoteTextMarker));
}

TEST_F(EncryptedNoteFile, WithoutPasswordTheStoredDigitsAreWrittenBackUnchanged)
{
    TNoteRecord rec = InitialDefaultNote();
    rec.Encrypted = true;
    SetNoteBodyText(rec, "note text");
    WriteNoteFile(rec, notePath(), "pw");
    TNoteRecord stored;
    ReadNoteFile(stored, notePath());

    // The body already consists of digits here, so encrypting it again would change it. Without a
    // password the record must be written as it stands.
    WriteNoteFile(stored, notePath());
    TNoteRecord again;
    ReadNoteFile(again, notePath());
    EXPECT_EQ(NoteBodyText(again), NoteBodyText(stored));
    // The text was set without a line break and comes back with one.
    EXPECT_EQ(DecryptNoteText(NoteBodyText(again), QByteArray("pw")), QByteArray("note text\r\n"));
}

TEST(StoredNoteBody, DecryptsWithItsPasswordAndNamesWhatDamagedDigitsMean)
{
    const QByteArray stored = EncryptedNoteBody("the text\r\n", "pw") + "\r\n";
    const QByteArray damaged = "065x66067\r\n";
    // The policy matters for damaged digits alone: intact digits, a wrong password and an empty
    // body give the same results under both values.
    for (const DamagedDigits policy : {DamagedDigits::AsWrongPassword, DamagedDigits::Raise}) {
        EXPECT_EQ(DecryptNoteBody(stored, "pw", policy), std::optional<QByteArray>("the text\r\n"));
        EXPECT_EQ(DecryptNoteBody(stored, "Pw", policy), std::nullopt);
        EXPECT_EQ(DecryptNoteBody(QByteArray(), "pw", policy), std::nullopt);
    }
    // The second group of three, "x66", is no number, so this input fails before the password can
    // matter.
    EXPECT_EQ(DecryptNoteBody(damaged, "pw", DamagedDigits::AsWrongPassword), std::nullopt);
    EXPECT_THROW(DecryptNoteBody(damaged, "pw", DamagedDigits::Raise), EConvertError);
}

} // namespace
