#pragma once
// The rich edit control: a QTextEdit that reads and writes RTF through our own RTF layer, with the
// selection attributes, paragraph alignment and bullets a note's formatting toolbar works on.
//
// loadContent fills a fresh QTextDocument and hands it to the editor (so that a large note is laid out
// lazily), so document() is another object after each load; connect to the editor's signals, not the
// document's. Loading neither emits contentChanged nor leaves the modified flag set; every later
// change of text or formatting emits contentChanged and sets it. selectionOrCaretChanged follows every
// caret move and selection change, and every change of the format at the caret. Undo, redo, cut,
// copy, paste, selectAll and setReadOnly are QTextEdit's own; the copied selection carries RTF
// ("text/rtf") besides Qt's own formats.

#include "platform/rtf/textattributes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <QTextEdit>

#include <cstdint>
#include <functional>
#include <memory>

namespace rtf {
struct DocumentSnapshot;
struct WriteOptions;
} // namespace rtf

class RichEdit final : public QTextEdit
{
    Q_OBJECT

public:
    // The values of the note toolbar's alignment buttons' tags.
    enum class Alignment
    {
        Left = 0,
        Right = 1,
        Center = 2
    };

    explicit RichEdit(QWidget* parent = nullptr);
    ~RichEdit() override;

    // Replaces the content: RTF when bytes are RTF, else Windows-1252 plain text split at CR LF, CR
    // and LF (one final line break dropped). True when read as RTF. Clears undo and the modified flag.
    bool loadContent(QByteArrayView bytes);
    // The whole content as RTF bytes (Windows-1252, CR LF line ends); never empty.
    QByteArray rtfContent() const;
    // Takes what rtfContent() is made from (an rtf::snapshot, which rtf::write turns into RTF on any
    // thread) in slices of a millisecond or less, the events that came in handled in between, so
    // that a large content does not hold the editor up; a change of the content or of the default
    // attributes in the meantime starts it again (after a few starts, the rest is taken in one go).
    // done gets the snapshot, called from the event loop, or from finishRtfSnapshot. A new call, a
    // load or cancelRtfSnapshot drops the one under way, without calling its done.
    void takeRtfSnapshotInSlices(std::function<void(std::shared_ptr<const rtf::DocumentSnapshot>)> done);
    void cancelRtfSnapshot();
    // Takes the rest of the one under way at once; false when none was.
    bool finishRtfSnapshot();
    // The text: paragraphs and line breaks as '\n', no bullet texts.
    QString plainText() const;

    // The attributes of the selection's first character, or those new text at the caret gets.
    TextAttributes selectionAttributes() const;
    // Sets the given fields on the selection; with nothing selected, on the text typed next.
    void setSelectionAttributes(const TextAttributes& attributes, TextAttributes::Fields fields = TextAttributes::All);
    // The editor's default attributes: those of text without its own font, size or colour (the note's
    // font). Setting them changes such text everywhere and what RTF it writes.
    TextAttributes defaultAttributes() const;
    void setDefaultAttributes(const TextAttributes& attributes);

    // The current paragraph's alignment (justified counts as left); setting applies to every paragraph
    // the selection touches.
    Alignment paragraphAlignment() const;
    void setParagraphAlignment(Alignment alignment);
    bool paragraphBulleted() const;
    void setParagraphBulleted(bool bulleted);

    bool hasSelectedText() const;
    bool isModified() const;
    void setModified(bool modified);

    static std::uint32_t colorToRgbValue(const QColor& color); // 0x00BBGGRR
    static QColor colorFromRgbValue(std::uint32_t value);

Q_SIGNALS:
    void contentChanged();
    void selectionOrCaretChanged();
    // Every mouse press, before the editor handles it (the note sheet opens its menu on the right button).
    void mousePressed(Qt::MouseButton button, const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Ctrl+B, Ctrl+I and Ctrl+U toggle bold, italic and underline, as in every rich edit control.
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    static QTextOption::WrapMode wrapModeFor(bool wrapsLongWords);
    void documentContentsChanged();
    void documentContentsChange(int position, int charsRemoved, int charsAdded);

    rtf::WriteOptions writeOptions() const;
    void takeSnapshotSlice();

    struct SnapshotInSlices;
    std::unique_ptr<SnapshotInSlices> m_snapshotInSlices;
    QColor m_defaultColor;
    int m_defaultCharset = 1;
    bool m_loading = false;
    bool m_wrapsLongWords = true; // words wider than the line are broken anywhere
};
