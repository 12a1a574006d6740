#include "dialogs/PosSaver.h"

#include "platform/ini/IniFile.h"
#include "platform/rtl/Rounding.h"
#include "platform/shell/ScreenMetrics.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

// ---- TZavSaver ----

TZavSaver::TZavSaver(QObject *owner) : QObject(owner) { }

TZavSaver::~TZavSaver()
{
    // Values written into a store left open are kept; nobody is left to hear of a failure.
    if (m_ini) {
        QString error;
        if (!m_ini->updateFile(&error))
            qWarning("%s", qPrintable(error));
    }
}

void TZavSaver::setRegRootKey(TPosSaverHKEY value)
{
    m_rootEnum = value;
    m_rootKey = 0x80000000u + static_cast<uint32_t>(value);
}

QString TZavSaver::ownerName() const
{
    return parent() ? parent()->objectName() : QString();
}

bool TZavSaver::isOpen() const
{
    return UseRegistry ? m_regOpen : m_ini != nullptr;
}

bool TZavSaver::OpenFiles()
{
    if (UseRegistry) {
        if (RegKey.isEmpty())
            throw ePosSaverException(ownerName() + QStringLiteral(" - Registry key not assigned."));
        if (m_regOpen)
            return false;
        m_regPath = RegKey;
        while (m_regPath.startsWith(u'\\'))
            m_regPath.remove(0, 1);
        reg::RegistryStore::machine().createKey(m_rootKey, m_regPath);
        m_regOpen = true;
        return true;
    }
    if (m_ini)
        return false;
    if (IniName.isEmpty())
        throw ePosSaverException(ownerName() + QStringLiteral(" - INI file not assigned."));
    // A file that cannot be created shows up when the store is written.
    ini::IniFile::createEmpty(IniName);
    m_ini = std::make_unique<ini::IniFile>(IniName);
    m_section = IniSection.isEmpty() ? ownerName() : IniSection;
    return true;
}

void TZavSaver::closeFiles(bool bFree)
{
    if (bFree)
        closeStore();
}

void TZavSaver::closeStore()
{
    m_regOpen = false;
    m_regPath.clear();
    if (!m_ini)
        return;
    std::unique_ptr<ini::IniFile> file = std::move(m_ini);
    QString error;
    if (!file->updateFile(&error) && OnMessageEvent) {
        int result = 0;
        OnMessageEvent(QStringLiteral("Save Settings"), QStringLiteral("The settings could not be saved. ") + error,
                       rtl::TMsgDlgType::mtError, rtl::TMsgDlgButtons{rtl::mbOK}, 0, rtl::mbOK, result, this);
    }
}

void TZavSaver::requireOpen(const char *text) const
{
    if (!isOpen())
        throw ePosSaverException(QString::fromLatin1(text));
}

static const char kOutsideSaving[] = "Trying to save outside Saving Event";
static const char kOutsideRestoring[] = "Trying to save outside Restoring Event";

void TZavSaver::saveString(const QString &Token, const QString &Value)
{
    requireOpen(kOutsideSaving);
    if (UseRegistry)
        reg::RegistryStore::machine().setValue(m_rootKey, m_regPath, Token, reg::REG_SZ,
                                               reg::RegistryStore::encodeString(Value));
    else
        m_ini->writeString(m_section, Token, Value);
}

void TZavSaver::saveInteger(const QString &Token, int Value)
{
    requireOpen(kOutsideSaving);
    if (UseRegistry)
        reg::RegistryStore::machine().setValue(m_rootKey, m_regPath, Token, reg::REG_DWORD,
                                               reg::RegistryStore::encodeDword(static_cast<uint32_t>(Value)));
    else
        m_ini->writeInteger(m_section, Token, Value);
}

void TZavSaver::saveBool(const QString &Token, bool Value)
{
    requireOpen(kOutsideSaving);
    if (UseRegistry)
        saveInteger(Token, Value ? 1 : 0);
    else
        m_ini->writeBool(m_section, Token, Value);
}

