#pragma once
// The layout of the note window: its components, captions, positions, fonts and colour schemes.

class DemandTimer;
class QLineEdit;
class QTimer;
class QWidget;
class SchemeBevelLabel;
class SchemeButton;
class SchemeFlatButton;
class SchemePanel;
class SizingFrame;

namespace Ui {

struct fNote
{
    SchemePanel* pCaption = nullptr;
    SchemeFlatButton* bPin = nullptr;
    SchemeBevelLabel* lCaption = nullptr;
    SchemeFlatButton* bLock = nullptr;
    SchemeFlatButton* bOptions = nullptr;
    SchemeButton* bClose = nullptr;
    SchemePanel* pOptions = nullptr;
    SchemeFlatButton* bSend = nullptr;
    SchemeBevelLabel* tmpName = nullptr;
    QLineEdit* eName = nullptr;
    SchemeFlatButton* bFont = nullptr;
    SchemeFlatButton* bLoad = nullptr;
    SchemeFlatButton* bSave = nullptr;
    SchemeBevelLabel* tmpFormat = nullptr;
    SchemeBevelLabel* lFormat = nullptr;
    SchemeButton* bFormat = nullptr;
    SchemeBevelLabel* tmpCategory = nullptr;
    SchemeBevelLabel* lCategory = nullptr;
    SchemeButton* bCategory = nullptr;
    SchemePanel* pMain = nullptr;
    DemandTimer* tCheck = nullptr;
    // Runs only while a save of the note has failed: it makes the save check due again.
    QTimer* tRetry = nullptr;
    SizingFrame* sizingFrame = nullptr;

    // Builds the components into form, each named after its field. The options panel starts
    // hidden; the body panel is placed by the window.
    void setupUi(QWidget* form);
};

} // namespace Ui
