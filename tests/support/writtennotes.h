#pragma once
// While one lives, every note file the program makes (store's EncodeNoteFile, on any thread) must
// pass the check for a note file: a note the program wrote is never refused where it is opened or
// imported from outside the notes folder. One that does not ends the test program, naming the
// test function and showing the header. One at a time.

#include "store/misc.h"
#include "store/notefilecheck.h"

#include <QtGlobal>

class WrittenNotesCheck final
{
public:
    WrittenNotesCheck()
    {
        notefile::setEncodedNoteObserver([](const QByteArray& data) {
            if (!notefilecheck::canBeNoteFile(data))
                qFatal("the program wrote a note file that the check for a note file refuses; its header: %s",
                       data.left(kNoteHeaderSize).toHex().constData());
        });
    }
    ~WrittenNotesCheck() { notefile::setEncodedNoteObserver({}); }
    WrittenNotesCheck(const WrittenNotesCheck&) = delete;
    WrittenNotesCheck& operator=(const WrittenNotesCheck&) = delete;
};
