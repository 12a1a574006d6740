#pragma once
// The drawing-file open dialog: a file browser over the real file system with a preview, and the
// one place where every drawing is loaded. It owns what holds a loaded drawing (the page image
// LEADImage1 with its PDF document object, and the CAD panel with its picture); owners point their
// viewers at them after a load. Every load route compares the requested file and page with what
// is loaded and returns at once when nothing changed, so a previewed drawing that is accepted is
// not read twice.
//
// Files: construction, settings and the properties here; the load routes in
// dlg_ShellOpenAdvLoad.cpp; the preview and the page selection in dlg_ShellOpenAdvPreview.cpp;
// browsing, the buttons and the bars in dlg_ShellOpenAdvBrowse.cpp.
#include "dialogs/AdvBusyDialog.h"
#include "dialogs/MRUList.h"
#include "dialogs/ZavAdvBaseDlgNPForm.h"
#include "dialogs/ZavAdvMessageDlg.h"
#include "display/AeroWizardButton.h"
#include "display/ZavJamShellCombo.h"
#include "model/FileKinds.h"
#include "platform/rtl/RtlException.h"

#include <QMenu>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <memory>

class QFileSystemModel;
class QLabel;
class QSpinBox;
class QSplitter;
class QTreeView;
class TZavPDFLibrary;
class TZavShellFileList;
class TZavVectorImage;
class TZavsgImage;
namespace cad {
class CadDrawing;
}

// How the dialog opened a drawing.
enum TZavOpenType : int { fo_None, fo_LEAD, fo_Acrobat, fo_CAD, fo_Vector };

RTL_DECLARE_EXCEPTION(eMissinguimException, rtl::Exception)

// Asks the owner whether a drawing page is already open; the sender comes first.
using TTestAlreadyOpenEvent =
    std::function<void(QObject *Sender, const QString &AFileName, int APage, bool &AlreadyOpen)>;

// Where the raster resize lands: the factor and the new size.
struct TResizeTarget
{
    double Factor = 1;
    int Width = 0, Height = 0;
};

class TdlgShellOpenAdv : public TdlgAdvBasePanelNP
{
    Q_OBJECT
public:
    explicit TdlgShellOpenAdv(QWidget *parent = nullptr);
    ~TdlgShellOpenAdv() override;

    // Shows the dialog modally; true when it closed with OK, Pages or Files.
    bool Execute();

    // Loading.
    void Initialize();
    bool LoadLead(const QString &NewFileName, int NewPage);
    bool LoadPDF(const QString &NewFileName, int NewPage);
    int LoadVector(const QString &NewFileName, int NewPage, int DPI, bool AFromMainForm);
    bool LoadCAD(const QString &NewFileName, int NewPage, bool AReload);
    void ConvertToRaster(const QString &AFileName, int APAge);
    void ResizeTIF(double &Multiplier, bool ShowBusy);
    void ReleaseBuffers(TsvFileType FileType);
    void SetXRefSearchPath(const QString &Value);
    // The factor and size ResizeTIF brings a bitmap to: -1 tries 0.9 down to 0.3, then halves.
    static TResizeTarget ResizeTarget(int AWidth, int AHeight, double AMultiplier);
    // Kinds of file the dialog previews and opens, by extension.
    static bool IsDrawingFile(const QString &AFileName);
    // Asks for the switch to vector PDF before a PDF opens through Acrobat; true when accepted.
    bool CheckChangeToVector();

    // What the owners read after loading.
    TZavVectorImage *LeadImage() const { return LEADImage1; }
    std::shared_ptr<cad::CadDrawing> CADGraphic() const;
    TZavsgImage *CADPanel() const { return fCADPanel; }
    QString FileName() const;
    int Page() const;
    void setPage(int APage);
    int PageCount() const;
    int DefaultLayout() const;
    bool MultiplePage() const;
    QString LoadedDrawing() const;
    int LoadedPage() const;
    void setLoadedPage(int APage);
    int DPI() const;
    QString XRefSearchPath() const;
    double AcrobatMultiplier() const { return fAcrobatMultiplier; }
    void setAcrobatMultiplier(double AValue) { fAcrobatMultiplier = AValue; }
    bool AcrobatEnabled() const { return fAcrobatEnabled; }
    TZavOpenType LastOpen() const { return fLastOpen; }
    TZavOpenType LEADBufferContents() const { return fLEADBufferContents; }
    bool Reloaded() const { return FReloaded; }
    bool ResizeCancelled() const { return FResizeCancelled; }
    QString LoadedFileLEAD() const { return fLoadedFileLEAD; }
    void setLoadedFileLEAD(const QString &AName);
    QString LoadedFilePDF() const { return fLoadedFileAcrobat; }
    void setLoadedFilePDF(const QString &AName);
    QString LoadedFileVector() const { return fLoadedFileVector; }
    void setLoadedFileVector(const QString &AName);
    QString LoadedFileCAD() const { return fLoadedFileCAD; }
    int LoadedPageLEAD() const { return fLoadedPageLEAD; }
    int LoadedPagePDF() const { return fLoadedPageAcrobat; }
    int LoadedPageCAD() const { return fLoadedPageCAD; }
    int LoadedPageVector() const { return fLoadedPageVector; }
    bool LoadAllPages() const { return fLoadAllPages; }
    bool LoadAllFiles() const { return fLoadAllFiles; }