QString TZavSaver::restoreString(const QString &Token, const QString &Def)
{
    requireOpen(kOutsideRestoring);
    if (!UseRegistry)
        return m_ini->readString(m_section, Token, Def);
    uint32_t type = 0;
    QByteArray data;
    if (!reg::RegistryStore::machine().queryValue(m_rootKey, m_regPath, Token, type, data) ||
        (type != reg::REG_SZ && type != reg::REG_EXPAND_SZ))
        return Def;
    const QString s = reg::RegistryStore::decodeString(data);
    return s.isEmpty() ? Def : s;
}

int TZavSaver::restoreInteger(const QString &Token, int Def)
{
    requireOpen(kOutsideRestoring);
    if (!UseRegistry)
        return m_ini->readInteger(m_section, Token, Def);
    uint32_t type = 0, value = 0;
    QByteArray data;
    if (!reg::RegistryStore::machine().queryValue(m_rootKey, m_regPath, Token, type, data) || type != reg::REG_DWORD ||
        !reg::RegistryStore::decodeDword(data, value))
        return Def;
    return static_cast<int>(value);
}

bool TZavSaver::restoreBool(const QString &Token, bool Def)
{
    requireOpen(kOutsideRestoring);
    if (!UseRegistry)
        return m_ini->readBool(m_section, Token, Def);
    return restoreInteger(Token, Def ? 1 : 0) != 0;
}

void TZavSaver::eraseValue(const QString &Token)
{
    requireOpen(kOutsideRestoring);
    if (UseRegistry)
        reg::RegistryStore::machine().deleteValue(m_rootKey, m_regPath, Token);
    else
        m_ini->deleteKey(m_section, Token);
}

bool TZavSaver::eraseKey(const QString &Token)
{
    requireOpen(kOutsideRestoring);
    if (UseRegistry)
        return reg::RegistryStore::machine().deleteTree(m_rootKey, m_regPath + QLatin1Char('\\') + Token);
    m_ini->eraseSection(Token);
    return true;
}

QStringList TZavSaver::sectionKeys() const
{
    return m_ini ? m_ini->readSection(m_section) : QStringList();
}

void TZavSaver::runWithStore(const std::function<void()> &body, const TNotifyEvent *after)
{
    const bool ini = !UseRegistry;
    OpenFiles();
    try {
        body();
    } catch (...) {
        closeStore();
        throw;
    }
    closeStore();
    if (ini && after && *after)
        (*after)(this);
}

void TZavSaver::Save()
{
    if (!Enabled)
        return;
    runWithStore(
        [this] {
            if (Saving)
                Saving(this);
        },
        &AfterSaving);
}

void TZavSaver::Restore()
{
    if (!Enabled)
        return;
    runWithStore([this] {
        if (Restoring)
            Restoring(this);
    });
}

// ---- placement ----

