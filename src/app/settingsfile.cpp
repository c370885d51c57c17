#include "app/settingsfile.h"

#include "app/keyfile.h"
#include "platform/core/ascii.h"
#include "platform/core/atomicfile.h"
#include "platform/core/regularfile.h"
#include "store/misc.h"
#include "store/notefilecheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QByteArray kSettings = "Settings";
const QByteArray kDefaults = "Defaults";

constexpr qsizetype kCountedStringLength = 255;

// Every size the Defaults page can set gives notes that pass the check for a note file.
static_assert(settingsfile::kMaxFontSize <= notefilecheck::kMaxFontSize);
static_assert(settingsfile::kMinFontSize >= 0 && settingsfile::kMinWindowSize >= 0);
static_assert(settingsfile::kMaxWindowSize <= notefilecheck::kMaxWindowSize);

// Far more than any list of category names; a larger file is not ours.
constexpr qint64 kMaxCategoriesFileBytes = qint64(64) << 20;

int comboIndex(int value)
{
    return (value >= 0 && value <= 2) ? value : -1;
}

std::string utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

NoteDefaults::NoteDefaults() : NoteDefaults(InitialDefaultNote()) {}

NoteDefaults::NoteDefaults(const TNoteRecord& rec)
    : category(rec.Category), fontName(rec.FontName), fontSize(rec.FontSize), fontColor(int(rec.FontColor)),
      width(rec.Width), height(rec.Height), onTop(rec.OnTop), toolbar(rec.Toolbar), richText(rec.RichText),
      encrypted(rec.Encrypted)
{
}

void NoteDefaults::applyTo(TNoteRecord& rec) const
{
    rec.Category = CountedString(category);
    rec.FontName = CountedString(fontName);
    rec.FontSize = fontSize;
    rec.FontColor = uint32_t(fontColor);
    rec.Width = width;
    rec.Height = height;
    rec.OnTop = onTop;
    rec.Toolbar = toolbar;
    rec.RichText = richText;
    rec.Encrypted = encrypted;
}

bool settingsfile::load(const QString& path, ProgramSettings& settings, NoteDefaults& defaults)
{
    if (!QFileInfo::exists(path))
        return false;
    // A file that exists but cannot be read gives every key its default.
    KeyFile file;
    file.load(path);

    settings.promptForName = file.readBool(kSettings, "PromptForName", true);
    settings.startMinimized = file.readBool(kSettings, "StartMinimized", true);
    settings.leftClick = comboIndex(file.readInteger(kSettings, "LeftClick", 0));
    settings.middleClick = comboIndex(file.readInteger(kSettings, "MiddleClick", 1));
    settings.rightClick = comboIndex(file.readInteger(kSettings, "RightClick", 2));
    settings.doubleClick = file.readBool(kSettings, "DoubleClick", false);
    settings.registerExtension = file.readBool(kSettings, "Register", false);

    // A missing key takes the first run's value, but for the font colour and the toolbar: a file
    // without them gives white text and a toolbar shown.
    const NoteDefaults initial;
    defaults.category = file.readString(kDefaults, "NoteName", initial.category).left(kCountedStringLength);
    defaults.fontName = file.readString(kDefaults, "FontName", initial.fontName).left(kCountedStringLength);
    defaults.fontSize =
        std::clamp(file.readInteger(kDefaults, "FontSize", initial.fontSize), kMinFontSize, kMaxFontSize);
    defaults.fontColor = file.readInteger(kDefaults, "FontColor", 0xFFFFFF);
    defaults.width =
        std::clamp(file.readInteger(kDefaults, "WindowWidth", initial.width), kMinWindowSize, kMaxWindowSize);
    defaults.height =
        std::clamp(file.readInteger(kDefaults, "WindowHeight", initial.height), kMinWindowSize, kMaxWindowSize);
    defaults.onTop = file.readBool(kDefaults, "OnTop", initial.onTop);
    defaults.toolbar = file.readBool(kDefaults, "Toolbar", true);
    defaults.richText = file.readBool(kDefaults, "RichText", initial.richText);
    defaults.encrypted = file.readBool(kDefaults, "Encrypted", initial.encrypted);
    return true;
}

