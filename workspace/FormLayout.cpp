#include "workspace/FormLayout.h"

#include <QLayout>

QWidget *ClientArea(TZavAlignPanel *panel, QLayout *layout)
{
    auto *area = new QWidget(panel);
    area->setLayout(layout);
    SetAlign(area, alClient);
    // The area fills the whole panel: what the panel already holds (a dialog's OK and Cancel in
    // its corner) stays above it, where the mouse reaches it.
    area->lower();
    return area;
}

TZavAdvGroupBox *MakeGroup(const QString &caption, QWidget *parent, QLayout *layout)
{
    auto *group = new TZavAdvGroupBox(parent);
    group->Caption = caption;
    // The caption is painted in the top edge; the controls start below it.
    group->setContentsMargins(4, caption.isEmpty() ? 4 : 18, 4, 4);
    ClientArea(group, layout);
    return group;
}
