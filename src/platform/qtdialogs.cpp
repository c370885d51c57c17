#include "platform/qtdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListView>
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

// The style of a family that shows the given boldness and slant at the normal width: the one the
// font matcher picks, else the first of that look. Empty when the family has none.
QString matchingStyle(const QString& family, bool bold, bool italic)
{
    const QStringList styles = QFontDatabase::styles(family);
    QFont wanted(family);
    wanted.setBold(bold);
    wanted.setItalic(italic);
    const QString matched = QFontInfo(wanted).styleName();
    if (styles.contains(matched))
        return matched;
    for (const QString& style : styles) {
        const QFont font = QFontDatabase::font(family, style, 10);
        if (font.bold() == bold && font.italic() == italic)
            return style;
    }
    return QString();
}

// The font dialog with a colour choice beside it, as a note's font has a colour.
//
// QFontDialog shows the first style of a family's list when the font it is given names no style, and
// keeps the style's name, or again takes the first, when another family is chosen: with the font
// database's order that is often a condensed italic or a bold italic one. Here the dialog shows the
// style of the font's own boldness and slant, keeps them when only the family changes, and reports
// only the fields that the user changed from what it showed.
class FontColorDialog final : public QDialog
{
public:
    FontColorDialog(const FontDialogState& state, QWidget* parent)
        : QDialog(parent), m_preset(state), m_color(state.color)
    {
        setWindowTitle(QStringLiteral("Font"));
        setWindowFlag(Qt::WindowStaysOnTopHint);
        m_fonts = new QFontDialog(state.font, this);
        m_fonts->setWindowFlags(Qt::Widget);
        m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        nameFields();
        // The family as the dialog shows it: a font that is not installed shows as a stand-in.
        QFont shown = state.font;
        shown.setFamily(m_fonts->currentFont().family());
        shown.setStyleName(matchingStyle(shown.family(), state.font.bold(), state.font.italic()));
        m_fonts->setCurrentFont(shown);
        m_shown = FontDialogState{m_fonts->currentFont(), state.color};
        m_last = m_shown.font;
        connect(m_fonts, &QFontDialog::currentFontChanged, this, [this](const QFont& font) { fontChanged(font); });
        // Escape within the embedded font dialog ends only that one, which hides itself and would
        // leave this dialog open and empty: it ends this dialog as well.
        connect(m_fonts, &QDialog::finished, this, &QDialog::done);
        m_colorButton = new QPushButton(QStringLiteral("Color..."), this);
        m_colorButton->setObjectName(QStringLiteral("bColor"));
        showColor();
        connect(m_colorButton, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(m_color, this);
            if (chosen.isValid()) {
                m_color = chosen;
                showColor();
            }
        });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOK"));
        buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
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

    // The preset, with what the user changed taken from the dialog.
    FontDialogState state() const
    {
        const FontDialogState chosen{m_fonts->currentFont(), m_color};
        FontDialogState result = m_preset;
        result.take(chosen, FontDialogState::differences(m_shown, chosen));
        return result;
    }

private:
    // QFontDialog's fields have no names; they get ours, by which tests find them. Its family, style and size each have
    // an edit over a list, made in that order.
    void nameFields()
    {
        QList<QLineEdit*> edits = m_fonts->findChildren<QLineEdit*>();
        edits.removeIf([](const QLineEdit* edit) { return !edit->objectName().isEmpty(); }); // the sample
        const QList<QListView*> lists = m_fonts->findChildren<QListView*>();
        const char* names[] = {"Family", "Style", "Size"};
        for (int i = 0; i < 3; ++i) {
            if (i < edits.size())
                edits.at(i)->setObjectName(QLatin1String("e") + QLatin1String(names[i]));
            if (i < lists.size())
                lists.at(i)->setObjectName(QLatin1String("list") + QLatin1String(names[i]));
        }
        for (QCheckBox* check : m_fonts->findChildren<QCheckBox*>()) {
            const QString text = check->text().remove(QLatin1Char('&'));
            if (text == QLatin1String("Underline"))
                check->setObjectName(QStringLiteral("cbUnderline"));
            else if (text == QLatin1String("Strikeout"))
                check->setObjectName(QStringLiteral("cbStrikeOut"));
        }
    }

    // A family chosen alone keeps the boldness and slant shown before it.
    void fontChanged(const QFont& font)
    {
        if (m_adjusting)
            return;
        if (font.family() != m_last.family()) {
            const QString style = matchingStyle(font.family(), m_last.bold(), m_last.italic());
            if (!style.isEmpty() && style != font.styleName()) {
                QFont kept = font;
                kept.setStyleName(style);
                m_adjusting = true;
                m_fonts->setCurrentFont(kept);
                m_adjusting = false;
            }
        }
        m_last = m_fonts->currentFont();
    }

    void showColor()
    {
        QPixmap swatch(16, 16);
        swatch.fill(m_color);
        m_colorButton->setIcon(QIcon(swatch));
    }

    QFontDialog* m_fonts = nullptr;
    QPushButton* m_colorButton = nullptr;
    FontDialogState m_preset;
    FontDialogState m_shown; // as the dialog showed the preset
    QFont m_last;            // as the dialog showed it before the latest change
    bool m_adjusting = false;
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