void settingsfile::save(const QString& path, const ProgramSettings& settings, const NoteDefaults& defaults)
{
    // Only a file read whole is rewritten: what could not be read would be lost with the rewrite.
    KeyFile file;
    if (!file.load(path) && (QFileInfo::exists(path) || QFileInfo(path).isSymLink()))
        throw ESettingsWrite(settingsfile::unableToWrite(path));

    file.writeBool(kSettings, "PromptForName", settings.promptForName);
    file.writeBool(kSettings, "StartMinimized", settings.startMinimized);
    file.writeInteger(kSettings, "LeftClick", settings.leftClick);
    file.writeInteger(kSettings, "MiddleClick", settings.middleClick);
    file.writeInteger(kSettings, "RightClick", settings.rightClick);
    file.writeBool(kSettings, "DoubleClick", settings.doubleClick);
    file.writeBool(kSettings, "Register", settings.registerExtension);

    file.writeString(kDefaults, "NoteName", defaults.category);
    file.writeString(kDefaults, "FontName", defaults.fontName);
    file.writeInteger(kDefaults, "FontSize", defaults.fontSize);
    file.writeInteger(kDefaults, "FontColor", defaults.fontColor);
    file.writeInteger(kDefaults, "WindowWidth", defaults.width);
    file.writeInteger(kDefaults, "WindowHeight", defaults.height);
    file.writeBool(kDefaults, "OnTop", defaults.onTop);
    file.writeBool(kDefaults, "Toolbar", defaults.toolbar);
    file.writeBool(kDefaults, "RichText", defaults.richText);
    file.writeBool(kDefaults, "Encrypted", defaults.encrypted);

    QString error;
    if (!file.save(path, &error))
        throw ESettingsWrite(settingsfile::unableToWrite(path));
}

std::string settingsfile::unableToWrite(const QString& path)
{
    return utf8(QStringLiteral("Unable to write to %1").arg(path));
}

QByteArray settingsfile::categoryLine(QByteArrayView name)
{
    QByteArray line = name.toByteArray();
    return line.replace('\r', ' ').replace('\n', ' ');
}

void settingsfile::writeCategories(const QString& path, const QList<QByteArray>& categories)
{
    QByteArray content;
    for (const QByteArray& name : categories) {
        if (IsReceivedCategory(name))
            continue;
        // A category named in a note file may hold a line break, which would split it in two here.
        content += settingsfile::categoryLine(name);
        content += "\r\n";
    }
    atomicfile::Failure failure = atomicfile::Failure::None;
    if (!atomicfile::write(path, content, nullptr, &failure)) {
        // The numbered input/output errors the message names: 101 for data that did not reach the
        // disk, 5 for denied access, 3 for a missing folder.
        int code = 101; // disk write error
        if (failure == atomicfile::Failure::Create)
            code = QFileInfo(path).absoluteDir().exists() ? 5 : 3; // access denied, path not found
        throw ESettingsWrite("I/O error " + std::to_string(code));
    }
}

QList<QByteArray> settingsfile::readCategories(const QString& path, bool* exists)
{
    QList<QByteArray> names;
    *exists = false;
    QByteArray content;
    QString reason;
    // Only a regular file is read: a FIFO or a device in its place is an unreadable file.
    switch (regularfile::read(path, kMaxCategoriesFileBytes, &content, &reason)) {
    case regularfile::Status::Missing:
        return names;
    case regularfile::Status::Unreadable:
        *exists = true;
        throw std::runtime_error(utf8(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)));
    case regularfile::Status::Ok:
        *exists = true;
        break;
    }

    // Lines end at CR LF, at a CR alone or at an LF alone.
    qsizetype start = 0;
    const qsizetype size = content.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && content[end] != '\r' && content[end] != '\n')
            ++end;
        const QByteArray line = content.mid(start, end - start);
        if (!ascii::isBlank(line))
            names.append(line);
        if (end < size && content[end] == '\r' && end + 1 < size && content[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return names;
}
