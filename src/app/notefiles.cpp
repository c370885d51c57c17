#include "app/notestree.h"

// The note operations' unit owns this list; it lives here while the program does not link them.
QStringList NoteFiles;
