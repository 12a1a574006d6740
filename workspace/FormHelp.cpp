#include "workspace/FormHelp.h"

#include "dialogs/ZavAdvBaseDlgNPForm.h"

#include <QCoreApplication>
#include <QKeyEvent>

void OpenFormHelp(TdlgAdvBaseNP &form, int helpContext)
{
    // The form's own F1 handling knows the help router and whether there is a help file.
    const int previous = form.HelpContext;
    form.HelpContext = helpContext;
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &f1);
    form.HelpContext = previous;
}
