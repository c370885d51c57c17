#pragma once
// The layout of the plain-text sheet: one memo filling it.

class QFrame;
class QPlainTextEdit;

namespace Ui {

struct frameSheetText
{
    QPlainTextEdit* Log = nullptr;

    // Builds the memo into form, named after its field.
    void setupUi(QFrame* form);
};

} // namespace Ui
