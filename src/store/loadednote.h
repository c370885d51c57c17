#pragma once
// A note record read for a moment: whatever its loading left in the record (the body list, a file
// name handed out) is released when it goes out of scope, also when the loading threw.

#include "store/misc.h"

class LoadedNote final
{
public:
    LoadedNote() = default;
    // Reads the note file at path (LoadNoteFile); its errors propagate, and the name the record was
    // handed before the file failed to read is given back.
    explicit LoadedNote(const QString& path)
    {
        try {
            LoadNoteFile(path, m_rec);
        } catch (...) {
            FreeNoteRecord(m_rec);
            throw;
        }
    }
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
