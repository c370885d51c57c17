/*
 * Gives the program one current Dialogs object and the logic that does not depend on which one it
 * is. The shorthands all end in the virtual message(), so a replacement sees them too.
 * FontDialogState compares and merges font choices field by field, and qtFilterList translates
 * file filters.
 */
#include "platform/dialogs.h"

#include "platform/qtdialogs.h"

#include <QStringList>

namespace {

// Returns a reference to the pointer, so that setInstance can assign through it; null means no
// replacement is installed.
Dialogs*& installed()
{
    static Dialogs* dialogs = nullptr;
    return dialogs;
}

} // namespace

Dialogs::~Dialogs() = default;

Dialogs& Dialogs::instance()
{
    if (Dialogs* dialogs = installed())
        return *dialogs;
    // Built on the first call that finds no replacement, then kept for the rest of the program.
    static QtDialogs real;
    return real;
}

// Ownership does not change hands: nothing is deleted here, and an installed object must be
// uninstalled before it is destroyed. Nested replacements are undone in reverse order by passing
// back what was returned.
Dialogs* Dialogs::setInstance(Dialogs* dialogs)
{
    Dialogs* previous = installed();
    installed() = dialogs;
    return previous;
}

QString Dialogs::applicationTitle()
{
    return QStringLiteral("Quillory");
}

void Dialogs::error(const QString& text, const QString& caption)
{
    message(MessageKind::Error, text, MessageButtons::Ok, caption);
}

void Dialogs::warning(const QString& text, const QString& caption)
{
    message(MessageKind::Warning, text, MessageButtons::Ok, caption);
}

void Dialogs::information(const QString& text, const QString& caption)
{
    message(MessageKind::Information, text, MessageButtons::Ok, caption);
}

MessageAnswer Dialogs::confirm(const QString& text, const QString& caption)
{
    // The answer is passed on as it comes, so a caller must reckon with Closed besides Yes and No.
    return message(MessageKind::Confirmation, text, MessageButtons::YesNo, caption);
}

FontDialogState::Fields FontDialogState::differences(const FontDialogState& from, const FontDialogState& to)
{
    Fields fields;
    if (from.font.family() != to.font.family())
        fields |= Family;
    if (from.font.pointSize() != to.font.pointSize())
        fields |= Size;
    if (from.font.bold() != to.font.bold())
        fields |= Bold;
    if (from.font.italic() != to.font.italic())
        fields |= Italic;
    if (from.font.underline() != to.font.underline())
        fields |= Underline;
    if (from.font.strikeOut() != to.font.strikeOut())
        fields |= StrikeOut;
    if (from.color != to.color)
        fields |= Color;
    return fields;
}

void FontDialogState::take(const FontDialogState& other, Fields fields)
{
    // The styles are bold and italic alone: a style name would outweigh them.
    if (fields & (Family | Bold | Italic))
        font.setStyleName(QString());
    if (fields & Family)
        font.setFamily(other.font.family());
    // A font sized in pixels reports a point size of -1, which setPointSize does not accept; the
    // present size then stays.
    if ((fields & Size) && other.font.pointSize() > 0)
        font.setPointSize(other.font.pointSize());
    if (fields & Bold)
        font.setBold(other.font.bold());
    if (fields & Italic)
        font.setItalic(other.font.italic());
    if (fields & Underline)
        font.setUnderline(other.font.underline());
    if (fields & StrikeOut)
        font.setStrikeOut(other.font.strikeOut());
    if (fields & Color)
        color = other.color;
    // Replaces the earlier set instead of adding to it.
    changed = fields;
}

QStringList qtFilterList(const QString& pipeFilter)
{
    QStringList result;
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    // Parts are taken in pairs, and a last description without a pattern is dropped:
    // "Notes|*.note|Text" gives one entry.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file there, but here it would leave out the names without a dot
        // (README, todo).
        for (QString& pattern : patterns) {
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        QString description = parts.at(i);
        // Qt reads the patterns from the parentheses; a description that shows them already keeps them.
        if (description.contains(QLatin1Char('(')))
            description = description.left(description.indexOf(QLatin1Char('('))).trimmed();
        // "Text (*.txt)|*.txt;*.*" comes out as "Text (*.txt *)". One arg call fills both places,
        // so a "%2" inside a description stays plain text.
        result << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return result;
}