namespace placement {

static int scaled(double f, int v)
{
    return rtl::RoundToInt(f * v);
}

RestoreResult Restore(const StoredWindowKeys &keys, const Defaults &d, int storePpi, int screenPpi, QSize screen,
                      bool registryMode, const TWindowPlacement &current)
{
    RestoreResult r;
    r.placement = current;
    r.placement.length = 44;
    const TPlacementRect defaultRect{d.Left, d.Top, d.Left + d.Width, d.Top + d.Height};
    if (!registryMode && keys.sectionEmpty) {
        r.firstRestore = true;
        r.windowState = wsNormal;
        r.placement.showCmd = SW_SHOWNORMAL;
        r.placement.rcNormalPosition = defaultRect;
        return r;
    }
    const double f = storePpi > 0 ? static_cast<double>(screenPpi) / storePpi : 1.0;
    const int state = keys.WindowState.value_or(0);
    r.windowState = state == 1 ? wsMinimized : state == 2 ? wsMaximized : wsNormal;
    const int storedTop = keys.Top.value_or(-1);
    r.firstRestore = storedTop == -1;
    switch (state) {
    case 1:
        r.placement.showCmd = SW_SHOWMINIMIZED;
        break;
    case 2:
        r.placement.showCmd = SW_SHOWMAXIMIZED;
        if (registryMode)
            r.placement.ptMaxPosition = QPoint(0, 0);
        break;
    default:
        r.placement.showCmd = SW_SHOWNORMAL;
        break;
    }
    TPlacementRect rc;
    rc.Top = scaled(f, keys.Top.value_or(d.Top));
    rc.Left = scaled(f, keys.Left.value_or(d.Left));
    rc.Right = rc.Left + scaled(f, keys.Width.value_or(d.Width));
    rc.Bottom = rc.Top + scaled(f, keys.Height.value_or(d.Height));
    if (rc.Top < 0 || rc.Left < 0 || rc.Top > screen.height() || rc.Left > screen.width())
        rc = defaultRect;
    if (!(rc.Top >= 0 && rc.Left >= 0 && rc.Right <= screen.width() && rc.Bottom <= screen.height())) {
        const int w = std::min(rc.width(), screen.width());
        const int h = std::min(rc.height(), screen.height());
        rc.Left = (screen.width() - w) / 2;
        rc.Top = (screen.height() - h) / 2;
        rc.Right = rc.Left + w;
        rc.Bottom = rc.Top + h;
    }
    r.placement.rcNormalPosition = rc;
    return r;
}

SavedKeys Save(const TPlacementRect &normal, int storePpi, int screenPpi)
{
    const double g = screenPpi > 0 ? static_cast<double>(storePpi) / screenPpi : 1.0;
    return SavedKeys{scaled(g, normal.Top), scaled(g, normal.Left), scaled(g, normal.width()),
                     scaled(g, normal.height())};
}

TPlacementRect FitDialogToDesign(const TPlacementRect &restored, QSize designSize, int storePpi, int screenPpi,
                                 const QRect &desktop, bool dialogBorder)
{
    const double f = storePpi > 0 ? static_cast<double>(screenPpi) / storePpi : 1.0;
    const int W = scaled(f, designSize.width());
    const int H = scaled(f, designSize.height());
    if (!dialogBorder || (restored.width() == W && restored.height() == H))
        return restored;
    TPlacementRect rc{restored.Left, restored.Top, restored.Left + W, restored.Top + H};
    const int dl = desktop.left(), dt = desktop.top();
    const int dr = desktop.left() + desktop.width(), db = desktop.top() + desktop.height();
    if (rc.Left < dl) {
        rc.Right += dl - rc.Left;
        rc.Left = dl;
        rc.Right = std::min(rc.Right, dr);
    } else if (rc.Right > dr) {
        rc.Left -= rc.Right - dr;
        rc.Right = dr;
        rc.Left = std::max(rc.Left, dl);
    }
    if (rc.Top < dt) {
        rc.Bottom += dt - rc.Top;
        rc.Top = dt;
        rc.Bottom = std::min(rc.Bottom, db);
    } else if (rc.Bottom > db) {
        rc.Top -= rc.Bottom - db;
        rc.Bottom = db;
        rc.Top = std::max(rc.Top, dt);
    }
    return rc;
}

QPoint CenteredDefault(QSize size, const QRect &area, QSize screen, bool onScreen)
{
    int top, left;
    if (onScreen) {
        top = (screen.height() - size.height()) / 2;
        left = (screen.width() - size.width()) / 2;
    } else {
        top = area.top() + (area.height() - size.height()) / 2;
        left = area.left() + (area.width() - size.width()) / 2;
    }
    if (left + size.width() > screen.width())
        left = screen.width() - size.width();
    if (left < 0)
        left = 0;
    if (top + size.height() > screen.height())
        top = screen.height() - size.height();
    if (top < 0)
        top = 0;
    return QPoint(left, top);
}

} // namespace placement

// ---- TFormPosSaver ----

static QPointer<QWidget> g_mainForm;