    // Configuration.
    bool EnableAcrobat = false;
    bool EnableVector = true;
    bool UsePDFEngine() const;
    void setUsePDFEngine(bool AValue);
    bool DoNotParse() const;
    void setDoNotParse(bool AValue);
    bool ShowResizeCancel() const { return FShowResizeCancel; }
    void setShowResizeCancel(bool AValue) { FShowResizeCancel = AValue; }
    QString AppName() const { return fAppName; }
    void setAppName(const QString &AName) { fAppName = AName; }

    // Browsing.
    QString Filter() const;
    void setFilter(const QString &AFilter);
    int FilterIndex() const;
    void setFilterIndex(int AIndex);
    QString InitialPath() const { return fInitialPath; }
    void setInitialPath(const QString &APath) { fInitialPath = APath; }
    QString CustomButtonCaption() const;
    void setCustomButtonCaption(const QString &ACaption);
    QString CustomButtonPath() const { return fCustomButtonPath; }
    void setCustomButtonPath(const QString &APath) { fCustomButtonPath = APath; }
    bool SingleFileMode() const;
    void setSingleFileMode(bool AValue);
    bool IsLookup() const { return fIsLookup; }
    void setIsLookup(bool AValue);
    QString LookupFile() const { return fLookupFile; }
    void setLookupFile(const QString &AName) { fLookupFile = AName; }
    bool LookForInvalid() const { return fLookForInvalid; }
    void setLookForInvalid(bool AValue) { fLookForInvalid = AValue; }
    bool PreviewEnabled() const;
    void setPreviewEnabled(bool AValue);
    bool ShowPreviewButton() const { return fShowPreviewButton; }
    void setShowPreviewButton(bool AValue);
    void setShowListHint(bool AValue);
    void setStyle(TTMSStyle AStyle);
    TMRUFileList *RecentFolders() const { return mruFolder; }
    int FolderListIndex() const { return fFolderListIndex; }

    void setINIFile(const QString &value) override;
    void setINISection(const QString &value) override;
    // In help mode (the help cursor shown) opens the context's help and answers true.
    virtual bool CheckHelpMode(int AHelpContext);

    TNotifyEvent OnChangeToVector;
    TTestAlreadyOpenEvent OnTestAlreadyOpened;

    // Browsing actions the buttons run; public for the owners' keyboard and the tests.
    void PreviewSelected();
    void OKClick(int ATag);
    void OpenFolder(const QString &AFolder, bool AAddToRecent);
    void BackClick();
    void ForwardClick();
    void PlacesClick(QObject *AButton);
    void PageTimerFired();
    void LayoutChosen(int AIndex);

