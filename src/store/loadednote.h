#pragma once
// A note record read for a moment: whatever its loading left in the record (the body list, a file
// name handed out) is released when it goes out of scope, also when the loading threw.

#include "store/misc.h"

class LoadedNote final
{
public:
    LoadedNote() = default;
    // Reads the note file at path (LoadNoteFile); its errors propagate.
    explicit LoadedNote(const QString& path) { LoadNoteFile(path, m_rec); }
    ~LoadedNote() { FreeNoteRecord(m_rec); }
    LoadedNote(const LoadedNote&) = delete;
    LoadedNote& operator=(const LoadedNote&) = delete;

    TNoteRecord& rec() { return m_rec; }
    const TNoteRecord& rec() const { return m_rec; }
    TNoteRecord* operator->() { return &m_rec; }
    const TNoteRecord* operator->() const { return &m_rec; }

private:
    TNoteRecord m_rec;
};