TFormPosSaver::TFormPosSaver(QObject *owner) : TZavSaver(owner) { }

void TFormPosSaver::SetApplicationMainForm(QWidget *form)
{
    g_mainForm = form;
}

QWidget *TFormPosSaver::ApplicationMainForm()
{
    return g_mainForm;
}

QWidget *TFormPosSaver::ownerForm() const
{
    auto *w = qobject_cast<QWidget *>(parent());
    return w && w->isWindow() ? w : nullptr;
}

QSize TFormPosSaver::WindowSize() const
{
    return QSize(WindowPlacement.rcNormalPosition.width(), WindowPlacement.rcNormalPosition.height());
}

void TFormPosSaver::setWindowSize(QSize size)
{
    WindowPlacement.rcNormalPosition.Right = WindowPlacement.rcNormalPosition.Left + size.width();
    WindowPlacement.rcNormalPosition.Bottom = WindowPlacement.rcNormalPosition.Top + size.height();
}

void TFormPosSaver::Loaded()
{
    QWidget *form = ownerForm();
    if (form && HookShowClose && !m_loaded) {
        form->installEventFilter(this);
        if (DefaultCenter) {
            const auto &m = shell::ScreenMetrics();
            const QSize size(DefaultWidth, DefaultHeight);
            const bool onMain = ApplicationCenter && g_mainForm && g_mainForm != form;
            const QPoint p = placement::CenteredDefault(size, onMain ? g_mainForm->geometry() : QRect(),
                                                        m.screenRect().size(), !onMain);
            DefaultLeft = p.x();
            DefaultTop = p.y();
        }
    }
    m_loaded = true;
}

bool TFormPosSaver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        // The form's own show and close handling runs after ours, as the hooked handlers did.
        // A modal dialog that ends is hidden, not closed, so hiding counts as closing; the
        // spontaneous show and hide of minimising and restoring do not count.
        // Failures cannot travel through the event loop: they are kept for the owner to raise.
        try {
            if (event->type() == QEvent::Show && !event->spontaneous())
                Restore();
            else if (event->type() == QEvent::Hide && !event->spontaneous())
                Save();
        } catch (...) {
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }
    return QObject::eventFilter(watched, event);
}

TWindowPlacement TFormPosSaver::ReadPlacement(const QWidget *window)
{
    TWindowPlacement p;
    if (!window)
        return p;
    const QRect g = (window->isMaximized() || window->isMinimized()) && !window->normalGeometry().isNull()
        ? window->normalGeometry()
        : window->geometry();
    p.rcNormalPosition = TPlacementRect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    p.showCmd = window->isMinimized() ? SW_SHOWMINIMIZED : window->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    return p;
}

void TFormPosSaver::PlaceWindow(QWidget *window) const
{
    if (!window)
        return;
    const TPlacementRect &r = WindowPlacement.rcNormalPosition;
    window->setGeometry(r.Left, r.Top, r.width(), r.height());
    Qt::WindowStates s = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (WindowPlacement.showCmd == SW_SHOWMINIMIZED)
        s |= Qt::WindowMinimized;
    else if (WindowPlacement.showCmd == SW_SHOWMAXIMIZED)
        s |= Qt::WindowMaximized;
    window->setWindowState(s);
}

void TFormPosSaver::SetWindowState(TWindowState AState)
{
    switch (AState) {
    case wsNormal:
        WindowPlacement.showCmd = SW_SHOWNORMAL;
        break;
    case wsMinimized:
        WindowPlacement.showCmd = SW_SHOWMINIMIZED;
        break;
    case wsMaximized:
        WindowPlacement.showCmd = SW_SHOWMAXIMIZED;
        WindowPlacement.ptMaxPosition = QPoint(0, 0);
        break;
    }
    WindowState = AState;
}

void TFormPosSaver::SetWindowWidth(int AWidth)
{
    WindowPlacement.rcNormalPosition.Right = WindowPlacement.rcNormalPosition.Left + AWidth;
}

