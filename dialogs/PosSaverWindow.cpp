/*
 * Ties a form's placement to the store: the form's show event restores it and its hide event saves
 * it. Both pass through WindowPlacement, a record in screen pixels, while the store holds values
 * at PixelsPerInch. Restore fills the record before the Restoring handler runs, so the handler can
 * adjust it through the setters, and PlaceWindow then applies it to a window. Loaded has to run
 * before the first show, because it installs the event filter and computes the centred defaults
 * that Restore reads.
 */
#include "dialogs/PosSaver.h"

#include "platform/shell/ScreenMetrics.h"
#include "platform/shell/WindowFit.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

// The guarded pointer turns null when the main form is destroyed, so centring falls back to the
// screen instead of using a dead window.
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

// Null when the owner is no widget or is a child inside another window. Such a saver still handles
// its keys but gets no event filter and moves nothing.
QWidget *TFormPosSaver::ownerForm() const
{
    auto *w = qobject_cast<QWidget *>(parent());
    return w && w->isWindow() ? w : nullptr;
}

QSize TFormPosSaver::WindowSize() const
{
    return QSize(WindowPlacement.rcNormalPosition.width(), WindowPlacement.rcNormalPosition.height());
}

// The upper left corner stays and only the right and bottom edges move. The window itself does not
// change until the record is applied.
void TFormPosSaver::setWindowSize(QSize size)
{
    WindowPlacement.rcNormalPosition.Right = WindowPlacement.rcNormalPosition.Left + size.width();
    WindowPlacement.rcNormalPosition.Bottom = WindowPlacement.rcNormalPosition.Top + size.height();
}

void TFormPosSaver::Loaded()
{
    QWidget *form = ownerForm();
    if (form && !m_loaded) {
        // HookShowClose is read only here, so setting it after Loaded has no effect.
        if (HookShowClose)
            form->installEventFilter(this);
        // Centred also when the form runs its saver by hand: a default left at the corner would
        // put a first-time dialog's title bar beyond the screen's edge.
        if (DefaultCenter) {
            const auto &m = shell::ScreenMetrics();
            const QSize size(DefaultWidth, DefaultHeight);
            // The main form cannot be centred on itself, so it uses the screen, as does any form
            // while no main form is set.
            const bool onMain = ApplicationCenter && g_mainForm && g_mainForm != form;
            const QPoint p = placement::CenteredDefault(size, onMain ? g_mainForm->geometry() : QRect(),
                                                        m.screenRect().size(), !onMain);
            // These replace whatever the owner had put in DefaultLeft and DefaultTop.
            DefaultLeft = p.x();
            DefaultTop = p.y();
        }
    }
    m_loaded = true;
}

bool TFormPosSaver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        // The filter sees the events before the form does, so its own show handling finds the
        // placement restored and its close handling runs after the values are saved.
        // A modal dialog that ends is hidden, not closed, so hiding counts as closing; the
        // spontaneous show and hide of minimising and restoring do not count.
        // Failures cannot travel through the event loop: they are kept for the owner to raise.
        try {
            if (event->type() == QEvent::Show && !event->spontaneous())
                Restore();
            else if (event->type() == QEvent::Hide && !event->spontaneous())
                Save();
        } catch (...) {
            // The first failure is kept until TakeFailure collects it; a later one, such as a
            // failed save after a failed restore, is often only its consequence.
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }
    // The base filter returns false, so the form still receives the event.
    return QObject::eventFilter(watched, event);
}

TWindowPlacement TFormPosSaver::ReadPlacement(const QWidget *window)
{
    TWindowPlacement p;
    if (!window)
        return p;
    // A maximized window's geometry is that of the enlarged window. Its normal geometry is
    // recorded instead, so the former size is still known when the window leaves that state.
    const QRect g = (window->isMaximized() || window->isMinimized()) && !window->normalGeometry().isNull()
        ? window->normalGeometry()
        : window->geometry();
    // The record's right and bottom edges are exclusive: x 100 with width 400 gives 500.
    p.rcNormalPosition = TPlacementRect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()};
    p.showCmd = window->isMinimized() ? SW_SHOWMINIMIZED : window->isMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    return p;
}

void TFormPosSaver::PlaceWindow(QWidget *window) const
{
    if (!window)
        return;
    // The rectangle is set before the state, so a window that opens maximized has a normal size to
    // return to.
    const TPlacementRect &r = WindowPlacement.rcNormalPosition;
    // A place kept from a larger screen (or a design size larger than this one) stays inside the
    // screen's work area.
    window->setGeometry(shell::FitClientRect(QRect(r.Left, r.Top, r.width(), r.height()),
                                             shell::WindowFrameAllowance(window), shell::ScreenMetrics().workArea()));
    // Only these two bits are cleared; other states, such as full screen, stay as they are.
    Qt::WindowStates s = window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (WindowPlacement.showCmd == SW_SHOWMINIMIZED)
        s |= Qt::WindowMinimized;
    else if (WindowPlacement.showCmd == SW_SHOWMAXIMIZED)
        s |= Qt::WindowMaximized;
    window->setWindowState(s);
}

// Keeps the record and WindowState in step, which assigning either one directly would not do.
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

// The width counts from the present Left, so a new position has to be set before the width.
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
            // With no keys at all, placement::Restore takes the default rectangle as it stands,
            // without scaling it.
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
            // Both tests are needed. A missing "Top" has already been replaced by DefaultTop in
            // keys, so placement::Restore cannot see that it was missing; only the separate read
            // with -1 can.
            result.firstRestore = result.firstRestore || firstRestore;
            WindowPlacement = result.placement;
            FirstRestore = result.firstRestore;
            WindowState = result.windowState;
            // With UsePlacement on, the form is not moved here and the record waits for
            // PlaceWindow.
            if (!UsePlacement && form) {
                const TPlacementRect &r = WindowPlacement.rcNormalPosition;
                form->setGeometry(r.Left, r.Top, r.width(), r.height());
            }
            // Runs while the store is still open, so the handler can read its own values from the
            // same section or key.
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
            // Scaled to PixelsPerInch, so the stored numbers do not depend on the screen: a width
            // of 600 at 144 is kept as 400 when PixelsPerInch is 96.
            const auto keys = placement::Save(WindowPlacement.rcNormalPosition, PixelsPerInch, screenPpi);
            saveInteger(QStringLiteral("Top"), keys.Top);
            saveInteger(QStringLiteral("Left"), keys.Left);
            saveInteger(QStringLiteral("Width"), keys.Width);
            saveInteger(QStringLiteral("Height"), keys.Height);
            int state = 0;
            if (form)
                state = form->isMinimized() ? 1 : form->isMaximized() ? 2 : 0;
            saveInteger(QStringLiteral("WindowState"), state);
            // For an INI store the state is written again from showCmd. ReadPlacement took it from
            // the same two tests in the same order, so the value agrees with the one above.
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
            // The handler comes after the placement keys, so a value it saves under one of their
            // names replaces theirs.
            if (Saving)
                Saving(this);
        },
        &AfterSaving);
}