    // The controls.
    TAeroWizardButton *AeroWizardButton1;
    QMenu *popFolder;
    TZavJamShellCombo *JamShellCombo1;
    TZavAdvGlowButton *MoveUpBtn;
    TZavAdvGlowButton *NewFolderBtn;
    TZavAdvGlowButton *ListBtn;
    TZavAdvGlowButton *DetailsBtn;
    TZavAdvGlowButton *PreviewBtn;
    TZavAdvGlowButton *HelpBtn;
    QToolButton *sbMyDocs;
    QToolButton *sbDesktop;
    QToolButton *sbMyComp;
    QToolButton *sbCustom;
    QToolButton *sbTemp;
    QTreeView *JamShellTree1;
    TZavShellFileList *JamShellList1;
    TZavAdvGroupBox *pnlPreview;
    TZavVectorImage *LEADImage1;
    QLabel *lblLoadError;
    TZavAdvGroupBox *agbAlreadyOpen;
    QLabel *lblAlreadyOpened;
    TZavAdvEdit *FilenameEd;
    TZavAdvComboBox *TypeCb;
    TZavAdvGlowButton *OpenPagesBtn;
    TZavAdvGlowButton *OpenFilesBtn;
    TZavAdvGroupBox *pnlPage;
    QSpinBox *sePage;
    QComboBox *cmbLayouts;
    TMRUFileList *mruFolder;
    TAdvBusyDialog *BusyDialog1;
    QTimer *timPageChange;
    QTimer *timBorderDraw;
    TZavAdvMessageDlg *ZavMessageDlg;

protected:
    void FormShow() override;
    void FormActivate() override;
    void PosSaverRestoring(QObject *sender) override;
    void PosSaverSaving(QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction, by part of the form.
    void createTopBar(QWidget *parent);
    void createPlaces(QWidget *parent);
    void createPreview(QWidget *parent);
    void createButtonBar();
    void createCADPanel();

    // Loading steps.
    bool OpenRasterFile(const QString &FileName);
    bool SelectRasterPage(int Page);
    bool OpenAcrobatFile(const QString &FileName);
    bool SelectAcrobatPage(int Page);
    bool OpenVectorFile(const QString &FileName, int DPI);
    bool SelectVectorPage(int Page, int DPI, bool AFromMainForm);
    // The page drawn only as large as the preview panel shows it.
    bool SelectVectorPreviewPage(int Page);
    // The resolution at which the page fills the preview panel, never above the automatic one;
    // -1 when the page cannot be measured.
    int previewResolution(int APage) const;
    bool OpenCADFile(const QString &FileName);
    bool SelectCADPage(int Index);
    void ShowLoadError(const QString &FileName, int ACode = 0);
    int Message(const QString &ACaption, const QString &AMessage, rtl::TMsgDlgType AType);
    bool XRefResolve(const QString &ARecorded, QString &AResolved);
    bool ResolveMissingReference(QString &AFileName);
    void ResolveImageDefinitions();
    void resizeBitmap(const TResizeTarget &ATarget, bool AProgress);
    // The drawing's folder: references given relative to it are found from there.
    QString drawingFolder() const;

    // Preview steps.
    void PreviewRaster(const QString &AFile, int APage);
    void PreviewAcrobat(const QString &AFile, int APage);
    void PreviewVector(const QString &AFile, int APage);
    void PreviewCAD(const QString &AFile, int APage);
    void setPageSpin(int ATotal, int APage);
    void askAlreadyOpened(const QString &AFile, int APage, bool &AAlreadyOpen);
    void hidePreviewParts();

    // Browsing steps.
    void listDoubleClick();
    void fileNameEdited(const QString &AText);
    void applyTypeFilter();
    void updateHistoryButtons();
    void rebuildRecentMenu();
    void showPreviewPanel(bool AShow);
    void layoutTopBar();
    void layoutButtonBar();
    void fitPlacesFont();
    // Tree, list and preview take their widths: the tree and the preview as stored.
    void applyBrowserWidths();
    // Reads or writes the settings (the form's placement and the browser's).
    void runSettings(bool ASave);
    void restartBorderTimer();
    bool nameIsValid(const QString &ACaption) const;

    // Loading state.
    TZavOpenType fLastOpen = fo_None;
    TZavOpenType fLEADBufferContents = fo_None;
    QString fLoadedFileLEAD, fLoadedFileAcrobat, fLoadedFileVector, fLoadedFileCAD;
    int fLoadedPageLEAD = -1, fLoadedPageAcrobat = -1, fLoadedPageVector = -1, fLoadedPageCAD = -1;
    int fLoadedDocVector = -1;
    // The vector page in the buffer was drawn at the preview's size only: accepting it, or an
    // owner selecting it, draws it again at its proper resolution.
    bool fVectorPreviewOnly = false;
    bool FReloaded = false;
    double fAcrobatMultiplier = -1;
    double fResizeMult = 1.0;
    bool fAcrobatEnabled = false;
    TZavOpenType fDefaultPDFOpen = fo_Vector;
    QStringList fXRefSearchPath;
    bool fXRefIgnoreAll = false, fSHXIgnoreAll = false;
    bool FShowResizeCancel = false, FResizeCancelled = false;
    int FAcrobatNagCount = 1;
    bool FAcrobatNagShown = false;
    QString fAppName = QStringLiteral("Scribvane XL");
    // The page the raster route decoded while opening its file: selecting it needs no second read.
    int fDecodedPageLEAD = -1;

    // Browsing state.
    QString fInitialPath, fSelItemPath, fCustomButtonPath, fLookupFile;
    int fFolderListIndex = 0;
    int fPreviewWidth = 224;
    int fFormBaseWidth = 550;
    bool fBusy = false, fIgnorePageChange = false;
    bool fIsLookup = false, fLookForInvalid = false, fShowPreviewButton = true;
    bool fLoadAllPages = false, fLoadAllFiles = false;
    TsvFileType fFileType = svft_Unknown;
    int fTreeWidth = 200;
    // The settings were read for this showing, and with them the window's placement.
    bool fSettingsRestored = false;

    std::unique_ptr<TZavPDFLibrary> fQuickPDF;
    TZavsgImage *fCADPanel = nullptr;
    QFileSystemModel *fTreeModel = nullptr;
    QWidget *pnlTop = nullptr;
    QWidget *pnlPlaces = nullptr;
    QWidget *pnlBrowser = nullptr;
    QLabel *lblPage = nullptr;
    QLabel *lblLayout = nullptr;
};