void TFormPosSaver::SetWindowHeight(int AHeight)
{
    WindowPlacement.rcNormalPosition.Bottom = WindowPlacement.rcNormalPosition.Top + AHeight;
}

void TFormPosSaver::AdjustWindowHeight(int Adjustment)
{
    WindowPlacement.rcNormalPosition.Bottom += Adjustment;
}

void TFormPosSaver::SetWindowPosition(QPoint APosition)
{
    WindowPlacement.rcNormalPosition.Left = APosition.x();
    WindowPlacement.rcNormalPosition.Top = APosition.y();
}

void TFormPosSaver::Restore()
{
    if (!Enabled)
        return;
    const auto &metrics = shell::ScreenMetrics();
    const int screenPpi = metrics.pixelsPerInch();
    const QSize screen = metrics.screenRect().size();
    const bool ini = !UseRegistry;
    runWithStore(
        [&] {
            QWidget *form = ownerForm();
            placement::StoredWindowKeys keys;
            bool firstRestore = false;
            if (ini && sectionKeys().isEmpty()) {
                keys.sectionEmpty = true;
            } else {
                keys.WindowState = restoreInteger(QStringLiteral("WindowState"), 0);
                // "Top" decides the first restore with its default -1, but the rectangle takes
                // the default position for a missing value.
                firstRestore = restoreInteger(QStringLiteral("Top"), -1) == -1;
                keys.Top = restoreInteger(QStringLiteral("Top"), DefaultTop);
                keys.Left = restoreInteger(QStringLiteral("Left"), DefaultLeft);
                keys.Width = restoreInteger(QStringLiteral("Width"), DefaultWidth);
                keys.Height = restoreInteger(QStringLiteral("Height"), DefaultHeight);
            }
            const placement::Defaults defaults{DefaultLeft, DefaultTop, DefaultWidth, DefaultHeight};
            auto result =
                placement::Restore(keys, defaults, PixelsPerInch, screenPpi, screen, UseRegistry, ReadPlacement(form));
            result.firstRestore = result.firstRestore || firstRestore;
            WindowPlacement = result.placement;
            FirstRestore = result.firstRestore;
            WindowState = result.windowState;
            if (!UsePlacement && form) {
                const TPlacementRect &r = WindowPlacement.rcNormalPosition;
                form->setGeometry(r.Left, r.Top, r.width(), r.height());
            }
            if (Restoring)
                Restoring(this);
        },
        &AfterRestoring);
}

void TFormPosSaver::Save()
{
    if (!Enabled)
        return;
    const auto &metrics = shell::ScreenMetrics();
    const int screenPpi = metrics.pixelsPerInch();
    const bool ini = !UseRegistry;
    runWithStore(
        [&] {
            QWidget *form = ownerForm();
            WindowPlacement = ReadPlacement(form);
            const auto keys = placement::Save(WindowPlacement.rcNormalPosition, PixelsPerInch, screenPpi);
            saveInteger(QStringLiteral("Top"), keys.Top);
            saveInteger(QStringLiteral("Left"), keys.Left);
            saveInteger(QStringLiteral("Width"), keys.Width);
            saveInteger(QStringLiteral("Height"), keys.Height);
            int state = 0;
            if (form)
                state = form->isMinimized() ? 1 : form->isMaximized() ? 2 : 0;
            saveInteger(QStringLiteral("WindowState"), state);
            if (ini) {
                switch (WindowPlacement.showCmd) {
                case SW_SHOWNORMAL:
                    saveInteger(QStringLiteral("WindowState"), 0);
                    break;
                case SW_SHOWMINIMIZED:
                    saveInteger(QStringLiteral("WindowState"), 1);
                    break;
                case SW_SHOWMAXIMIZED:
                    saveInteger(QStringLiteral("WindowState"), 2);
                    break;
                default:
                    break;
                }
            }
            if (Saving)
                Saving(this);
        },
        &AfterSaving);
}

#include "moc_PosSaver.cpp"
