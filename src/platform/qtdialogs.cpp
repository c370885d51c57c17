/*
 * Runs each dialog modally and blocks until the user answers, turning the caller's plain state
 * into Qt widgets and back. The file, font, colour and input calls take their starting values from
 * a reference argument and write the choice back there only once it is accepted, so after a cancel
 * the caller still has its old values. Opening and saving share one routine that differs only by
 * the accept mode; the font choice runs a composite dialog built here.
 */
#include "platform/qtdialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looked up anew for each dialog. It is null when the program has neither an active window nor a
// modal one, and the dialog then opens without a parent.
QWidget* dialogParent()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return QApplication::activeModalWidget();
}

QString shownText(QString text)
{
    // Texts are written with CR LF line breaks; a box shows one break for each.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

QString captionOr(const QString& caption)
{
    return caption.isEmpty() ? Dialogs::applicationTitle() : caption;
}

bool runFileDialog(FileDialogState& state, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(dialogParent(), state.title);
    // As the message boxes: a pinned note must not cover it while it waits modally.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving also takes a name that is still new.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    // Overwriting is asked by the program itself, with its own text.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = qtFilterList(state.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // filterIndex counts from 1 and the list from 0, so it is clamped first: with three
        // filters, 0 gives index 0, 2 gives 1 and 5 gives 2.
        const int index = qBound(1, state.filterIndex, int(filters.size())) - 1;
        dialog.selectNameFilter(filters.at(index));
    }
    if (!state.defaultExt.isEmpty())
        dialog.setDefaultSuffix(state.defaultExt);
    // An explicit start folder wins; otherwise the folder of the current file is used, and with
    // neither Qt picks one.
    QString dir = state.initialDir;
    if (dir.isEmpty() && !state.fileName.isEmpty())
        dir = QFileInfo(state.fileName).absolutePath();
    if (!dir.isEmpty())
        dialog.setDirectory(dir);
    // Only the bare name is selected, since the folder was set above and may differ from the
    // file's own.
    if (!state.fileName.isEmpty())
        dialog.selectFile(QFileInfo(state.fileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    state.fileName = dialog.selectedFiles().constFirst();
    // Back to counting from 1. A filter not found in the list, as when there are no filters,
    // leaves filterIndex as it was.
    const int chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        state.filterIndex = chosen + 1;
    return true;
}

// The font dialog with a colour choice beside it, as a note's font has a colour.
class FontColorDialog final : public QDialog
{
public:
    FontColorDialog(const FontDialogState& state, QWidget* parent) : QDialog(parent), m_color(state.color)
    {
        setWindowTitle(QStringLiteral("Font"));
        setWindowFlag(Qt::WindowStaysOnTopHint);
        m_fonts = new QFontDialog(state.font, this);
        // A QFontDialog is a window of its own by default; as a plain widget it can sit in this
        // dialog's layout.
        m_fonts->setWindowFlags(Qt::Widget);
        // The outer OK and Cancel decide for font and colour together. Qt's own font dialog is
        // required because a native one cannot be embedded.
        m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // Escape within the embedded font dialog ends only that one, which hides itself and would
        // leave this dialog open and empty: it ends this dialog as well.
        connect(m_fonts, &QDialog::finished, this, &QDialog::done);
        m_colorButton = new QPushButton(QStringLiteral("Color..."), this);
        showColor();
        connect(m_colorButton, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(m_color, this);
            // Cancelling the colour dialog yields an invalid colour, which must not replace the
            // current one.
            if (chosen.isValid()) {
                m_color = chosen;
                showColor();
            }
        });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(m_colorButton);
        bottom->addStretch();
        bottom->addWidget(buttons);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_fonts);
        layout->addLayout(bottom);
    }

    // Reads the live widgets, so it must be called while the dialog still exists.
    FontDialogState state() const { return FontDialogState{m_fonts->currentFont(), m_color}; }

private:
    void showColor()
    {
        QPixmap swatch(16, 16);
        swatch.fill(m_color);
        m_colorButton->setIcon(QIcon(swatch));
    }

    QFontDialog* m_fonts = nullptr;
    QPushButton* m_colorButton = nullptr;
    QColor m_color;
};

} // namespace

MessageAnswer QtDialogs::message(MessageKind kind, const QString& text, MessageButtons buttons, const QString& caption)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case MessageKind::Confirmation:
        icon = QMessageBox::Question;
        break;
    case MessageKind::Information:
        icon = QMessageBox::Information;
        break;
    }
    const QMessageBox::StandardButtons standard =
        buttons == MessageButtons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok;
    QMessageBox box(icon, captionOr(caption), shownText(text), standard, dialogParent());
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Enter answers Yes to a question, whatever its kind.
    box.setDefaultButton(buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::Ok);
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    // Escape seldom ends here: QMessageBox maps it to a lone button or to No, so it gives Ok or
    // No.
    default:
        return MessageAnswer::Closed;
    }
}

// value is both the text first shown and the result. An empty text confirmed with OK counts as an
// answer and returns true.
bool QtDialogs::inputQuery(const QString& caption, const QString& label, QString& value)
{
    bool ok = false;
    const QString text =
        QInputDialog::getText(dialogParent(), caption, label, QLineEdit::Normal, value, &ok, Qt::WindowStaysOnTopHint);
    if (ok)
        value = text;
    return ok;
}

bool QtDialogs::openFile(FileDialogState& state)
{
    return runFileDialog(state, QFileDialog::AcceptOpen);
}

bool QtDialogs::saveFile(FileDialogState& state)
{
    return runFileDialog(state, QFileDialog::AcceptSave);
}

// Font and colour are taken over together or not at all.
bool QtDialogs::chooseFont(FontDialogState& state)
{
    FontColorDialog dialog(state, dialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    state = dialog.state();
    return true;
}

bool QtDialogs::chooseColor(QColor& color)
{
    const QColor chosen = QColorDialog::getColor(color, dialogParent());
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}
