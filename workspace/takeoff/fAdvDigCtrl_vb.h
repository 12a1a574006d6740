#pragma once
// The bottom layer of the modal takeoff window: the frame with its tool bars, quantity fields and
// status bars, the action list with its menus and keyboard shortcuts, the settings kept in the
// control's settings file and length rounding. How points become quantities is the takeoff
// controller's; this layer shows its display and feeds it the actions.
#include "workspace/takeoff/TakeoffController.h"
#include "workspace/takeoff/TakeoffSettings.h"

#include <QDialog>
#include <array>
#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class TAdvShortcutEditorDlg;
class TFormPosSaver;
class TZavAdvDrawListOS;
class TZavAdvMessageDlg;
class TZavAdvRoundingCombo;
class TZavSaver;

class TfrmAdvDigCtrl_VB : public QDialog
{
    Q_OBJECT
public:
    // The final class owns the draw list and hands it over before anything else is made.
    explicit TfrmAdvDigCtrl_VB(TZavAdvDrawListOS &drawList, QWidget *parent = nullptr);
    ~TfrmAdvDigCtrl_VB() override;

    TZavAdvDrawListOS *DrawList() const { return fDrawList; }
    TakeoffController &Takeoff() { return *fTakeoff; }
    // Runs the window modally and answers its result; exec() unless a test puts its own run here.
    std::function<int(TfrmAdvDigCtrl_VB &)> ModalRunner;

    // Runs one takeoff of a mode for the draw list's current cell: 2 when the user keeps a cell
    // of another kind, else the window's modal result (1 OK, 2 Cancel).
    virtual int StartFunction(const QString &sCaption, TTabletAction tAction);
    int ShowTakeoff();
    virtual void PrepareTakeoff();
    TTabletAction TabletAction() const { return fTakeoff->State.mode; }
    double digArea() const;
    double digLength() const;
    double digCount() const;

    QString INIFile() const;
    virtual void setINIFile(const QString &value);
    QString INISection() const;
    void setINISection(const QString &value);
    bool UseRegistry() const;
    virtual void setUseRegistry(bool value);
    int Units() const;
    virtual void setUnits(int value);
    bool HaveRestored() const { return fHaveRestored; }
    // Reads the settings through the position saver; writing does nothing until they were read.
    void RestoreSettings();
    void SaveSettings();
    void SavePrintSettings();
    TakeoffSettings Settings;

    // The action list, in list order.
    QObject *alMain;
    QAction *actCloseArea_EndLine, *actDeleteLast, *actDeleteAll, *actArc, *actNegative, *actCircle, *actRectangle,
        *actClose, *actCancel, *actAnnotate, *actHighlight, *actPositive, *actStopTakeoff, *actSelectObject, *actTOHelp,
        *actViewTakeoffAll, *actViewTakeoffCurrent, *actToDelSelObj;
    QList<QAction *> Actions() const;

    QLabel *lblCount, *lblLength, *lblArea;
    QLineEdit *edtCount, *edtLength, *edtArea;
    QLabel *lblScale, *lblFactor;
    TZavAdvRoundingCombo *cmbRounding;
    QCheckBox *cbRoundUp;
    QToolButton *btnOK, *btnCancel;
    QMenu *mnuMain, *mnuEdit, *mnuView, *mnuOpt, *mnuOptRounding;
    // "None", "2'", "1'", then the inch values; the separator and Round Up follow.
    QList<QAction *> mnuOptRoundingItems;
    QAction *mnuOptRoundingRoundUp;
    std::array<QLabel *, 4> sbInfo{};
    std::array<QLabel *, 4> sbDigitizer{};
    QWidget *pnlMain;
    QVBoxLayout *pnlMainLayout;
    QHBoxLayout *toolBarLayout;

    TFormPosSaver *FormPosSaver1;
    TZavSaver *ZavSaver3;
    TZavAdvMessageDlg *MessageDlg;
    TAdvShortcutEditorDlg *ShortcutEditor;

    void SetCaption(const QString &value);
    // A rounding menu item chosen: the box takes the same index and its code reaches the draw
    // list.
    void ChooseRoundingItem(int item);

protected:
    // Mirrors the controller's display onto the fields, labels and actions.
    virtual void UpdateDisplay();
    virtual void UpdateRoundingControls();
    virtual void FormPosSaver1Restoring();
    virtual void FormPosSaver1Saving();
    void done(int r) override;
    QAction *makeAction(const QString &name, const QString &category, const QString &caption,
                        const QKeySequence &shortcut, int tag = 0);
    QToolButton *toolButton(QAction *action);

private:
    void buildFrame();
    void buildActions();
    void buildMenus();
    void applyRounding();
    void applyRoundUp();
    void handle(TakeoffCommand command);

    TZavAdvDrawListOS *fDrawList;
    TakeoffController *fTakeoff;
    bool fHaveRestored = false;
    bool fInhibitChanges = false;
    bool fClosing = false;
};
